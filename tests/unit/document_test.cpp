#include "editor/document.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/fake_code_page.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {
namespace {

using namespace std::string_literals;

// The edit control as the document sees it.
class FakeView : public DocumentView {
 public:
  std::string text;
  bool modified = false;
  std::string caption = "caption";  // the form description's, until a file is named
  bool tooLarge = false;
  std::vector<std::string> appended;

  std::string Text() const override { return text; }
  void SetText(const std::string& t) override {
    if (tooLarge) throw Exception(texts::kMemoTooLarge);
    text = t;
    modified = false;
  }
  bool Modified() const override { return modified; }
  void SetModified(bool m) override { modified = m; }
  void SetCaption(const std::string& c) override { caption = c; }
  void AppendAtEnd(const std::string& added) override {
    appended.push_back(added);
    text += added;
    modified = true;
  }
};

// Answers as scripted and remembers what it was asked.
class FakeDialogs : public DocumentDialogs {
 public:
  Answer answer = Answer::Cancel;
  std::optional<std::string> openChoice;
  std::optional<std::string> saveChoice;
  // Thrown by the save dialog, as for a name the tool cannot use.
  std::optional<std::string> saveRefusal;

  std::vector<std::string> prompts;
  std::vector<std::string> errors;  // shown in the error box
  std::vector<std::string> openAsked;  // "ext|filter"
  std::vector<std::string> saveAsked;  // "ext|filter|proposed name"

  Answer Confirm(const std::string& text) override {
    prompts.push_back(text);
    return answer;
  }
  std::optional<std::string> ChooseOpen(const char* ext, const char* filter) override {
    openAsked.push_back(std::string(ext) + "|" + filter);
    return openChoice;
  }
  std::optional<std::string> ChooseSave(const char* ext, const char* filter,
                                        const std::string& proposed) override {
    saveAsked.push_back(std::string(ext) + "|" + filter + "|" + proposed);
    if (saveRefusal) throw Exception(*saveRefusal);
    return saveChoice;
  }
  void ShowError(const std::string& message) override { errors.push_back(message); }
};

// Files in memory; a failing write throws and leaves the old bytes.
class FakeFiles : public DocumentFiles {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::string> writeError;
  int writes = 0;

  std::string Read(const std::string& path) override {
    const auto found = files.find(path);
    if (found == files.end()) throw Exception(FormatMessage1(texts::kFileOpenError, path));
    return found->second;
  }
  void Write(const std::string& path, const std::string& bytes) override {
    if (writeError) throw Exception(*writeError);
    ++writes;
    files[path] = bytes;
  }
};

const std::string kScriptAsk = std::string("pns|") + texts::kScriptFilter;
const std::string kProgramAsk = std::string("exe|") + texts::kProgramFilter;
constexpr char kA[] = "C:\\Scripts\\a.pns";
constexpr char kB[] = "C:\\Scripts\\b.pns";
constexpr char kChosen[] = "C:\\Scripts\\new.pns";

class DocumentTest : public ::testing::Test {
 protected:
  // A document that holds the file kA, with "Run a" typed into it.
  void OpenA(bool modified) {
    view.modified = false;
    files.files[kA] = "old";
    dialogs.openChoice = kA;
    document.Open();
    view.text = "Run a";
    view.modified = modified;
    ResetRecords();
  }
  void ResetRecords() {
    dialogs.prompts.clear();
    dialogs.openAsked.clear();
    dialogs.saveAsked.clear();
    files.writes = 0;
  }

