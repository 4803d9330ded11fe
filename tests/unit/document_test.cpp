#include "editor/document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/fake_code_page.h"
#include "words/texts.h"

namespace pns {

// How a failed expectation shows an outcome.
void PrintTo(const Outcome& o, std::ostream* os) {
  static const char* const kEnded[] = {"Done", "Cancelled", "Failed"};
  *os << kEnded[static_cast<int>(o.ended)];
  if (o.failure) {
    *os << " kind " << static_cast<int>(o.failure->kind) << " [" << o.failure->path << "]";
    if (o.failure->line != 0) *os << " line " << o.failure->line;
  }
}

namespace {

using namespace std::string_literals;

// The edit control as the document sees it.
class FakeView : public DocumentView {
 public:
  std::string text;
  bool modified = false;
  std::string caption = "caption";  // the form description's, until a file is named
  bool tooLarge = false;
  // The control takes no more: an append changes nothing.
  bool full = false;
  std::vector<std::string> appended;

  std::string Text() const override { return text; }
  bool SetText(const std::string& t) override {
    if (tooLarge) return false;
    text = t;
    modified = false;
    return true;
  }
  bool Modified() const override { return modified; }
  void SetModified(bool m) override { modified = m; }
  void SetCaption(const std::string& c) override { caption = c; }
  bool AppendAtEnd(const std::string& added) override {
    if (full) return false;
    appended.push_back(added);
    text += added;
    modified = true;
    return true;
  }
};

// Answers as scripted and remembers what it was asked.
class FakeDialogs : public DocumentDialogs {
 public:
  Answer answer = Answer::Cancel;
  // Nothing: cancelled.
  std::optional<std::string> openChoice;
  std::optional<std::string> saveChoice;
  // A name the code page cannot hold, as shown, chosen instead.
  std::optional<std::string> openUnusable;
  std::optional<std::string> saveUnusable;

  std::vector<Question> prompts;
  std::vector<Notice> told;            // what information boxes said
  std::vector<std::string> openAsked;  // "ext|filter"
  std::vector<std::string> saveAsked;  // "ext|filter|proposed name"

  Answer Confirm(const Question& question) override {
    prompts.push_back(question);
    return answer;
  }
  void Inform(const Notice& notice) override { told.push_back(notice); }
  FileChoice ChooseOpen(const char* ext, const char* filter) override {
    openAsked.push_back(std::string(ext) + "|" + filter);
    return Choice(openChoice, openUnusable);
  }
  FileChoice ChooseSave(const char* ext, const char* filter,
                        const std::string& proposed) override {
    saveAsked.push_back(std::string(ext) + "|" + filter + "|" + proposed);
    return Choice(saveChoice, saveUnusable);
  }

 private:
  static FileChoice Choice(const std::optional<std::string>& chosen,
                           const std::optional<std::string>& unusable) {
    if (unusable) return {FileChoice::Kind::NameUnusable, *unusable};
    if (chosen) return {FileChoice::Kind::Chosen, *chosen};
    return {FileChoice::Kind::Cancelled, {}};
  }
};

// Files in memory; a failing write leaves the old bytes. Files given a
// time of writing are plain files (the others: links, folders); their size
// is their bytes'.
class FakeFiles : public DocumentFiles {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::uint64_t> writtenAt;
  std::optional<SaveResult> writeFailure;
  int writes = 0;
  std::vector<std::string> tempNames;  // the last write's
  std::vector<std::string> removed;

  std::string unreadable;  // a file that is there and cannot be read

