// pnscript.exe without arguments under Wine: the insertion menu adds one
// well-formed command line at the end of the text, whatever the caret and
// the selection, and what it adds runs.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace e2e {
namespace {

using pns::kCmdInsertRun;
using pns::kCmdInsertRunWait;
using pns::kCmdInsertSuspend;
using pns::kCmdSave;
using pns::kCmdInsertShutdown;
using pns::kCmdInsertReboot;

constexpr int kFileTypeBox = 0x470;
constexpr int kFolderBox = 0x471;

class InsertFixture : public EditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditorFixture::SetUp());
    // A program in a folder whose name holds spaces, as users have them.
    ASSERT_TRUE(CreateDirectoryA((dir / "my tools").c_str(), nullptr));
    program = dir / "my tools\\probe.exe";
    ASSERT_TRUE(CopyFileA(ProbeExe().c_str(), program.c_str(), FALSE));
  }

  // Chooses a program item and answers its dialog with the program's path,
  // typed without its extension.
  void InsertProgram(int command) {
    PostCommand(form, command);
    HWND dialog = WaitFileDialog(app);
    ASSERT_NE(dialog, nullptr) << "no program dialog";
    EXPECT_EQ(ItemText(dialog, kFileTypeBox), "実行ファイル(*.exe)");
    FillFileDialog(dialog, dir / "my tools\\probe");
    Finish(dialog);
  }

  std::string program;
};

struct AddCase {
  const char* name;
  std::string text;    // before the first addition
  const char* before;  // what stands before and after each added line
  const char* after;
  friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }
};

class InsertTest : public InsertFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(InsertTest, EachItemAddsItsLineAtTheEndAndMarksTheTextModified) {
  const AddCase& row = GetParam();
  SetEditText(edit, row.text);
  // The caret and a selection in the middle must not matter.
  if (!row.text.empty()) Select(edit, 2, 5);
  ASSERT_FALSE(EditModified(edit));