  FakeView view;
  FakeDialogs dialogs;
  FakeFiles files;
  FakeCodePage codePage;
  Document document{view, dialogs, files, codePage};
};

TEST_F(DocumentTest, StartsUntitled) {
  EXPECT_EQ(document.CurrentFileName(), "Untitled");
  EXPECT_TRUE(document.CanClose());
  EXPECT_TRUE(dialogs.prompts.empty());
}

enum class Action { New, Open, Close };
// How the save that Yes asks for fails, if it does.
enum class WriteFailure { None, Create, Write, NameRefused };

struct GuardCase {
  const char* name;
  Action action;
  bool named;                           // the text came from kA, else Untitled
  bool modified;
  Answer answer;
  std::optional<std::string> saveChoice;  // the Save As dialog's answer
  const char* writtenTo;                // nullptr: nothing written
  bool goesOn;                          // the New, Open or close goes ahead
  WriteFailure failure = WriteFailure::None;
};

// The unsaved-changes guard of New, Open and the close query.
const GuardCase kGuardCases[] = {
    {"New, not modified", Action::New, true, false, Answer::Cancel, {}, nullptr, true},
    {"New, Yes", Action::New, true, true, Answer::Yes, {}, kA, true},
    {"New, No", Action::New, true, true, Answer::No, {}, nullptr, true},
    {"New, Cancel", Action::New, true, true, Answer::Cancel, {}, nullptr, false},
    {"New, Yes, Save As", Action::New, false, true, Answer::Yes, kChosen, kChosen, true},
    {"New, Yes, Save As cancelled", Action::New, false, true, Answer::Yes, {}, nullptr, false},
    {"Open, not modified", Action::Open, true, false, Answer::Cancel, {}, nullptr, true},
    {"Open, Yes", Action::Open, true, true, Answer::Yes, {}, kA, true},
    {"Open, No", Action::Open, true, true, Answer::No, {}, nullptr, true},
    {"Open, Cancel", Action::Open, true, true, Answer::Cancel, {}, nullptr, false},
    {"Open, Yes, Save As", Action::Open, false, true, Answer::Yes, kChosen, kChosen, true},
    {"Open, Yes, Save As cancelled", Action::Open, false, true, Answer::Yes, {}, nullptr, false},
    {"close, not modified", Action::Close, true, false, Answer::Cancel, {}, nullptr, true},
    {"close, Yes", Action::Close, true, true, Answer::Yes, {}, kA, true},
    {"close, No", Action::Close, true, true, Answer::No, {}, nullptr, true},
    {"close, Cancel", Action::Close, true, true, Answer::Cancel, {}, nullptr, false},
    {"close, Yes, Save As", Action::Close, false, true, Answer::Yes, kChosen, kChosen, true},
    {"close, Yes, Save As cancelled", Action::Close, false, true, Answer::Yes, {}, nullptr, false},
    // A save that fails stops the command that asked for it: the text stays,
    // still modified, and the old file keeps its bytes.
    {"New, Yes, create error", Action::New, true, true, Answer::Yes, {}, nullptr, false,
     WriteFailure::Create},
    {"Open, Yes, create error", Action::Open, true, true, Answer::Yes, {}, nullptr, false,
     WriteFailure::Create},
    {"close, Yes, create error", Action::Close, true, true, Answer::Yes, {}, nullptr, false,
     WriteFailure::Create},
    {"close, Yes, write error", Action::Close, true, true, Answer::Yes, {}, nullptr, false,
     WriteFailure::Write},
    {"close, Yes, Save As, create error", Action::Close, false, true, Answer::Yes, kChosen, nullptr,
     false, WriteFailure::Create},
    {"New, Yes, Save As, name refused", Action::New, false, true, Answer::Yes, kChosen, nullptr,
     false, WriteFailure::NameRefused},
    {"close, Yes, Save As, name refused", Action::Close, false, true, Answer::Yes, kChosen, nullptr,
     false, WriteFailure::NameRefused},
};

TEST(DocumentGuard, EveryAnswer) {
  for (const GuardCase& c : kGuardCases) {
    SCOPED_TRACE(c.name);
    FakeView view;
    FakeDialogs dialogs;
    FakeFiles files;
    FakeCodePage codePage;
    Document document(view, dialogs, files, codePage);
    files.files[kA] = "old";
    files.files[kB] = "Run b\n";
    if (c.named) {
      dialogs.openChoice = kA;
      document.Open();
    }
    const std::string name = document.CurrentFileName();
    const std::string caption = view.caption;
    view.text = "Run a";
    view.modified = c.modified;
    dialogs.answer = c.answer;
    dialogs.saveChoice = c.saveChoice;
    dialogs.openChoice = kB;
    dialogs.openAsked.clear();
    const std::string target = c.named ? kA : kChosen;
    std::vector<std::string> errors;
    if (c.failure == WriteFailure::Create) {
      files.writeError = FormatMessage1(texts::kFileCreateError, target);
      errors.push_back(*files.writeError);
    } else if (c.failure == WriteFailure::Write) {
      files.writeError = texts::kStreamWriteError;
      errors.push_back(*files.writeError);
    } else if (c.failure == WriteFailure::NameRefused) {
      dialogs.saveRefusal = FormatMessage1(texts::kFileCreateError, "C:\\Scripts\\c?d.pns");
      errors.push_back(*dialogs.saveRefusal);
    }

    bool mayClose = false;
    switch (c.action) {
      case Action::New: document.New(); break;
      case Action::Open: document.Open(); break;
      case Action::Close: mayClose = document.CanClose(); break;
    }

    const std::vector<std::string> prompts =
        c.modified ? std::vector<std::string>{name + " の変更を保存しますか?"} : std::vector<std::string>{};
    EXPECT_EQ(dialogs.prompts, prompts);
    EXPECT_EQ(dialogs.errors, errors);
    if (c.writtenTo) {
      EXPECT_EQ(files.files[c.writtenTo], "Run a");
    } else {
      EXPECT_EQ(files.files[kA], "old");
      EXPECT_EQ(files.files.count(kChosen), 0u);
    }
    if (c.action == Action::Close) {
      EXPECT_EQ(mayClose, c.goesOn);
      EXPECT_EQ(view.text, "Run a");
    }
    if (!c.goesOn) {
      // Stopped, whichever command it was: the document is as it was.
      EXPECT_EQ(view.text, "Run a");
      EXPECT_TRUE(view.modified);
      EXPECT_EQ(document.CurrentFileName(), name);
      EXPECT_EQ(view.caption, caption);
      EXPECT_TRUE(dialogs.openAsked.empty());
    } else if (c.action == Action::New) {
      EXPECT_EQ(view.text, "");
      EXPECT_FALSE(view.modified);
      EXPECT_EQ(document.CurrentFileName(), "Untitled");
    } else if (c.action == Action::Open) {
      EXPECT_EQ(view.text, "Run b\r\n");
      EXPECT_FALSE(view.modified);
      EXPECT_EQ(document.CurrentFileName(), kB);
      EXPECT_EQ(view.caption, "b.pns - ポロネクスクリプト･エディター");
    }
  }
}

TEST_F(DocumentTest, SaveOfNewDocumentAsksForAName) {
  view.text = "Run a\r\nWindowsShutdown";
  view.modified = true;
  dialogs.saveChoice = kChosen;
  EXPECT_EQ(document.Save(), SaveOutcome::Saved);
  EXPECT_EQ(dialogs.saveAsked, std::vector<std::string>{kScriptAsk + "|Untitled"});
  EXPECT_EQ(files.files[kChosen], "Run a\r\nWindowsShutdown");
  EXPECT_EQ(document.CurrentFileName(), kChosen);
  EXPECT_EQ(view.caption, "new.pns - ポロネクスクリプト･エディター");
  EXPECT_FALSE(view.modified);

  // Once named, Save writes without a dialog.
  view.text = "";
  view.modified = true;
  EXPECT_EQ(document.Save(), SaveOutcome::Saved);
  EXPECT_EQ(dialogs.saveAsked.size(), 1u);
  EXPECT_EQ(files.files[kChosen], "");
  EXPECT_FALSE(view.modified);
}

TEST_F(DocumentTest, SaveAsProposesTheCurrentName) {
  OpenA(true);
  dialogs.saveChoice = "D:\\表\\ソフト.pns";
  EXPECT_EQ(document.SaveAs(), SaveOutcome::Saved);
  EXPECT_EQ(dialogs.saveAsked, std::vector<std::string>{kScriptAsk + "|" + kA});
  EXPECT_EQ(files.files["D:\\表\\ソフト.pns"], "Run a");
  EXPECT_EQ(files.files[kA], "old");
  EXPECT_EQ(view.caption, "ソフト.pns - ポロネクスクリプト･エディター");
  EXPECT_FALSE(view.modified);
}

TEST_F(DocumentTest, CancelledSaveAsChangesNothing) {
  OpenA(true);
  const std::string caption = view.caption;
  dialogs.saveChoice.reset();
  EXPECT_EQ(document.SaveAs(), SaveOutcome::Cancelled);
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(document.CurrentFileName(), kA);
  EXPECT_EQ(view.caption, caption);
  EXPECT_TRUE(view.modified);
}

TEST_F(DocumentTest, FailedSaveKeepsModifiedFlag) {
  OpenA(true);
  files.writeError = texts::kStreamWriteError;
  EXPECT_EQ(document.Save(), SaveOutcome::Failed);
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{texts::kStreamWriteError});
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(view.text, "Run a");
  EXPECT_EQ(files.files[kA], "old");
}

