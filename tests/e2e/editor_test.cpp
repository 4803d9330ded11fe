// pnscript.exe without arguments under Wine: the editor window and its File
// menu (New, Open, Save, Save As, Exit) and the unsaved-changes prompt,
// driven as a user would through menus and dialogs. What Open makes of
// every kind of file, and the saves that fail, are the tables of
// bad_input_test.cpp.
#include <gtest/gtest.h>

#include <thread>

#include "editor_fixture.h"

namespace e2e {
namespace {

using pns::kCmdExit;
using pns::kCmdNew;
using pns::kCmdOpen;
using pns::kCmdSave;
using pns::kCmdSaveAs;

class EditorTest : public EditorFixture {};

TEST_F(EditorTest, AFreshWindowIsEmptyUnmodifiedCentredAndItsTextAreaFollowsItsSize) {
  EXPECT_EQ(WindowText(form), kEditorTitle);
  EXPECT_EQ(EditText(edit), "");
  EXPECT_FALSE(EditModified(edit));

  RECT window;
  ASSERT_TRUE(GetWindowRect(form, &window));
  EXPECT_EQ(window.right - window.left, 489);
  EXPECT_EQ(window.bottom - window.top, 255);
  EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - 489) / 2);
  EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - 255) / 2);

  auto editFillsClient = [&] {
    RECT client, outer;
    GetClientRect(form, &client);
    GetWindowRect(edit, &outer);
    return outer.right - outer.left == client.right && outer.bottom - outer.top == client.bottom;
  };
  EXPECT_TRUE(editFillsClient());
  SetWindowPos(form, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitFor(editFillsClient, 5000));
}

// Keys as the text area takes them: Enter makes a new line, Tab types
// nothing and leaves the focus where it is, being the only place for it.
// The editor's minimise hides it behind the task-bar button, and a restore
// from there brings it back as it was.
TEST_F(EditorTest, MinimiseAndRestoreHideAndShowTheEditor) {
  SetEditText(edit, "REM kept");
  const HWND appWindow = app.WaitWindow(kAppWindowClass);
  ASSERT_NE(appWindow, nullptr);
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(form, WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  EXPECT_FALSE(IsWindowVisible(form));
  EXPECT_TRUE(IsIconic(appWindow));
  SendMessageTimeoutA(appWindow, WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_EQ(EditText(edit), "REM kept");
}

TEST_F(EditorTest, EnterMakesANewLineAndTabTypesNothing) {
  ASSERT_TRUE(WaitFor([&] { return FocusOf(form) == edit; }, 5000)) << "the text area has no focus";
  for (const UINT key : {UINT('A'), UINT(VK_TAB), UINT(VK_RETURN), UINT('B'), UINT(VK_TAB)}) {
    PressKey(form, key);
  }
  EXPECT_TRUE(WaitFor([&] { return EditText(edit) == "a\r\nb"; }, 5000)) << EditText(edit);
  Sync(form);
  EXPECT_EQ(EditText(edit), "a\r\nb");
  EXPECT_EQ(FocusOf(form), edit);
  EXPECT_TRUE(EditModified(edit));
}

// Save on a new document goes through Save As; afterwards Save writes
// without asking.
TEST_F(EditorTest, SavingANewDocumentProposesUntitledAddsPnsAndThenSavesWithoutADialog) {
  Type(edit, "Run x");
  ASSERT_TRUE(EditModified(edit));
  PostCommand(form, kCmdSave);
  HWND dialog = WaitFileDialog(app);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FileDialogName(dialog), "Untitled");
  // Centred across the screen, a third of the way down.
  RECT box;
  GetWindowRect(dialog, &box);
  EXPECT_EQ(box.left, (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2);
  EXPECT_EQ(box.top, (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 3);
  FillFileDialog(dialog, dir / "night");
  Finish(dialog);

  EXPECT_EQ(ReadBytes(dir / "night.pns"), "Run x");
  EXPECT_EQ(WindowText(form), CaptionOf("night.pns"));
  EXPECT_FALSE(EditModified(edit));

  Type(edit, " more");
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  EXPECT_EQ(ReadBytes(dir / "night.pns"), "Run x more");
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"night.pns"});
}

// Save As onto a file that is there asks first, as every Windows program
// does: No goes back to the dialog with nothing written, Yes replaces it.
TEST_F(EditorTest, SaveAsAsksBeforeItReplacesAFileAndSaveThenWritesThere) {
  WriteBytes(dir / "a.pns", "REM a");
  WriteBytes(dir / "b.pns", "REM an older b");
  ASSERT_NO_FATAL_FAILURE(OpenFile(dir / "a.pns", "a.pns"));

  PostCommand(form, kCmdSaveAs);
  HWND dialog = WaitFileDialog(app);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FileDialogName(dialog), "a.pns");
  FillFileDialog(dialog, dir / "b.pns");
  // Windows' words (Wine's do not name the file).
  EXPECT_FALSE(AnswerReplaceQuestion(dialog, IDNO).empty());
  EXPECT_TRUE(IsWindowVisible(dialog)) << "No left the save dialog";
  EXPECT_EQ(ReadBytes(dir / "b.pns"), "REM an older b");
  EXPECT_EQ(WindowText(form), CaptionOf("a.pns"));

  FillFileDialog(dialog, dir / "b.pns");
  AnswerReplaceQuestion(dialog, IDYES);
  Finish(dialog);
  EXPECT_EQ(ReadBytes(dir / "b.pns"), "REM a");
  EXPECT_EQ(WindowText(form), CaptionOf("b.pns"));

  Type(edit, "x");
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  EXPECT_EQ(ReadBytes(dir / "b.pns"), "xREM a");
  EXPECT_EQ(ReadBytes(dir / "a.pns"), "REM a");
}

