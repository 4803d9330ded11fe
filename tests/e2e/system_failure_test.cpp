// Win32 calls of the tool that fail, as they may on a system short of
// resources or missing a part: each is an error box with the tool's message
// for it, never an editor without its text area or menu that ignores what
// the user does, nor a dialog that never showed taken for a Cancel.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace e2e {
namespace {

std::string CallError(const std::string& call, int code) {
  return call + " に失敗しました (ｴﾗｰ " + std::to_string(code) + ")";
}

// The tool cannot make its window's parts: the box says so before any
// window shows and stays until it is answered, and the tool ends with 1, a
// run included, which never starts. The check's report window, which
// has a message loop of its own, must not take the box down with it.
struct StartCase {
  const char* name;
  const char* fault;
  const char* arguments;  // before the script's path; nullptr: none, and no script
  bool check;             // the report goes to a window: no standard output
  std::string message;
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class StartFailureTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFailureTest, IsAnErrorBoxUntilAnsweredAndExitCodeOne) {
  const StartCase& c = GetParam();
  TempDir dir("start failure");
  const std::string log = dir / "probe.log";
  WriteBytes(dir / "s.pns", "RunWait \"" + ProbeExe() + "\" never\r\n");
  Launch launch;
  launch.tail = c.arguments ? std::string(c.arguments) + " \"" + (dir / "s.pns") + "\"" : "";
  launch.probeLog = log;
  launch.fault = c.fault;
  launch.noOutput = c.check;
  Pnscript app(launch);

  const HWND box = app.WaitWindow("#32770");
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(WindowText(box), kAppTitle);
  EXPECT_EQ(MessageText(box), c.message);
  EXPECT_FALSE(WaitGone(box, 500)) << "the box went without an answer";
  EXPECT_EQ(app.WaitWindow(c.check ? "PnsTextWindow" : "TFScrpt", 0), nullptr)
      << "a window without its parts";
  PressButton(box, IDOK);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(ReadProbeLog(log).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StartFailureTest,
    ::testing::Values(
        StartCase{"text_area", "CreateWindowExA EDIT", nullptr, false,
                  CallError("CreateWindowEx EDIT", ERROR_NOT_ENOUGH_MEMORY)},
        StartCase{"menu", "AppendMenuA", nullptr, false,
                  CallError("AppendMenu", ERROR_NOT_ENOUGH_MEMORY)},
        StartCase{"text_area_in_run_mode", "CreateWindowExA EDIT", "", false,
                  CallError("CreateWindowEx EDIT", ERROR_NOT_ENOUGH_MEMORY)},
        StartCase{"report_text_area", "HCBT_CREATEWND EDIT", " /check", true,
                  CallError("CreateWindowEx EDIT", ERROR_NOT_ENOUGH_MEMORY)}),
    [](const auto& test) { return std::string(test.param.name); });

// The system cannot tell a RunWait program's exit code: the record says
// so, with the system's error, never 0, which reads as success; the run
// goes on as it does whatever the code.
TEST(ExitCodeFailureTest, IsRecordedAsNotKnown) {
  TempDir dir("exit code failure");
  const std::string log = dir / "probe.log";
  const std::string record = dir / "night.log";
  WriteBytes(dir / "s.pns", "RunWait \"" + ProbeExe() + "\" one\r\nRun \"" + ProbeExe() + "\" two\r\n");
  Launch launch;
  launch.tail = " /log \"" + record + "\" \"" + (dir / "s.pns") + "\"";
  launch.probeLog = log;
  launch.fault = "GetExitCodeProcess";
  Pnscript app(launch);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(log).size() == 2; }, 10000));
  // The line after the command's own, without its time.
  const std::string text = ReadBytes(record);
  const size_t at = text.find(u8" 1行目: 終わりました（");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at + 1, text.find("\r\n", at) - at - 1);
  const std::string notKnown = u8" 秒）。終了コードは取得できませんでした（エラー 5）。";
  ASSERT_GT(line.size(), notKnown.size()) << line;
  EXPECT_EQ(line.substr(line.size() - notKnown.size()), notKnown) << line;
}

// A dialog of the editor that cannot be shown: the error box, and the
// command has done nothing; the text is still there and unsaved.
struct DialogCase {
  const char* name;
  const char* fault;
  int command;  // 0: close the window
  std::string message;
  friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }
};

Launch EditorLaunch(const DialogCase& c) {
  Launch launch;
  launch.fault = c.fault;
  return launch;
}

class DialogFailureTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogFailureTest, IsAnErrorBoxAndTheCommandDoesNothing) {
  const DialogCase& c = GetParam();
  EditorSession editor(EditorLaunch(c));
  ASSERT_TRUE(editor.WaitReady()) << "the editor did not come up";
  // Typed, so that a close asks and a save has something to keep; Open
  // would ask first, so there the text is only set.
  const bool typed = c.command != pns::kCmdOpen;
  if (typed) {
    Type(editor.edit, "REM typed");
  } else {
    SetEditText(editor.edit, "REM typed");
  }
  if (c.command) {
    PostCommand(editor.form, c.command);
  } else {
    PostMessageA(editor.form, WM_CLOSE, 0, 0);
  }
  ASSERT_NO_FATAL_FAILURE(editor.ErrorBox(c.message));
  EXPECT_TRUE(editor.NoDialog()) << "a dialog after the error box";
  EXPECT_TRUE(editor.app.Running()) << "the close went on without asking";
  EXPECT_EQ(EditText(editor.edit), "REM typed");
  EXPECT_EQ(EditModified(editor.edit), typed);
  EXPECT_EQ(WindowText(editor.form), kEditorTitle);
  EXPECT_TRUE(ListFolder(editor.dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogFailureTest,
    ::testing::Values(
        // The unsaved-changes prompt without its buttons.
        DialogCase{"prompt_buttons", "CreateWindowExA BUTTON", 0,
                   CallError("CreateWindowEx BUTTON", ERROR_NOT_ENOUGH_MEMORY)},
        DialogCase{"prompt_text", "CreateWindowExA STATIC", 0,
                   CallError("CreateWindowEx STATIC", ERROR_NOT_ENOUGH_MEMORY)},
        // The file dialogs' DLL missing.
        DialogCase{"open_without_comdlg32", "LoadLibraryExA comdlg32.dll", pns::kCmdOpen,
                   CallError("LoadLibrary comdlg32.dll", ERROR_MOD_NOT_FOUND)},
        DialogCase{"save_without_comdlg32", "LoadLibraryExA comdlg32.dll", pns::kCmdSaveAs,
                   CallError("LoadLibrary comdlg32.dll", ERROR_MOD_NOT_FOUND)},
        // A file dialog that fails with a code of its own.
        DialogCase{"open_dialog_fails", "GetProcAddress GetOpenFileNameW", pns::kCmdOpen,
                   CallError("GetOpenFileNameW", 0x3002)},  // FNERR_INVALIDFILENAME
        DialogCase{"save_dialog_fails", "GetProcAddress GetSaveFileNameW", pns::kCmdSave,
                   CallError("GetSaveFileNameW", 0x3002)},
        DialogCase{"program_dialog_fails", "GetProcAddress GetOpenFileNameW", pns::kCmdInsertRunWait,
                   CallError("GetOpenFileNameW", 0x3002)}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