  std::optional<std::string> Read(const std::string& path) override {
    if (path == unreadable) return std::nullopt;
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  SaveResult Write(const std::string& path, const std::string& bytes,
                   const std::vector<std::string>& names) override {
    tempNames = names;
    if (writeFailure) return *writeFailure;
    ++writes;
    files[path] = bytes;
    return SaveResult::Saved;
  }
  std::optional<FileWritten> PlainFileWritten(const std::string& path) override {
    const auto found = writtenAt.find(path);
    if (found == writtenAt.end() || !files.count(path)) return std::nullopt;
    return FileWritten{found->second, "t" + std::to_string(found->second), files[path].size()};
  }
  std::optional<FileWritten> RemovePlainFileAsSeen(const std::string& path,
                                                   const FileWritten& seen) override {
    const std::optional<FileWritten> now = PlainFileWritten(path);
    if (!now) return std::nullopt;
    if (now->time != seen.time || now->size != seen.size) return now;
    removed.push_back(path);
    files.erase(path);
    writtenAt.erase(path);
    return std::nullopt;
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
    ASSERT_EQ(document.Open(), Outcome::Done());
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

Outcome Failed(Failure::Kind kind, const std::string& path, std::size_t line = 0) {
  return Outcome::Failed({kind, path, line});
}

TEST_F(DocumentTest, StartsUntitled) {
  EXPECT_EQ(document.CurrentFileName(), "Untitled");
  EXPECT_EQ(document.CanClose(), Outcome::Done());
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
      ASSERT_EQ(document.Open(), Outcome::Done());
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
    // What the command answers: the failure names what the window's
    // message names.
    Outcome expected = c.goesOn ? Outcome::Done() : Outcome::Cancelled();
    if (c.failure == WriteFailure::Create) {
      files.writeFailure = SaveResult::NotCreated;
      expected = Failed(Failure::Kind::CannotCreate, target);
    } else if (c.failure == WriteFailure::Write) {
      files.writeFailure = SaveResult::WriteFailed;
      expected = Failed(Failure::Kind::WriteFailed, target);
    } else if (c.failure == WriteFailure::NameRefused) {
      dialogs.saveUnusable = "C:\\Scripts\\c?d.pns";
      expected = Failed(Failure::Kind::CannotCreate, *dialogs.saveUnusable);
    }

    Outcome outcome;
    switch (c.action) {
      case Action::New: outcome = document.New(); break;
      case Action::Open: outcome = document.Open(); break;
      case Action::Close: outcome = document.CanClose(); break;
    }

    const std::vector<Question> prompts =
        c.modified ? std::vector<Question>{{Question::Kind::SaveChanges, name, {}, 0}}
                   : std::vector<Question>{};
    EXPECT_EQ(dialogs.prompts, prompts);
    EXPECT_EQ(outcome, expected);
    if (c.writtenTo) {
      EXPECT_EQ(files.files[c.writtenTo], "Run a");
    } else {
      EXPECT_EQ(files.files[kA], "old");
      EXPECT_EQ(files.files.count(kChosen), 0u);
    }
    if (c.action == Action::Close) {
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
  EXPECT_EQ(document.Save(), Outcome::Done());
  EXPECT_EQ(dialogs.saveAsked, std::vector<std::string>{kScriptAsk + "|Untitled"});
  EXPECT_EQ(files.files[kChosen], "Run a\r\nWindowsShutdown");
  EXPECT_EQ(document.CurrentFileName(), kChosen);
  EXPECT_EQ(view.caption, "new.pns - ポロネクスクリプト･エディター");
  EXPECT_FALSE(view.modified);

  // Once named, Save writes without a dialog.
  view.text = "";
  view.modified = true;
  EXPECT_EQ(document.Save(), Outcome::Done());
  EXPECT_EQ(dialogs.saveAsked.size(), 1u);
  EXPECT_EQ(files.files[kChosen], "");
  EXPECT_FALSE(view.modified);
}

TEST_F(DocumentTest, SaveAsProposesTheCurrentName) {
  OpenA(true);
  dialogs.saveChoice = "D:\\表\\ソフト.pns";
  EXPECT_EQ(document.SaveAs(), Outcome::Done());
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
  EXPECT_EQ(document.SaveAs(), Outcome::Cancelled());
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(document.CurrentFileName(), kA);
  EXPECT_EQ(view.caption, caption);
  EXPECT_TRUE(view.modified);
}

TEST_F(DocumentTest, FailedSaveKeepsModifiedFlag) {
  OpenA(true);
  files.writeFailure = SaveResult::WriteFailed;
  EXPECT_EQ(document.Save(), Failed(Failure::Kind::WriteFailed, kA));
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(view.text, "Run a");
  EXPECT_EQ(files.files[kA], "old");
}

TEST_F(DocumentTest, FailedSaveAsKeepsTheOldName) {
  OpenA(true);
  const std::string caption = view.caption;
  dialogs.saveChoice = kB;
  files.writeFailure = SaveResult::NotCreated;
  EXPECT_EQ(document.SaveAs(), Failed(Failure::Kind::CannotCreate, kB));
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
  EXPECT_EQ(document.Open(), Outcome::Done());
  EXPECT_EQ(dialogs.openAsked, std::vector<std::string>{kScriptAsk});
  EXPECT_EQ(view.text, "Run a\r\nRunWait \"表\"\r\nWindowsReboot\r\n");
  EXPECT_FALSE(view.modified);
  EXPECT_EQ(document.CurrentFileName(), kB);
  EXPECT_EQ(view.caption, "b.pns - ポロネクスクリプト･エディター");

  // Saved again, the file now has CR LF line ends.
  EXPECT_EQ(document.Save(), Outcome::Done());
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
      EXPECT_EQ(document.Open(), Outcome::Done());
      EXPECT_EQ(view.text, c.text);
      EXPECT_TRUE(view.modified);
      EXPECT_EQ(document.CurrentFileName(), kB);
      EXPECT_EQ(view.caption, "b.pns - ポロネクスクリプト･エディター");
      continue;
    }
    EXPECT_EQ(document.Open(), Failed(Failure::Kind::UnusableCharacter, kB, c.unusableLine));
    EXPECT_EQ(view.text, "Run a");
    EXPECT_FALSE(view.modified);
    EXPECT_EQ(document.CurrentFileName(), kA);
    EXPECT_EQ(view.caption, caption);
  }
}

// Notepad's "UTF-8" (no signature): shown as meant, marked modified so that
// a save writes Shift-JIS, and said; a Shift-JIS file is shown as it is.
TEST_F(DocumentTest, OpenTellsOfAFileSavedAsUtf8WithoutASignature) {
  const struct {
    const char* name;
    std::string bytes;
    const char* text;  // nothing: the open fails at line unusableLine
    std::size_t unusableLine;
    bool told;
  } cases[] = {
      {"UTF-8", "Run \"\xE8\xA1\xA8\xE3\x82\xBD\"\nRun b", "Run \"表ソ\"\r\nRun b", 0, true},
      {"Shift-JIS", "Run \"表ソ\"", "Run \"表ソ\"", 0, false},
      {"UTF-8 with a yen sign", "Run a\r\nRun C:\\a\xC2\xA5" "b.exe", nullptr, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenA(false);
    dialogs.told.clear();
    files.files[kB] = c.bytes;
    dialogs.openChoice = kB;
    if (!c.text) {
      EXPECT_EQ(document.Open(), Failed(Failure::Kind::UnusableCharacter, kB, c.unusableLine));
      EXPECT_EQ(view.text, "Run a");
      EXPECT_EQ(document.CurrentFileName(), kA);
      EXPECT_TRUE(dialogs.told.empty());
      continue;
    }
    EXPECT_EQ(document.Open(), Outcome::Done());
    EXPECT_EQ(view.text, c.text);
    EXPECT_EQ(view.modified, c.told);
    EXPECT_EQ(document.CurrentFileName(), kB);
    if (c.told) {
      const Notice told = {Notice::Kind::OpenedUtf8WithoutSignature, kB, {}};
      EXPECT_EQ(dialogs.told, std::vector<Notice>{told});
      // The save writes the code page's bytes.
      ASSERT_EQ(document.Save(), Outcome::Done());
      EXPECT_EQ(files.files[kB], c.text);
    } else {
      EXPECT_TRUE(dialogs.told.empty());
    }
  }
}

// What a save that was killed left beside the file: told on Open, offered
// as an untitled document, and deleted only by a save to the file's own
// path after that.
class LeftoverTest : public DocumentTest {
 protected:
  void SetUp() override {
    files.files[kB] = "Run b";
    files.files[longName] = "Run older";
    files.writtenAt[longName] = 5;
    files.files[shortName] = "Run newer";
    files.writtenAt[shortName] = 7;
    // Under a temporary name, but no plain file: never offered or deleted.
    files.files[SaveTempName(kB, 3)] = "a link";
    dialogs.openChoice = kB;
  }
  // Both, with their times; the newest is the second.
  Question Asked() const {
    return {Question::Kind::OpenLeftover, kB, {{longName, "t5"}, {shortName, "t7"}}, 1};
  }
  const std::string longName = SaveTempName(kB, 2);
  const std::string shortName = ShortSaveTempName(kB, codePage);
};

TEST_F(LeftoverTest, NoOpensTheFileAndItsNextSaveDeletesWhatWasTold) {
  dialogs.answer = Answer::No;
  ASSERT_EQ(document.Open(), Outcome::Done());
  EXPECT_EQ(dialogs.prompts, std::vector<Question>{Asked()});
  EXPECT_EQ(view.text, "Run b");
  EXPECT_EQ(document.CurrentFileName(), kB);
  EXPECT_TRUE(files.removed.empty());

  view.text = "Run c";
  ASSERT_EQ(document.Save(), Outcome::Done());
  EXPECT_EQ(files.tempNames, SaveTempNames(kB, codePage));
  EXPECT_EQ(files.removed, (std::vector<std::string>{longName, shortName}));
  files.removed.clear();
  ASSERT_EQ(document.Save(), Outcome::Done());
  EXPECT_TRUE(files.removed.empty());
}

TEST_F(LeftoverTest, YesOpensTheNewestUntitledAndASaveThereDeletesThem) {
  dialogs.answer = Answer::Yes;
  ASSERT_EQ(document.Open(), Outcome::Done());
  EXPECT_EQ(view.text, "Run newer");
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(document.CurrentFileName(), texts::kUntitled);
  EXPECT_EQ(view.caption, "Untitled - ポロネクスクリプト･エディター");

  // Saved elsewhere first: the leftovers stay.
  dialogs.saveChoice = kChosen;
  ASSERT_EQ(document.Save(), Outcome::Done());
  EXPECT_EQ(files.files[kChosen], "Run newer");
  EXPECT_TRUE(files.removed.empty());
  // Then over the file they belong to.
  dialogs.saveChoice = kB;
  ASSERT_EQ(document.SaveAs(), Outcome::Done());
  EXPECT_EQ(files.files[kB], "Run newer");
  EXPECT_EQ(files.removed, (std::vector<std::string>{longName, shortName}));
}

TEST_F(LeftoverTest, CancelAndFailuresOpenNothingAndDeleteNothing) {
  OpenA(false);
  const struct {
    const char* name;
    Answer answer;
    bool fileMissing;
    bool saveFails;
    Outcome outcome;
  } cases[] = {
      {"cancel", Answer::Cancel, false, false, Outcome::Cancelled()},
      {"no, and the file is gone", Answer::No, true, false, Failed(Failure::Kind::CannotRead, kB)},
      {"the save fails", Answer::No, false, true, Outcome::Done()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fileMissing) {
      files.files.erase(kB);
    } else {
      files.files[kB] = "Run b";
    }
    dialogs.openChoice = kB;
    dialogs.answer = c.answer;
    EXPECT_EQ(document.Open(), c.outcome);
    if (c.saveFails) {
      files.writeFailure = SaveResult::WriteFailed;
      EXPECT_EQ(document.Save(), Failed(Failure::Kind::WriteFailed, kB));
    } else {
      EXPECT_EQ(view.text, "Run a");
      EXPECT_EQ(document.CurrentFileName(), kA);
    }
    EXPECT_TRUE(files.removed.empty());
  }
}

// Deleted only as Open saw it: one that another editor wrote under its
// name since (a new time, or another size at the same time) is kept and
// told in one box after the save, by Save and by Save As alike, and once.
TEST_F(LeftoverTest, OneWrittenSinceOpenIsKeptAndToldOnce) {
  const struct {
    const char* name;
    std::uint64_t time;  // the short name's, after Open (it was 7)
    const char* bytes;   // and its text (it was "Run newer")
    bool saveAs;
  } cases[] = {
      {"as it was", 7, "Run newer", false},
      {"written later", 9, "Run other", false},
      {"another size, the same time", 7, "Run other text", false},
      {"written later, saved as", 9, "Run other", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    files.removed.clear();
    dialogs.told.clear();
    dialogs.answer = Answer::No;
    ASSERT_EQ(document.Open(), Outcome::Done());
    files.files[shortName] = c.bytes;
    files.writtenAt[shortName] = c.time;

    view.text = "Run c";
    view.modified = true;
    dialogs.saveChoice = kB;
    ASSERT_EQ(c.saveAs ? document.SaveAs() : document.Save(), Outcome::Done());
    EXPECT_FALSE(view.modified);
    const bool kept = std::string(c.bytes) != "Run newer";
    if (kept) {
      const Notice told = {
          Notice::Kind::LeftoversKept, kB, {{shortName, "t" + std::to_string(c.time)}}};
      EXPECT_EQ(dialogs.told, std::vector<Notice>{told});
      EXPECT_EQ(files.removed, std::vector<std::string>{longName});
      EXPECT_EQ(files.files[shortName], c.bytes);
    } else {
      EXPECT_TRUE(dialogs.told.empty());
      EXPECT_EQ(files.removed, (std::vector<std::string>{longName, shortName}));
    }
    // Told once: a second save deletes nothing and says nothing.
    files.removed.clear();
    dialogs.told.clear();
    ASSERT_EQ(document.Save(), Outcome::Done());
    EXPECT_TRUE(files.removed.empty());
    EXPECT_TRUE(dialogs.told.empty());
  }
}

// Only an answer tells: after a cancelled question, or a Yes whose
// leftover could not be shown, a save onto the file deletes nothing.
TEST_F(LeftoverTest, NoAnswerOrNothingShownDeletesNothing) {
  const struct {
    const char* name;
    Answer answer;
    bool leftoverUnreadable;
    Outcome outcome;
  } cases[] = {
      {"cancelled", Answer::Cancel, false, Outcome::Cancelled()},
      {"yes, but the leftover cannot be read", Answer::Yes, true,
       Failed(Failure::Kind::CannotRead, SaveTempName(kB, 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the long name, so that it is the newest.
    files.files.erase(shortName);
    files.writtenAt.erase(shortName);
    files.files[longName] = "Run older";
    files.writtenAt[longName] = 5;
    // Read fails, but the name still has a plain file.
    if (c.leftoverUnreadable) files.unreadable = longName;
    dialogs.answer = c.answer;
    dialogs.openChoice = kB;
    EXPECT_EQ(document.Open(), c.outcome);
    EXPECT_EQ(document.CurrentFileName(), texts::kUntitled);

    view.text = "Run c";
    dialogs.saveChoice = kB;
    ASSERT_EQ(document.SaveAs(), Outcome::Done());
    EXPECT_EQ(files.files[kB], "Run c");
    EXPECT_TRUE(files.removed.empty());
    EXPECT_TRUE(dialogs.told.empty());
    files.unreadable.clear();
    ASSERT_EQ(document.New(), Outcome::Done());
  }
}

// With the file gone (a save killed between its steps), the leftover is
// all there is: still offered.
TEST_F(LeftoverTest, IsOfferedWhenTheFileIsGone) {
  files.files.erase(kB);
  dialogs.answer = Answer::Yes;
  ASSERT_EQ(document.Open(), Outcome::Done());
  EXPECT_EQ(view.text, "Run newer");
}

TEST_F(DocumentTest, CancelledOpenChangesNothing) {
  OpenA(false);
  const std::string caption = view.caption;
  dialogs.openChoice.reset();
  EXPECT_EQ(document.Open(), Outcome::Cancelled());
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
    std::optional<std::string> unusableName;
    Outcome outcome;
  } cases[] = {
      {"missing file", false, {}, Failed(Failure::Kind::CannotRead, "C:\\none.pns")},
      {"too large", true, {}, Failed(Failure::Kind::TooLarge, "C:\\big.pns")},
      {"a name the code page cannot hold", false, "C:\\c?d.pns",
       Failed(Failure::Kind::CannotRead, "C:\\c?d.pns")},
  };
  files.files["C:\\big.pns"] = std::string(100, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.tooLarge = c.tooLarge;
    dialogs.openChoice = c.tooLarge ? "C:\\big.pns" : "C:\\none.pns";
    dialogs.openUnusable = c.unusableName;
    EXPECT_EQ(document.Open(), c.outcome);
    EXPECT_EQ(view.text, "Run a");
    EXPECT_EQ(document.CurrentFileName(), kA);
    EXPECT_EQ(view.caption, caption);
  }
}

TEST_F(DocumentTest, NewKeepsTheCaption) {
  OpenA(false);
  const std::string caption = view.caption;
  EXPECT_EQ(document.New(), Outcome::Done());
  EXPECT_EQ(view.text, "");
  EXPECT_EQ(document.CurrentFileName(), "Untitled");
  EXPECT_EQ(view.caption, caption);
  EXPECT_EQ(caption, "a.pns - ポロネクスクリプト･エディター");

  // Save after New asks for a name again, proposing "Untitled".
  dialogs.saveChoice.reset();
  EXPECT_EQ(document.Save(), Outcome::Cancelled());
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
    EXPECT_EQ(document.Insert(c.command), Outcome::Done());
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

// A line the control cannot take is the memo's error, and nothing else
// happens: the text, its flag and its name stay.
TEST_F(DocumentTest, InsertThatTheControlRefusesIsTooLarge) {
  OpenA(false);
  view.full = true;
  dialogs.openChoice = "C:\\x.exe";
  for (const Command command : {Command::WindowsShutdown, Command::RunWait}) {
    SCOPED_TRACE(static_cast<int>(command));
    EXPECT_EQ(document.Insert(command), Failed(Failure::Kind::TooLarge, ""));
    EXPECT_EQ(view.text, "Run a");
    EXPECT_FALSE(view.modified);
    EXPECT_EQ(document.CurrentFileName(), kA);
  }
}

// Cancelled, or a program whose name the code page cannot hold (never put
// in the script as a look-alike).
TEST_F(DocumentTest, ProgramDialogWithoutAProgramAddsNothing) {
  for (const bool modified : {false, true}) {
    for (const bool unusable : {false, true}) {
      SCOPED_TRACE(std::to_string(modified) + std::to_string(unusable));
      view.text = "Run a";
      view.modified = modified;
      dialogs.openChoice.reset();
      if (unusable) dialogs.openUnusable = "C:\\a?b.exe";
      EXPECT_EQ(document.Insert(Command::RunWait),
                unusable ? Failed(Failure::Kind::CannotRead, "C:\\a?b.exe") : Outcome::Cancelled());
      EXPECT_TRUE(view.appended.empty());
      EXPECT_EQ(view.text, "Run a");
      EXPECT_EQ(view.modified, modified);
      dialogs.openUnusable.reset();
    }
  }
}

}  // namespace
}  // namespace pns