TEST_F(DocumentTest, FailedSaveAsKeepsTheOldName) {
  OpenA(true);
  const std::string caption = view.caption;
  dialogs.saveChoice = kB;
  files.writeError = FormatMessage1(texts::kFileCreateError, kB);
  EXPECT_EQ(document.SaveAs(), SaveOutcome::Failed);
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{*files.writeError});
  EXPECT_EQ(document.CurrentFileName(), kA);
  EXPECT_EQ(view.caption, caption);
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(files.files.count(kB), 0u);
}

TEST_F(DocumentTest, OpenReadsNormalisedText) {
  view.text = "typed";
  view.modified = true;
  dialogs.answer = Answer::No;
  files.files[kB] = "Run a\nRunWait \"表\"\rWindowsReboot\r\n\0junk"s;
  dialogs.openChoice = kB;
  document.Open();
  EXPECT_EQ(dialogs.openAsked, std::vector<std::string>{kScriptAsk});
  EXPECT_EQ(view.text, "Run a\r\nRunWait \"表\"\r\nWindowsReboot\r\n");
  EXPECT_FALSE(view.modified);
  EXPECT_EQ(document.CurrentFileName(), kB);
  EXPECT_EQ(view.caption, "b.pns - ポロネクスクリプト･エディター");

  // Saved again, the file now has CR LF line ends.
  EXPECT_EQ(document.Save(), SaveOutcome::Saved);
  EXPECT_EQ(files.files[kB], "Run a\r\nRunWait \"表\"\r\nWindowsReboot\r\n");
}