  const struct {
    int command;
    bool asksForProgram;
    std::string line;
  } items[] = {
      {kCmdInsertRun, true, "Run \"" + program + "\""},
      {kCmdInsertRunWait, true, "RunWait \"" + program + "\""},
      {kCmdInsertReboot, false, "WindowsReboot"},
      {kCmdInsertShutdown, false, "WindowsShutdown"},
      {kCmdInsertSuspend, false, "WindowsSuspend"},
  };
  std::string expected = row.text;
  for (const auto& item : items) {
    SCOPED_TRACE(item.line);
    if (item.asksForProgram) {
      ASSERT_NO_FATAL_FAILURE(InsertProgram(item.command));
    } else {
      PostCommand(form, item.command);
    }
    expected += row.before + item.line + row.after;
    EXPECT_TRUE(WaitFor([&] { return EditText(edit) == expected; }, 10000))
        << "text: " << EditText(edit);
    DWORD start = 0, end = 0;
    Selection(edit, &start, &end);
    EXPECT_EQ(start, expected.size()) << "the caret is not after the added line";
    EXPECT_EQ(end, expected.size());
    EXPECT_TRUE(EditModified(edit));
    EXPECT_TRUE(NoDialog());
  }
  EXPECT_EQ(WindowText(form), kEditorTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InsertTest,
    ::testing::Values(AddCase{"Empty", "", "", "\r\n"},
                      AddCase{"EndsWithALineEnd", "REM a\r\nREM b\r\n", "", "\r\n"},
                      AddCase{"LastLineWithoutALineEnd", "REM a\r\nREM b", "\r\n", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// A line the edit control refuses, all of it or its end (the control's
// limit lowered, as a test can), is the memo's own error, and the text
// stays as it was: never a line cut short.
struct RefusedCase {
  const char* name;
  int command;
  size_t room;  // characters the control takes beyond the text
  bool modified;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class InsertRefusedTest : public InsertFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(InsertRefusedTest, IsTheMemoErrorAndTheTextStays) {
  const RefusedCase& c = GetParam();
  const std::string text = "REM a\r\n";
  SetEditText(edit, text);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, EM_SETMODIFY, c.modified, 0, SMTO_ABORTIFHUNG, 5000, &result);
  SendMessageTimeoutA(edit, EM_SETLIMITTEXT, text.size() + c.room, 0, SMTO_ABORTIFHUNG, 5000, &result);
  if (c.command == kCmdInsertRun) {
    ASSERT_NO_FATAL_FAILURE(InsertProgram(c.command));
  } else {
    PostCommand(form, c.command);
  }
  ErrorBox("文字列の大きさが ﾒﾓ の制限を越えました.");
  EXPECT_EQ(EditText(edit), text);
  EXPECT_EQ(EditModified(edit), c.modified);
  EXPECT_TRUE(NoDialog());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, InsertRefusedTest,
    ::testing::Values(RefusedCase{"NoRoom", kCmdInsertShutdown, 0, false},
                      RefusedCase{"RoomForPartOfTheLine", kCmdInsertReboot, 5, true},
                      RefusedCase{"RoomForPartOfTheProgramLine", kCmdInsertRun, 12, false}),
    [](const auto& test) { return std::string(test.param.name); });

class InsertProgramTest : public InsertFixture {};

TEST_F(InsertProgramTest, CancellingTheDialogAddsNothingAndKeepsTheModifiedFlag) {
  // The dialog proposes the program chosen last.
  ASSERT_NO_FATAL_FAILURE(InsertProgram(kCmdInsertRun));
  for (const int command : {kCmdInsertRun, kCmdInsertRunWait}) {
    for (const bool modified : {false, true}) {
      SCOPED_TRACE(std::to_string(command) + (modified ? " modified" : " unmodified"));
      SetEditText(edit, "REM a");
      if (modified) Type(edit, "x");
      const std::string text = EditText(edit);

      PostCommand(form, command);
      HWND dialog = WaitFileDialog(app);
      ASSERT_NE(dialog, nullptr);
      // The dialog shows the name of the path it proposes, in its folder.
      EXPECT_EQ(FileDialogName(dialog), "probe.exe");
      EXPECT_EQ(ItemText(dialog, kFolderBox), "my tools");
      PressButton(dialog, IDCANCEL);
      ASSERT_NO_FATAL_FAILURE(Finish(dialog));

      EXPECT_TRUE(NoDialog());
      EXPECT_EQ(EditText(edit), text);
      EXPECT_EQ(EditModified(edit), modified);
    }
  }
}

// The line that the menu writes, with parameters typed after it, reaches
// the program whole although its folder's name holds a space; an addition
// after saving makes closing ask again.
TEST_F(InsertProgramTest, AnInsertedRunWaitLineRunsAndALaterAdditionMakesClosingAsk) {
  SetEditText(edit, "REM nightly\r\nREM end");
  Select(edit, 3, 3);
  ASSERT_NO_FATAL_FAILURE(InsertProgram(kCmdInsertRunWait));
  const std::string saved = "REM nightly\r\nREM end\r\nRunWait \"" + program + "\" --tag night";
  Type(edit, " --tag night");
  ASSERT_EQ(EditText(edit), saved);
  const std::string script = dir / "night.pns";
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdSave, script));
  ASSERT_EQ(ReadBytes(script), saved);
  ASSERT_FALSE(EditModified(edit));

  PostCommand(form, kCmdInsertShutdown);
  EXPECT_TRUE(WaitFor([&] { return EditText(edit) == saved + "\r\nWindowsShutdown"; }, 10000));
  EXPECT_TRUE(EditModified(edit));
  EXPECT_EQ(WindowText(form), CaptionOf("night.pns"));
  PostMessageA(form, WM_CLOSE, 0, 0);
  HWND prompt = Prompt(script);
  ASSERT_NE(prompt, nullptr);
  PressButton(prompt, IDNO);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code));
  EXPECT_EQ(ReadBytes(script), saved);

  // Not with the shutdown line: under Wine it would end every process of
  // the prefix, this test's own included.
  const std::string log = dir / "probe.log";
  Pnscript run(" \"" + script + "\"", log);
  ASSERT_TRUE(run.WaitExit(30000, &code));
  EXPECT_EQ(code, 0u);
  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].commandLine, " --tag night");
}

}  // namespace
}  // namespace e2e