enum class Command { New, Open, Exit };

struct PromptCase {
  Command command;
  int answer;  // IDYES, IDNO, IDCANCEL

  std::string Name() const {
    static const char* const kCommands[] = {"New", "Open", "Exit"};
    return std::string(kCommands[static_cast<int>(command)]) +
           (answer == IDYES ? "Yes" : answer == IDNO ? "No" : "Cancel");
  }
  friend void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.Name(); }
};

std::string CaseName(const ::testing::TestParamInfo<PromptCase>& info) { return info.param.Name(); }

int CommandId(Command command) {
  return command == Command::New ? kCmdNew : command == Command::Open ? kCmdOpen : kCmdExit;
}

// New, Open and closing on a modified document that has a file: Yes saves
// it and goes on, No goes on, Cancel leaves everything as it was.
class PromptTest : public EditorFixture, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, AsksAboutUnsavedChangesAndDoesWhatTheAnswerSays) {
  const auto [command, answer] = GetParam();
  const std::string a = dir / "a.pns";
  const std::string b = dir / "b.pns";
  WriteBytes(a, "REM a\r\n");
  WriteBytes(b, "REM b\r\n");
  ASSERT_NO_FATAL_FAILURE(OpenFile(a, "a.pns"));
  Type(edit, "typed ");
  const std::string modifiedText = "typed REM a\r\n";

  PostCommand(form, CommandId(command));
  HWND prompt = Prompt(a);
  ASSERT_NE(prompt, nullptr);
  PressButton(prompt, answer);
  ASSERT_NO_FATAL_FAILURE(Finish(prompt));