// A file saved as UTF-8 or UTF-16 shows as its Shift-JIS text, marked
// modified since a save writes it in Shift-JIS; one with a line the code
// page cannot hold is not opened.
TEST_F(DocumentTest, OpenConvertsAFileWithASignature) {
  const struct {
    const char* name;
    std::string bytes;
    const char* text;  // nothing: the open fails
    std::size_t unusableLine;
  } cases[] = {
      {"UTF-8", "\xEF\xBB\xBFRun \"\xE8\xA1\xA8\xE3\x82\xBD\"\nRun b\r", "Run \"表ソ\"\r\nRun b\r\n", 0},
      {"UTF-16 LE", "\xFF\xFE" "a\0\r\0\x68\x88\0\0x\0"s, "a\r\n表", 0},
      {"UTF-16 BE", "\xFE\xFF" "\0a\0\n\0\r\x30\xBD"s, "a\r\n\r\nソ", 0},
      {"a yen sign", "\xEF\xBB\xBFRun a\r\nRun C:\\a\xC2\xA5" "b.exe", nullptr, 2},
      {"a lone surrogate", "\xFF\xFE" "a\0\x00\xD8"s, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenA(false);
    const std::string caption = view.caption;
    files.files[kB] = c.bytes;
    dialogs.openChoice = kB;
    if (c.text) {
      document.Open();
      EXPECT_EQ(view.text, c.text);
      EXPECT_TRUE(view.modified);
      EXPECT_EQ(document.CurrentFileName(), kB);
      EXPECT_EQ(view.caption, "b.pns - ポロネクスクリプト･エディター");
      continue;
    }
    try {
      document.Open();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), UnusableCharacterMessage(kB, c.unusableLine));
    }
    EXPECT_EQ(view.text, "Run a");
    EXPECT_FALSE(view.modified);
    EXPECT_EQ(document.CurrentFileName(), kA);
    EXPECT_EQ(view.caption, caption);
  }
}

