// pnscript.exe /task FILE [/at TIME] SCRIPT: the definition written whole
// with the exe's and the script's full paths, what the tool says about
// it, the refusals that leave every file as it was, and schtasks taking
// the definition in (Wine's stores what it reads of it; an elevated
// Windows reads it back).
#include <gtest/gtest.h>

#include "driver.h"

namespace e2e {
namespace {

// The text of a UTF-16 LE file after its signature, as the ANSI code page
// holds it (every path here does).
std::string Utf16FileText(const std::string& bytes) {
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return "";
  const std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                      nullptr);
  return text;
}

// The element's text in a definition (the first of that name).
std::string ElementText(const std::string& xml, const std::string& name) {
  const std::string open = "<" + name + ">";
  const size_t start = xml.find(open);
  if (start == std::string::npos) return "(no <" + name + ">)";
  const size_t end = xml.find("</" + name + ">", start);
  return xml.substr(start + open.size(), end - start - open.size());
}

std::string Escaped(std::string text) {
  for (size_t at = 0; (at = text.find('&', at)) != std::string::npos; at += 5) text.replace(at, 1, "&amp;");
  return text;
}

// A program run to its end with its output in a file; its exit code.
DWORD RunCommand(const std::string& commandLine, const std::string& outputPath, DWORD timeoutMs = 60000) {
  const HANDLE output = OpenOutputFile(outputPath);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = output;
  si.hStdError = output;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                      &pi)) {
    CloseHandle(output);
    return 999;
  }
  CloseHandle(output);
  DWORD code = 998;
  if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 997);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

class TaskTest : public ::testing::Test {
 protected:
  TempDir dir{"task & co"};  // a space and an ampersand in the paths on purpose
  const std::string script = dir / "night.pns";
  const std::string file = dir / "night.xml";

  void SetUp() override { WriteBytes(script, "Run notepad.exe\r\n"); }

  struct Result {
    DWORD code = 999;
    std::string output;
  };
  // pnscript.exe with a file as its standard output; it must end by
  // itself without a window.
  Result Task(const std::string& tail) {
    const std::string path = dir / "output.txt";
    Launch launch;
    launch.tail = tail;
    const OutputRun run = RunToOutput(launch, path);
    DeleteFileA(path.c_str());
    return {run.code, run.output};
  }
  // Nothing but the test's own files: no temporary file left behind.
  void ExpectOnly(const std::vector<std::string>& names) { EXPECT_EQ(ListFolder(dir.Path()), names); }
};

TEST_F(TaskTest, WritesTheDefinitionAndSaysHowToRegisterIt) {
  const Result r = Task(" /task \"" + file + "\" \"" + script + "\"");
  EXPECT_EQ(r.code, 0u) << r.output;
  const std::string xml = Utf16FileText(ReadBytes(file));
  ASSERT_FALSE(xml.empty()) << "no UTF-16 LE file with a signature";
  EXPECT_EQ(ElementText(xml, "Command"), Escaped(PnscriptExe()));
  EXPECT_EQ(ElementText(xml, "Arguments"),
            Escaped("/log \"" + dir.Path() + "\\night.log\" \"" + script + "\""));
  EXPECT_EQ(ElementText(xml, "WorkingDirectory"), Escaped(dir.Path()));
  EXPECT_EQ(ElementText(xml, "StartWhenAvailable"), "true");
  EXPECT_NE(ElementText(xml, "StartBoundary").find("T02:00:00"), std::string::npos);

  for (const std::string& said : {
           "タスクの定義を書きました: " + file + "\r\n",
           std::string("毎晩 02:00 に、SYSTEM アカウントで ") + script + " を実行します。",
           "記録: " + dir.Path() + "\\night.log\r\n",
           std::string("次に起動したときに実行します。"),
           std::string("スクリプトの確認: 問題は見つかりませんでした（命令は 1 個）。"),
           "schtasks /Create /XML \"" + file + "\" /TN \"pnscript\\night\"\r\n",
       }) {
    EXPECT_NE(r.output.find(said), std::string::npos) << said << "\n" << r.output;
  }
  ExpectOnly({"night.pns", "night.xml"});

  // Its own definition, written again: replaced whole.
  const Result again = Task(" /task \"" + file + "\" /at 23:59 \"" + script + "\"");
  EXPECT_EQ(again.code, 0u) << again.output;
  EXPECT_NE(ElementText(Utf16FileText(ReadBytes(file)), "StartBoundary").find("T23:59:00"), std::string::npos);
  ExpectOnly({"night.pns", "night.xml"});
}