  if (answer == IDCANCEL) {
    EXPECT_TRUE(NoDialog());
    EXPECT_EQ(EditText(edit), modifiedText);
    EXPECT_TRUE(EditModified(edit));
    EXPECT_EQ(WindowText(form), CaptionOf("a.pns"));
    EXPECT_TRUE(app.Running());
  } else if (command == Command::New) {
    EXPECT_TRUE(NoDialog());
    EXPECT_EQ(EditText(edit), "");
    EXPECT_FALSE(EditModified(edit));
    // The caption keeps naming the last file; the document is untitled.
    EXPECT_EQ(WindowText(form), CaptionOf("a.pns"));
    PostCommand(form, kCmdSave);
    HWND dialog = WaitFileDialog(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FileDialogName(dialog), "Untitled");
    PressButton(dialog, IDCANCEL);
    Finish(dialog);
  } else if (command == Command::Open) {
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(b));
    EXPECT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("b.pns"); }, 10000));
    EXPECT_EQ(EditText(edit), "REM b\r\n");
    EXPECT_FALSE(EditModified(edit));
  } else {
    DWORD code = 999;
    ASSERT_TRUE(app.WaitExit(10000, &code)) << "the tool did not end";
    EXPECT_EQ(code, 0u);
  }

  EXPECT_EQ(ReadBytes(a), answer == IDYES ? modifiedText : "REM a\r\n");
  EXPECT_EQ(ReadBytes(b), "REM b\r\n");
  EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"a.pns", "b.pns"}));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PromptTest,
    ::testing::Values(PromptCase{Command::New, IDYES}, PromptCase{Command::New, IDNO},
                      PromptCase{Command::New, IDCANCEL}, PromptCase{Command::Open, IDYES},
                      PromptCase{Command::Open, IDNO}, PromptCase{Command::Open, IDCANCEL},
                      PromptCase{Command::Exit, IDYES}, PromptCase{Command::Exit, IDNO},
                      PromptCase{Command::Exit, IDCANCEL}),
    CaseName);

