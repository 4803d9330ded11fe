// pnscript.exe /check SCRIPT under Wine: the report where the user can read
// it (the standard output it was given, or else a window of its own), its
// exit codes, and nothing of the script run: no program started, no
// shutdown asked for.
#include <gtest/gtest.h>

#include <atomic>

#include "driver.h"

namespace e2e {
namespace {

// A window, in a thread of its own, that refuses the end of the session
// and notes that it was asked: under Wine a shutdown or a restart asks
// every window of the prefix first (and would end this test program).
class SessionGuard {
 public:
  SessionGuard() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Loop, this, 0, nullptr);
    WaitForSingleObject(ready_, 10000);
  }
  ~SessionGuard() {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

  bool Ready() const { return window_ != nullptr; }
  bool Asked() const { return asked_; }

 private:
  static DWORD WINAPI Loop(void* self) {
    auto* guard = static_cast<SessionGuard*>(self);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PnsSessionGuard";
    RegisterClassA(&wc);
    guard->window_ = CreateWindowExA(0, wc.lpszClassName, "session guard", WS_OVERLAPPED, 0, 0,
                                     10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(guard->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(guard));
    SetEvent(guard->ready_);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* guard = reinterpret_cast<SessionGuard*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_QUERYENDSESSION) {
      if (guard) guard->asked_ = true;
      return FALSE;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
  std::atomic<bool> asked_{false};
};

// The lines of a report, each of which must end with CR LF.
std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  EXPECT_EQ(start, report.size()) << "the report's last line ends with CR LF";
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  return lines;
}

// The line numbers that begin problem lines ("3行目: ...").
std::vector<int> ProblemLines(const std::string& report) {
  std::vector<int> numbers;
  for (const std::string& line : Lines(report)) {
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    const std::string suffix = "行目: ";
    if (digits != 0 && line.compare(digits, suffix.size(), suffix) == 0) {
      numbers.push_back(std::stoi(line.substr(0, digits)));
    }
  }
  return numbers;
}

class CheckTest : public ::testing::Test {
 protected:
  TempDir dir{"check"};  // a space in the name on purpose
  const std::string log = dir / "probe.log";
  const std::string probe = ProbeExe();

  // The script's text with each %s replaced by the probe and each %d by the
  // test's folder.
  std::string Script(std::string text, const std::string& name = "night.pns") {
    for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, probe);
    for (size_t at; (at = text.find("%d")) != std::string::npos;) text.replace(at, 2, dir.Path());
    WriteBytes(dir / name, text);
    return dir / name;
  }

  // pnscript.exe as a double click or the Task Scheduler starts it: with no
  // standard output.
  static Launch WithoutOutput(const std::string& tail, const std::string& probeLog = "") {
    Launch launch;
    launch.tail = tail;
    launch.probeLog = probeLog;
    launch.noOutput = true;
    return launch;
  }

  struct Result {
    DWORD code = 999;
    std::string report;
  };

  // pnscript.exe with a file as its standard output; the tool must end by
  // itself without showing a window.
  Result ToFile(const std::string& tail) {
    Launch launch;
    launch.tail = tail;
    launch.probeLog = log;
    const OutputRun run = RunToOutput(launch, dir / "report.txt");
    return {run.code, run.output};
  }
};

struct ReportCase {
  const char* name;
  // The script (%s: the probe, %d: the test's folder).
  std::string script;
  DWORD exitCode;
  std::vector<int> problemLines;
  // Text that the report holds, each in turn.
  std::vector<std::string> holds;
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class CheckReportTest : public CheckTest, public ::testing::WithParamInterface<ReportCase> {};

// Each script as a run would read it, on this system's code page and files:
// the report in the output, the exit code, and not a program started nor a
// shutdown asked for, though the scripts are full of both.
TEST_P(CheckReportTest, ReportsToItsOutputAndRunsNothing) {
  const ReportCase& c = GetParam();
  const std::string script = Script(c.script);
  SessionGuard guard;
  ASSERT_TRUE(guard.Ready());
  const Result result = ToFile(" /check \"" + script + "\"");

  EXPECT_EQ(result.code, c.exitCode) << result.report;
  EXPECT_EQ(ProblemLines(result.report), c.problemLines) << result.report;
  EXPECT_EQ(result.report.rfind("スクリプト " + script + " を確認しました（何も実行していません）。\r\n", 0), 0u)
      << result.report;
  size_t at = 0;
  for (const std::string& text : c.holds) {
    at = result.report.find(text, at);
    EXPECT_NE(at, std::string::npos) << text << "\n" << result.report;
    if (at == std::string::npos) break;
  }
  // Nothing ran: no program wrote the probe's log, and no end of the
  // session was asked for.
  EXPECT_FALSE(Exists(log));
  EXPECT_FALSE(guard.Asked());
  EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"night.pns", "report.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, CheckReportTest,
    ::testing::Values(
        ReportCase{"good_script",
                   "REM 毎晩のバックアップ\r\nRunWait \"%s\" first\r\nRun \"%s\" second\r\n"
                   "Run cmd /c exit\r\nWindowsShutdown\r\n",
                   0,
                   {},
                   {"\r\n実行する内容（上から順に）:\r\n  2: 起動して終了を待つ: ",
                    "  パラメーター: first\r\n  3: 起動する（終了を待たない）: \"",
                    "\" second\r\n  4: 起動する（終了を待たない）: cmd /c exit\r\n"
                    "  5: Windows のシャットダウンを要求する\r\n\r\n"
                    "問題は見つかりませんでした（命令は 4 個）。\r\n"}},
        ReportCase{"slips",
                   "RunWait　\"%s\" a\r\nＲｕｎＷａｉｔ \"%s\"\r\nRunWiat \"%s\"\r\nRunWait %s\r\n"
                   "RunWait \"%d\\night.pns\"\r\nRunWait \"%d\\missing.exe\"\r\nRun nothere.exe\r\n"
                   "WindowsShutdown\r\nRunWait \"%s\" after\r\n",
                   1,
                   {1, 2, 3, 4, 5, 6, 7, 9},
                   {"1行目: 「RunWait」の後ろが全角スペースです。",
                    "2行目: 「ＲｕｎＷａｉｔ」が全角文字です。半角で「RunWait」と書いてください。",
                    "3行目: 「RunWiat」は「RunWait」の書き間違いではありませんか。",
                    "4行目: プログラムのパスが「\"」で囲まれていません。",
                    "はプログラムではありません。", "Exec Error 193",
                    "missing.exe が見つかりません。", "7行目: この行は nothere.exe を起動します。",
                    "9行目: 8行目の「WindowsShutdown」より後の命令です。",
                    "問題が 8 件あります（命令は 6 個）。\r\n"}},
        // A DLL begins as a program does, but the run stops at it with
        // Exec Error 193.
        ReportCase{"dll",
                   "RunWait \"C:\\Windows\\System32\\kernel32.dll\"\r\nRun \"%s\" after\r\n",
                   1,
                   {1},
                   {"1行目: C:\\Windows\\System32\\kernel32.dll はプログラムではありません。",
                    "Exec Error 193", "問題が 1 件あります（命令は 2 個）。\r\n"}},
        // "C:\ツール\backup.exe" saved as UTF-8 without a signature, as
        // Notepad saves by default: the system's code page cannot read it.
        ReportCase{"utf8_without_signature",
                   "REM ok\r\nRunWait \"C:\\\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB\\backup.exe\"\r\n",
                   1, {2, 2},
                   {"2行目: ファイルが UTF-8（BOM なし）で保存されているため、"}},
        // With the signature, the same text is read as the run reads it.
        ReportCase{"utf8_with_signature",
                   "\xEF\xBB\xBFRunWait \"%d\\\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB.exe\"\r\n",
                   1, {1},
                   {"1行目: プログラム ", "\\ツール.exe が見つかりません。"}},
        ReportCase{"empty_script", "", 0, {}, {"実行する命令はありません。\r\n"}},
        // SuccessCodes: each rule among the steps, counted as no command;
        // a malformed one (nothing would run), robocopy under a list that
        // lacks 1-7, and every slip that would make a rule a comment.
        ReportCase{"success_codes",
                   "SuccessCodes 0, 3010, 1641\r\nRunWait \"%s\" setup\r\nsuccesscodes all\r\n"
                   "RunWait \"%s\" any\r\n",
                   0, {},
                   {"  1: 以降の RunWait は、終了コードが 0, 3010, 1641 以外なら実行をそこで止める\r\n"
                    "  2: 起動して終了を待つ: ",
                    "  3: 以降の RunWait は、終了コードにかかわらず次の行へ進む\r\n",
                    "問題は見つかりませんでした（命令は 2 個）。\r\n"}},
        ReportCase{"success_codes_problems",
                   "SuccessCodes 0\r\nRunWait \"C:\\windows\\system32\\robocopy.exe\" C:\\a D:\\a\r\n"
                   "SuccessCodes 0-x\r\nSuccessCodes\t0\r\nSuccessCodes　0\r\nSuccessCodes\"0\"\r\n"
                   " SuccessCodes 0\r\nSuccess Codes 0\r\nSucessCodes 0\r\nＳｕｃｃｅｓｓＣｏｄｅｓ 0\r\n",
                   1, {2, 3, 4, 5, 6, 7, 8, 9, 10},
                   {"2行目: robocopy の終了コード 1～7 は成功です",
                    "1行目の SuccessCodes 0 には入っていません。",
                    "3行目: SuccessCodes が正しくありません。「0-x」は終了コードとして読めません。",
                    "このままでは、スクリプトの行は 1 つも実行されません。\r\n",
                    "4行目: 「SuccessCodes」の後ろがタブです。",
                    "このままでは、この行はコメントとして読み飛ばされ、終了コードは確認されません。\r\n",
                    "5行目: 「SuccessCodes」の後ろが全角スペースです。",
                    "6行目: 「SuccessCodes」と「\"」の間に半角スペースを入れてください。",
                    "7行目: 「SuccessCodes」の前に空白があります。",
                    "8行目: 「Success Codes」の途中に空白があります。",
                    "9行目: 「SucessCodes」は「SuccessCodes」の書き間違いではありませんか。",
                    "10行目: 「ＳｕｃｃｅｓｓＣｏｄｅｓ」が全角文字です。"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct NoScriptCase {
  const char* name;
  const char* tail;  // after the exe; %d: the test's folder
  // How the report begins.
  const char* begins;
  friend void PrintTo(const NoScriptCase& c, std::ostream* os) { *os << c.name; }
};

class CheckNoScriptTest : public CheckTest, public ::testing::WithParamInterface<NoScriptCase> {};

// A path that names no file ends with code 2, as a run does, and says so;
// the switch itself may be written in any case.
TEST_P(CheckNoScriptTest, EndsWithCodeTwo) {
  std::string tail = GetParam().tail;
  for (size_t at; (at = tail.find("%d")) != std::string::npos;) tail.replace(at, 2, dir.Path());
  std::string begins = GetParam().begins;
  for (size_t at; (at = begins.find("%d")) != std::string::npos;) begins.replace(at, 2, dir.Path());
  const Result result = ToFile(tail);
  EXPECT_EQ(result.code, 2u);
  EXPECT_EQ(result.report.rfind(begins, 0), 0u) << result.report;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CheckNoScriptTest,
    ::testing::Values(NoScriptCase{"missing_file", " /check \"%d\\none.pns\"",
                                   "スクリプト %d\\none.pns が見つかりません。\r\n"},
                      // The other arguments joined as for a run.
                      NoScriptCase{"missing_unquoted", " /CHECK %d\\no  where.pns",
                                   "スクリプト %d\\no where.pns が見つかりません。\r\n"},
                      NoScriptCase{"folder", " /Check \"%d\"", "スクリプト %d が見つかりません。\r\n"},
                      // Nothing to check: the usage.
                      NoScriptCase{"no_path", " /check", "ポロネクスクリプト\r\n\r\n使い方:\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// "> NUL" in a batch file that wants only the exit code: a character
// device is an output too, and no window waits for someone to close it.
TEST_F(CheckTest, NulIsAnOutput) {
  const std::string script = Script("RunWiat \"%s\"\r\n");
  const HANDLE nul = OpenOutputFile("NUL");
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  Launch launch;
  launch.tail = " /check \"" + script + "\"";
  launch.output = nul;
  Pnscript app(launch);
  CloseHandle(nul);
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  EXPECT_TRUE(ending.ended) << "the check waits with a window";
  EXPECT_FALSE(ending.windowSeen);
  EXPECT_EQ(ending.exitCode, 1u);
}

// Whatever the script's bytes (UTF-8 without a signature, a line that ends
// in a lone lead byte), the report is Shift-JIS text from its first byte to
// its last, decoded here with code page 932 itself, whatever the system's:
// the summary is never lost to a reader that stops at a bad byte.
TEST_F(CheckTest, TheReportIsAlwaysShiftJisText) {
  const std::string script =
      Script("REM ok\r\nRun \"%s\" \xE3\x83\x84\x81\r\nRun \"%s\" x\xFF\x81");
  const Result result = ToFile(" /check \"" + script + "\"");
  const std::string& r = result.report;
  ASSERT_FALSE(r.empty());
  EXPECT_NE(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, r.data(), static_cast<int>(r.size()),
                                nullptr, 0),
            0)
      << r;
  EXPECT_NE(r.find("\r\n問題は見つかりませんでした（命令は 2 個）。\r\n"
                   "Shift-JIS の文字にならないバイトは「〓」にして表示しました（"),
            std::string::npos)
      << r;
}

// A Run program found through a PATH folder whose name ends in a character
// with the trail byte 0x5C (表): the folder's name is walked by character.
TEST_F(CheckTest, PathFolderEndingInATrailByte) {
  if (GetACP() != 932) GTEST_SKIP() << "the folder's name needs code page 932";
  const std::string folder = dir / "ツール表";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  WriteBytes(folder + "\\mytool.exe", ReadBytes(probe));
  char old[32767];
  const DWORD n = GetEnvironmentVariableA("PATH", old, sizeof old);
  SetEnvironmentVariableA("PATH", (folder + ";" + std::string(old, n < sizeof old ? n : 0)).c_str());
  const std::string script = Script("Run mytool.exe x\r\n");
  const Result result = ToFile(" /check \"" + script + "\"");
  SetEnvironmentVariableA("PATH", old);
  EXPECT_EQ(result.code, 0u) << result.report;
  DeleteFileA((folder + "\\mytool.exe").c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(CheckTest, UsageToItsOutput) {
  const Result result = ToFile(" /?");
  EXPECT_EQ(result.code, 0u);
  const std::vector<std::string> lines = Lines(result.report);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ポロネクスクリプト");
  EXPECT_NE(result.report.find("  pnscript.exe /check スクリプト\r\n"), std::string::npos);
  EXPECT_NE(result.report.find("  pnscript.exe /log 記録ファイル スクリプト\r\n"), std::string::npos);
  EXPECT_NE(result.report.find("  2  スクリプトが見つかりません"), std::string::npos);
}

struct CloseCase {
  const char* name;
  UINT key;  // 0: the close box
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class CheckWindowTest : public CheckTest, public ::testing::WithParamInterface<CloseCase> {};

// Without an output, the report is a window of its own: the same text,
// read-only, resizable; Esc, Enter or the close box end the tool, whose
// exit code is the check's.
TEST_P(CheckWindowTest, ShowsTheReportUntilClosed) {
  const std::string script = Script("RunWiat \"%s\"\r\nRun \"%s\" x\r\n");
  Pnscript app(WithoutOutput(" /check \"" + script + "\"", log));
  const HWND window = app.WaitWindow("PnsTextWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowText(window), "確認の報告 - ポロネクスクリプト");
  EXPECT_NE(GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME, 0);
  const HWND text = FindWindowExA(window, nullptr, "Edit", nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(GetWindowLongA(text, GWL_STYLE) & ES_READONLY, 0);
  const std::string shown = EditText(text);
  EXPECT_EQ(ProblemLines(shown), std::vector<int>{1});
  EXPECT_NE(shown.find("\r\n  2: 起動する（終了を待たない）: \""), std::string::npos) << shown;

  if (GetParam().key) {
    PressKey(window, GetParam().key);
  } else {
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code)) << "the window did not close";
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(Exists(log));
}

INSTANTIATE_TEST_SUITE_P(Closes, CheckWindowTest,
                         ::testing::Values(CloseCase{"escape", VK_ESCAPE},
                                           CloseCase{"enter", VK_RETURN}, CloseCase{"close_box", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CheckTest, UsageInAWindow) {
  Pnscript app(WithoutOutput(" /?"));
  const HWND window = app.WaitWindow("PnsTextWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowText(window), "使い方 - ポロネクスクリプト");
  const HWND text = FindWindowExA(window, nullptr, "Edit", nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(EditText(text).rfind("ポロネクスクリプト\r\n\r\n使い方:\r\n", 0), 0u);
  PressKey(window, VK_ESCAPE);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
}  // namespace e2e