// A relative script and file, full against the current folder; a script
// that powers the PC off does not catch up a missed night; a script with
// findings still gets its task, and the verdict says so.
TEST_F(TaskTest, RelativePathsPowerLinesAndFindings) {
  WriteBytes(script, "Run notepad.exe\r\nRunWait C:\\x.exe\r\nWindowsShutdown\r\n");
  char before[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
  const Result r = Task(" /task t.xml /at 3:30 night.pns");
  SetCurrentDirectoryA(before);
  EXPECT_EQ(r.code, 0u) << r.output;
  const std::string xml = Utf16FileText(ReadBytes(dir / "t.xml"));
  EXPECT_EQ(ElementText(xml, "Arguments"), Escaped("/log \"" + dir.Path() + "\\night.log\" \"" + script + "\""));
  EXPECT_EQ(ElementText(xml, "StartWhenAvailable"), "false");
  // Today if 3:30 is still ahead, else tomorrow: never a past start.
  SYSTEMTIME now;
  GetLocalTime(&now);
  char today[16];
  snprintf(today, sizeof today, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  const std::string start = ElementText(xml, "StartBoundary");
  EXPECT_EQ(start.substr(10), "T03:30:00");
  EXPECT_EQ(start.substr(0, 10) > std::string(today), now.wHour * 60 + now.wMinute >= 3 * 60 + 30) << start;
  EXPECT_NE(r.output.find("スクリプトに電源を切る行（WindowsShutdown など）があるため"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("スクリプトの確認: 問題が 1 件あります"), std::string::npos) << r.output;
}

struct Refusal {
  const char* name;
  // Set-up of the folder; the command line's tail (%f: the file, %s: the
  // script).
  std::string tail;
  enum { None, ScriptAsFile, OtherFile, HeldDefinition, NoScript } setUp;
  DWORD code;
  std::string said;
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

class TaskRefusalTest : public TaskTest, public ::testing::WithParamInterface<Refusal> {};

// Each refusal says why, writes nothing and leaves every file as it was.
TEST_P(TaskRefusalTest, WritesNothingAndSaysWhy) {
  const Refusal& c = GetParam();
  std::string target = file;
  HeldFile held;
  if (c.setUp == Refusal::ScriptAsFile) target = script;
  if (c.setUp == Refusal::OtherFile) WriteBytes(file, "a report someone keeps\r\n");
  if (c.setUp == Refusal::HeldDefinition) {
    WriteBytes(file, std::string("\xFF\xFE<\0T\0a\0s\0k\0", 12));
    ASSERT_TRUE(held.Hold(file));
  }
  if (c.setUp == Refusal::NoScript) DeleteFileA(script.c_str());
  const std::vector<std::string> before = ListFolder(dir.Path());
  const std::string scriptBytes = Exists(script) ? ReadBytes(script) : "";
  const std::string fileBytes = c.setUp == Refusal::HeldDefinition || !Exists(file) ? "" : ReadBytes(file);

  std::string tail = c.tail;
  for (size_t at; (at = tail.find("%f")) != std::string::npos;) tail.replace(at, 2, target);
  for (size_t at; (at = tail.find("%s")) != std::string::npos;) tail.replace(at, 2, script);
  for (size_t at; (at = tail.find("%d")) != std::string::npos;) tail.replace(at, 2, dir.Path());
  const Result r = Task(tail);
  held.Release();
  EXPECT_EQ(r.code, c.code) << r.output;
  EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  EXPECT_EQ(ListFolder(dir.Path()), before);
  if (Exists(script)) {
    EXPECT_EQ(ReadBytes(script), scriptBytes);
  }
  if (!fileBytes.empty()) {
    EXPECT_EQ(ReadBytes(file), fileBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskRefusalTest,
    ::testing::Values(
        Refusal{"missing_script", " /task \"%f\" \"%s\"", Refusal::NoScript, 2, "が見つかりません。"},
        Refusal{"file_is_the_script", " /task \"%f\" \"%s\"", Refusal::ScriptAsFile, 2,
                "はスクリプトそのものです。"},
        Refusal{"file_is_another_file", " /task \"%f\" \"%s\"", Refusal::OtherFile, 2,
                "はタスクの定義ではないファイルなので、上書きしません。"},
        Refusal{"hour_out_of_range", " /task \"%f\" /at 24:00 \"%s\"", Refusal::None, 2, "使い方:"},
        Refusal{"minutes_in_one_digit", " /task \"%f\" /at 2:0 \"%s\"", Refusal::None, 2, "使い方:"},
        Refusal{"at_without_its_time", " /task \"%f\" /at", Refusal::None, 2, "使い方:"},
        Refusal{"folder_missing", " /task \"%d\\no such folder\\n.xml\" \"%s\"", Refusal::None, 1,
                "を書けませんでした"},
        Refusal{"definition_held_open", " /task \"%f\" \"%s\"", Refusal::HeldDefinition, 1,
                "を書けませんでした"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// A script name that the code page cannot hold names no script the run
// could read: refused, nothing written.
TEST_F(TaskTest, ScriptNameTheCodePageLacksIsNoScript) {
  const std::wstring wideDir(dir.Path().begin(), dir.Path().end());
  std::wstring tail = L" /task \"" + wideDir + L"\\t.xml\" \"" + wideDir + L"\\a\u00A5b.pns\"";
  WriteBytes(wideDir + L"\\a\u00A5b.pns", "Run notepad.exe\r\n");
  Pnscript app(tail);
  DWORD code = 0;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 2u);
  EXPECT_FALSE(Exists(dir / "t.xml"));
}

// Elevated on Windows, or under Wine (whose schtasks needs no rights);
// the test kit on Windows, run as the normal user, skips.
constexpr char kNoTaskRights[] =
    "registering a task for SYSTEM needs an administrator (run the kit elevated)";

bool Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                        elevation.TokenIsElevated;
  CloseHandle(token);
  return elevated;
}

// schtasks takes in what /task wrote. Wine's stores the registration,
// settings and principal it read (it checks neither trigger nor action);
// Windows checks all of it, and the test reads it back.
TEST_F(TaskTest, TaskSchedulerRegistersTheDefinition) {
  if (!OnWine() && !Elevated()) GTEST_SKIP() << kNoTaskRights;
  WriteBytes(script, "Run notepad.exe\r\nWindowsShutdown\r\n");
  const Result r = Task(" /task \"" + file + "\" \"" + script + "\"");
  ASSERT_EQ(r.code, 0u) << r.output;
  // A folder of the tests' own, and a name of this run's own.
  const std::string name = "pnscript-tests\\night-" + std::to_string(GetCurrentProcessId());
  const std::string output = dir / "schtasks.txt";
  ASSERT_EQ(RunCommand("schtasks.exe /Create /XML \"" + file + "\" /TN \"" + name + "\" /F", output), 0u)
      << ReadBytes(output);
  std::string stored;
  if (OnWine()) {
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    stored = ReadBytes(std::string(windows) + "\\system32\\tasks\\" + name);
  } else {
    EXPECT_EQ(RunCommand("schtasks.exe /Query /XML /TN \"" + name + "\"", output), 0u);
    stored = ReadBytes(output);
    if (stored.compare(0, 2, "\xFF\xFE") == 0) stored = Utf16FileText(stored);
  }
  RunCommand("schtasks.exe /Delete /TN \"" + name + "\" /F", dir / "delete.txt");
  for (const char* setting : {
           "<StartWhenAvailable>false</StartWhenAvailable>",
           "<WakeToRun>true</WakeToRun>",
           "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
           "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
           "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
           "<ExecutionTimeLimit>PT23H</ExecutionTimeLimit>",
           "<AllowStartOnDemand>true</AllowStartOnDemand>",
       }) {
    EXPECT_NE(stored.find(setting), std::string::npos) << setting << "\n" << stored;
  }
  if (!OnWine()) {
    // What Wine drops: the account, the trigger and the action.
    for (const std::string& part : {
             std::string("<UserId>S-1-5-18</UserId>"), std::string("<RunLevel>HighestAvailable</RunLevel>"),
             std::string("<DaysInterval>1</DaysInterval>"), "<Command>" + Escaped(PnscriptExe()) + "</Command>",
             "<WorkingDirectory>" + Escaped(dir.Path()) + "</WorkingDirectory>"}) {
      EXPECT_NE(stored.find(part), std::string::npos) << part << "\n" << stored;
    }
  }
}

}  // namespace
}  // namespace e2e