// The prompt answered by keyboard: Yes is the default button and has the
// focus, Y and N press their buttons, Escape and the close box cancel.
struct KeyCase {
  const char* name;
  UINT key;  // 0: the box's close button
  int answer;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class PromptKeyTest : public EditorFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PromptKeyTest, AnswersAsTheButtonItStandsFor) {
  const KeyCase& key = GetParam();
  const std::string a = dir / "a.pns";
  WriteBytes(a, "REM a\r\n");
  ASSERT_NO_FATAL_FAILURE(OpenFile(a, "a.pns"));
  Type(edit, "typed ");
  // Away from the centre, to tell a box centred on it from one centred on
  // the screen.
  SetWindowPos(form, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PostCommand(form, kCmdNew);
  HWND prompt = Prompt(a);
  ASSERT_NE(prompt, nullptr);
  RECT box;
  GetWindowRect(prompt, &box);
  EXPECT_NEAR((box.left + box.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(prompt) == GetDlgItem(prompt, IDYES); }, 5000))
      << "Yes does not have the focus";

  if (key.key) {
    PressKey(prompt, key.key);
  } else {
    PostMessageA(prompt, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  ASSERT_NO_FATAL_FAILURE(Finish(prompt));
  EXPECT_TRUE(NoDialog());
  EXPECT_EQ(EditText(edit), key.answer == IDCANCEL ? "typed REM a\r\n" : "");
  EXPECT_EQ(ReadBytes(a), key.answer == IDYES ? "typed REM a\r\n" : "REM a\r\n");
}

INSTANTIATE_TEST_SUITE_P(Keys, PromptKeyTest,
                         ::testing::Values(KeyCase{"Enter", VK_RETURN, IDYES}, KeyCase{"Y", 'Y', IDYES},
                                           KeyCase{"N", 'N', IDNO}, KeyCase{"Escape", VK_ESCAPE, IDCANCEL},
                                           KeyCase{"CloseBox", 0, IDCANCEL}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EditorTest, NewOnAnUnmodifiedDocumentEmptiesItWithoutAsking) {
  SetEditText(edit, "REM not typed");
  ASSERT_FALSE(EditModified(edit));
  PostCommand(form, kCmdNew);
  EXPECT_TRUE(WaitFor([&] { return EditText(edit).empty(); }, 10000));
  EXPECT_TRUE(NoDialog());
}

// Yes on an untitled document leads to Save As; cancelling it must not
// lose the text: New, Open and the close are abandoned.
struct AbandonCase {
  const char* name;
  int command;  // 0: the window's close box; -1: the task-bar button's Close
  friend void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }
};

class AbandonTest : public EditorFixture, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandonTest, CancellingTheSaveDialogAfterYesKeepsEverything) {
  Type(edit, "REM typed");
  if (GetParam().command > 0) {
    PostCommand(form, GetParam().command);
  } else {
    // The task-bar button is the form's owner's.
    PostMessageA(GetParam().command == 0 ? form : GetWindow(form, GW_OWNER), WM_CLOSE, 0, 0);
  }
  HWND prompt = Prompt("Untitled");
  ASSERT_NE(prompt, nullptr);
  PressButton(prompt, IDYES);
  ASSERT_NO_FATAL_FAILURE(Finish(prompt));
  HWND dialog = WaitFileDialog(app);
  ASSERT_NE(dialog, nullptr) << "Yes did not ask for a name";
  EXPECT_EQ(FileDialogName(dialog), "Untitled");
  PressButton(dialog, IDCANCEL);
  ASSERT_NO_FATAL_FAILURE(Finish(dialog));

  EXPECT_TRUE(NoDialog()) << "the command went on";
  EXPECT_TRUE(app.Running());
  EXPECT_EQ(EditText(edit), "REM typed");
  EXPECT_TRUE(EditModified(edit));
  EXPECT_EQ(WindowText(form), kEditorTitle);
  EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, AbandonTest,
                         ::testing::Values(AbandonCase{"New", kCmdNew}, AbandonCase{"Open", kCmdOpen},
                                           AbandonCase{"Exit", kCmdExit}, AbandonCase{"CloseBox", 0},
                                           AbandonCase{"TaskBarClose", -1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EditorTest, ClosingAnUntitledDocumentWithNoWritesNothingAndEnds) {
  Type(edit, "REM typed");
  PostMessageA(form, WM_CLOSE, 0, 0);
  HWND prompt = Prompt("Untitled");
  ASSERT_NE(prompt, nullptr);
  PressButton(prompt, IDNO);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// Windows asks whether the session may end: the close query answers it,
// and the end of the session ends the tool at once.
struct SessionCase {
  const char* name;
  int answer;
  bool mayEnd;
  friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }
};

class SessionEndTest : public EditorFixture, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionEndTest, TheUnsavedChangesPromptAnswersWindows) {
  Type(edit, "REM typed");
  DWORD_PTR answer = 99;
  // Sent, as Windows does; the prompt is answered meanwhile.
  std::thread windows([&] {
    SendMessageTimeoutA(form, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &answer);
  });
  HWND prompt = Prompt("Untitled");
  if (prompt) PressButton(prompt, GetParam().answer);
  windows.join();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(answer != 0, GetParam().mayEnd);
  EXPECT_TRUE(app.Running()) << "asking must not end the tool";
  EXPECT_EQ(EditText(edit), "REM typed");

  if (GetParam().mayEnd) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(form, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    DWORD code = 999;
    ASSERT_TRUE(app.WaitExit(10000, &code)) << "the end of the session did not end the tool";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEndTest,
                         ::testing::Values(SessionCase{"No", IDNO, true},
                                           SessionCase{"Cancel", IDCANCEL, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// What the editor writes is what the runner reads: a script typed here,
// saved under a Japanese name with a space, runs its line.
TEST_F(EditorTest, AScriptSavedInTheEditorRuns) {
  const std::string log = dir / "probe.log";
  const std::string text = "REM 夜の仕事\r\nRunWait \"" + ProbeExe() + "\" from editor";
  SetEditText(edit, text);
  // 表 ends in the byte of a backslash: the caption must not split there.
  ChooseFile(kCmdSave, dir / "夜間 表 job");
  const std::string script = dir / "夜間 表 job.pns";
  ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("夜間 表 job.pns"); }, 10000))
      << WindowText(form);
  EXPECT_EQ(ReadBytes(script), text);
  PostCommand(form, kCmdExit);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code)) << "Exit on a saved document must not ask";
  EXPECT_EQ(code, 0u);

  Pnscript run(" " + script, log);
  ASSERT_TRUE(run.WaitExit(30000, &code));
  EXPECT_EQ(code, 0u);
  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].commandLine, " from editor");
}

}  // namespace
}  // namespace e2e