TEST_F(DocumentTest, CancelledOpenChangesNothing) {
  OpenA(false);
  const std::string caption = view.caption;
  dialogs.openChoice.reset();
  document.Open();
  EXPECT_EQ(view.text, "Run a");
  EXPECT_EQ(document.CurrentFileName(), kA);
  EXPECT_EQ(view.caption, caption);
}

TEST_F(DocumentTest, FailedOpenChangesNothing) {
  OpenA(false);
  const std::string caption = view.caption;
  const struct {
    const char* name;
    bool tooLarge;
    std::string error;
  } cases[] = {
      {"missing file", false, FormatMessage1(texts::kFileOpenError, "C:\\none.pns")},
      {"too large", true, texts::kMemoTooLarge},
  };
  files.files["C:\\big.pns"] = std::string(100, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.tooLarge = c.tooLarge;
    dialogs.openChoice = c.tooLarge ? "C:\\big.pns" : "C:\\none.pns";
    try {
      document.Open();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(view.text, "Run a");
    EXPECT_EQ(document.CurrentFileName(), kA);
    EXPECT_EQ(view.caption, caption);
  }
}

TEST_F(DocumentTest, NewKeepsTheCaption) {
  OpenA(false);
  const std::string caption = view.caption;
  document.New();
  EXPECT_EQ(view.text, "");
  EXPECT_EQ(document.CurrentFileName(), "Untitled");
  EXPECT_EQ(view.caption, caption);
  EXPECT_EQ(caption, "a.pns - ポロネクスクリプト･エディター");

  // Save after New asks for a name again, proposing "Untitled".
  dialogs.saveChoice.reset();
  EXPECT_EQ(document.Save(), SaveOutcome::Cancelled);
  EXPECT_EQ(dialogs.saveAsked, std::vector<std::string>{kScriptAsk + "|Untitled"});
}

TEST_F(DocumentTest, InsertAddsOneLineAtTheEnd) {
  const struct {
    const char* name;
    std::string text;
    bool program;
    Command command;
    std::string added;
  } cases[] = {
      {"Run, empty", "", true, Command::Run, "Run \"C:\\a b\\x.exe\"\r\n"},
      {"RunWait, after CR LF", "REM\r\n", true, Command::RunWait,
       "RunWait \"C:\\a b\\x.exe\"\r\n"},
      {"RunWait, no final line end", "REM", true, Command::RunWait,
       "\r\nRunWait \"C:\\a b\\x.exe\""},
      {"reboot", "", false, Command::WindowsReboot, "WindowsReboot\r\n"},
      {"shutdown", "Run a\r\n", false, Command::WindowsShutdown, "WindowsShutdown\r\n"},
      {"suspend", "Run a", false, Command::WindowsSuspend, "\r\nWindowsSuspend"},
  };
  OpenA(false);
  const std::string caption = view.caption;
  dialogs.openChoice = "C:\\a b\\x.exe";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.text = c.text;
    view.appended.clear();
    dialogs.openAsked.clear();
    document.Insert(c.command);
    if (c.program) {
      EXPECT_EQ(dialogs.openAsked, std::vector<std::string>{kProgramAsk});
    } else {
      EXPECT_TRUE(dialogs.openAsked.empty());
    }
    EXPECT_EQ(view.appended, std::vector<std::string>{c.added});
    EXPECT_EQ(view.text, c.text + c.added);
  }
  EXPECT_EQ(document.CurrentFileName(), kA);
  EXPECT_EQ(view.caption, caption);
  EXPECT_TRUE(dialogs.prompts.empty());
}

TEST_F(DocumentTest, CancelledProgramDialogAddsNothing) {
  for (const bool modified : {false, true}) {
    view.text = "Run a";
    view.modified = modified;
    dialogs.openChoice.reset();
    document.Insert(Command::RunWait);
    EXPECT_TRUE(view.appended.empty());
    EXPECT_EQ(view.text, "Run a");
    EXPECT_EQ(view.modified, modified);
  }
}

}  // namespace
}  // namespace pns
