// pnscript.exe SCRIPT under Wine: the script's lines carried out in order by
// the real exe, seen through the probe's log, the error box and exit codes.
#include <gtest/gtest.h>

#include "driver.h"

namespace e2e {
namespace {

class RunModeTest : public ::testing::Test {
 protected:
  TempDir dir{"run mode"};  // a space in the name on purpose
  const std::string log = dir / "probe.log";
  const std::string probe = ProbeExe();

  std::string Script(const std::string& text, const std::string& name = "night.pns") {
    WriteBytes(dir / name, text);
    return dir / name;
  }
  std::string RunWait(const std::string& params) { return "RunWait \"" + probe + "\"" + params; }

  // Two RunWait lines, the first asleep for a while.
  std::string SleepThenRun(const std::string& milliseconds) {
    return Script(RunWait(" first --sleep=" + milliseconds) + "\r\n" + RunWait(" second") + "\r\n");
  }
  // The task-bar window once the first program runs and has not ended, so
  // that what the test sends lands inside the wait however slow the
  // machine (else the run could end first and the wait go untested);
  // nullptr when that moment was missed.
  HWND InsideTheFirstWait(Pnscript& app) {
    const HWND appWindow = app.WaitWindow(kAppWindowClass);
    if (!appWindow || !app.WaitChildStarted("probe.exe") || !ReadProbeLog(log).empty()) return nullptr;
    return appWindow;
  }

  // Runs a script to its end; the exit code.
  DWORD RunToEnd(const std::string& tail) {
    Pnscript app(tail, log);
    DWORD code = 999;
    EXPECT_TRUE(app.WaitExit(kRunTimeoutMs, &code)) << "the run did not end";
    return code;
  }
};

TEST_F(RunModeTest, RunWaitLinesRunInOrderEachAfterTheLastHasEnded) {
  const std::string script = Script(RunWait(" first --sleep=400") + "\r\n" +
                                    RunWait(" second --sleep=200") + "\r\n" +
                                    RunWait(" -x 1"));
  EXPECT_EQ(RunToEnd(" \"" + script + "\""), 0u);

  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 3u);
  // The parameters alone: no program name in front.
  EXPECT_EQ(runs[0].commandLine, " first --sleep=400");
  EXPECT_EQ(runs[1].commandLine, " second --sleep=200");
  EXPECT_EQ(runs[2].commandLine, " -x 1");
  EXPECT_LE(runs[0].end, runs[1].start);
  EXPECT_LE(runs[1].end, runs[2].start);
  EXPECT_GE(TickSeconds(runs[0].start, runs[1].start), 0.4);
}

TEST_F(RunModeTest, RunPassesItsArgumentAsItStandsAndDoesNotWait) {
  const std::string runArgument = "\"" + probe + "\" started-by-run  \"two words\"";
  const std::string script = Script(RunWait(" before --sleep=100") + "\r\n" +
                                    "Run " + runArgument + "\r\n" +
                                    RunWait(" after --sleep=1500"));
  EXPECT_EQ(RunToEnd(" " + script), 0u);

  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(log).size() == 3; }, 10000));
  const auto runs = ReadProbeLog(log);
  const ProbeRun* byRun = nullptr;
  const ProbeRun* after = nullptr;
  for (const auto& run : runs) {
    if (run.commandLine == runArgument) byRun = &run;
    if (run.commandLine == " after --sleep=1500") after = &run;
  }
  ASSERT_NE(byRun, nullptr) << "Run's argument did not reach the program as it stands";
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(runs[0].commandLine, " before --sleep=100");
  EXPECT_LE(runs[0].end, byRun->start);
  // Run does not hold back the next line: its program ended long before
  // the 1.5 s sleeper after it did.
  EXPECT_LT(byRun->end, after->end);
}

TEST_F(RunModeTest, AScriptInAFolderWithASpaceRunsQuotedOrNot) {
  const std::string script = Script(RunWait(" spaced"), "with space.pns");
  ASSERT_NE(script.find(' '), std::string::npos);
  EXPECT_EQ(RunToEnd(" \"" + script + "\""), 0u);
  EXPECT_EQ(RunToEnd(" " + script), 0u);
  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].commandLine, " spaced");
}

TEST_F(RunModeTest, ScriptWithNothingToDoEndsWithCodeZeroAndNoWindow) {
  const std::string script = Script("; a comment\r\n\r\nRunWaitX \"" + probe + "\"\r\nrun\r\n");
  Pnscript app(" " + script, log);
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0u);
  EXPECT_FALSE(ending.windowSeen);
  EXPECT_TRUE(ReadProbeLog(log).empty());
}

struct NoScriptCase {
  const char* name;
  std::string (*tail)(const TempDir&);
  friend void PrintTo(const NoScriptCase& c, std::ostream* os) { *os << c.name; }
};

class NoScriptTest : public ::testing::TestWithParam<NoScriptCase> {};

TEST_P(NoScriptTest, EndsAtOnceWithCodeTwoAndLeavesNoWindow) {
  TempDir dir("no script");
  Pnscript app(GetParam().tail(dir));
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 2u);
  EXPECT_FALSE(ending.windowSeen);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NoScriptTest,
    ::testing::Values(
        NoScriptCase{"missing_file", [](const TempDir& d) { return " \"" + (d / "none.pns") + "\""; }},
        NoScriptCase{"missing_folder",
                     [](const TempDir& d) { return " " + (d / "no folder") + "\\x.pns"; }},
        NoScriptCase{"folder", [](const TempDir& d) { return " \"" + d.Path() + "\""; }},
        NoScriptCase{"folder_with_slash", [](const TempDir& d) { return " \"" + d.Path() + "\\\""; }}),
    [](const auto& test) { return std::string(test.param.name); });

// A RunWait line that cannot start its program: the table of such runs,
// and of scripts that cannot be read, is BadRunTest in bad_input_test.cpp.

TEST_F(RunModeTest, WaitingForARunWaitProgramCostsAlmostNoProcessorTime) {
  const std::string script = Script(RunWait(" --sleep=3000"));
  // Quoted, so that the path is one argument of the Linux process too.
  Pnscript app(" \"" + script + "\"", log);

  int unixPid = 0;
  if (OnWine()) {
    ASSERT_TRUE(WaitFor([&] { return (unixPid = UnixPidWithArgument(script)) != 0; }, 5000));
  }
  const auto cpuSeconds = [&] { return OnWine() ? UnixCpuSeconds(unixPid) : CpuSeconds(app.Process()); };
  // Measured inside the sleep, from a moment after the start until shortly
  // before the end, while the process can still be read.
  Sleep(500);
  const double cpuFrom = cpuSeconds();
  const ULONGLONG from = GetTickCount64();
  Sleep(2000);
  const double cpuTo = cpuSeconds();
  const double wall = static_cast<double>(GetTickCount64() - from) / 1000.0;
  ASSERT_GE(cpuFrom, 0);
  ASSERT_GE(cpuTo, 0) << "the run ended before the probe's sleep did";

  // A polling wait keeps a processor busy the whole time (about 100 %).
  EXPECT_LT(cpuTo - cpuFrom, 0.2 * wall) << (cpuTo - cpuFrom) << " CPU s in " << wall << " s";
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(ReadProbeLog(log).size(), 1u);
}

// While it waits, the tool still answers its messages; a close from the
// task bar is only noted, and the run goes on to its end.
TEST_F(RunModeTest, ACloseDuringAWaitIsNotedAndTheRunGoesOn) {
  Pnscript app(" \"" + SleepThenRun("3000") + "\"", log);
  const HWND appWindow = InsideTheFirstWait(app);
  ASSERT_NE(appWindow, nullptr) << "not inside the first program's wait";

  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutA(appWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &answer), 0)
      << "the tool does not answer while it waits";
  // Sent, so that it has been handled when the call returns.
  EXPECT_NE(SendMessageTimeoutA(appWindow, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
  EXPECT_TRUE(ReadProbeLog(log).empty()) << "the close was not handled during the wait";

  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 2u) << "the close stopped the run";
  EXPECT_EQ(runs[1].commandLine, " second");
}

// Windows runs a batch file as cmd /c followed by the command line: the
// line begins with the batch file's path, so the batch file runs, with the
// parameters as the script gives them, and the run waits for it.
TEST_F(RunModeTest, RunWaitOfABatchFileRunsTheBatchFile) {
  // Each batch file starts the probe with its name and its own parameters.
  const std::string x = dir / "x.bat";
  const std::string y = dir / "Y.CMD";
  WriteBytes(x, "@\"" + probe + "\" from-x %*\r\n");
  WriteBytes(y, "@\"" + probe + "\" from-y --sleep=500 %*\r\n");
  // The line: a program path as the first parameter, which ran
  // instead of the batch file.
  const std::string script = Script("RunWait \"" + x + "\" \"" + probe + "\" P\r\n" +
                                    "RunWait \"" + y + "\"\r\n" + RunWait(" after") + "\r\n");
  EXPECT_EQ(RunToEnd(" \"" + script + "\""), 0u);

  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].commandLine, "\"" + probe + "\" from-x \"" + probe + "\" P");
  EXPECT_EQ(runs[1].commandLine, "\"" + probe + "\" from-y --sleep=500 ");
  EXPECT_EQ(runs[2].commandLine, " after");
  EXPECT_LE(runs[1].end, runs[2].start) << "the run did not wait for the batch file";
}

// The tool shows no window during a run: a minimise and a restore from the
// task bar while a program runs bring back nothing, since the editor was
// never shown (text typed into it would make the run's end ask to save).
TEST_F(RunModeTest, MinimiseAndRestoreDuringAWaitShowNoWindow) {
  Pnscript app(" \"" + SleepThenRun("2000") + "\"", log);
  const HWND appWindow = InsideTheFirstWait(app);
  ASSERT_NE(appWindow, nullptr) << "not inside the first program's wait";

  // Sent, so that each has been handled when the call returns.
  DWORD_PTR answer = 0;
  for (const WPARAM command : {SC_MINIMIZE, SC_RESTORE}) {
    EXPECT_NE(SendMessageTimeoutA(appWindow, WM_SYSCOMMAND, command, 0, SMTO_ABORTIFHUNG, 5000, &answer),
              0);
  }
  EXPECT_EQ(app.Form(0), nullptr) << "the editor showed in the middle of the run";
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0u);
  EXPECT_FALSE(ending.windowSeen);
  EXPECT_EQ(ProbeCommandLines(log), (std::vector<std::string>{" first --sleep=2000", " second"}));
}

// When Windows ends the session, the tool ends at once with the code it
// holds: a run that failed still ends with 1, whatever the user did since.
struct SessionEndCase {
  const char* name;
  const char* script;  // %s is the probe
  // Where the end of the session finds the tool.
  enum class At { ErrorBox, Editor, Wait } at;
  DWORD exitCode;
  friend void PrintTo(const SessionEndCase& c, std::ostream* os) { *os << c.name; }
};

class SessionEndCodeTest : public RunModeTest, public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEndCodeTest, EndsWithTheCodeItHolds) {
  const SessionEndCase& c = GetParam();
  std::string text = c.script;
  text.replace(text.find("%s"), 2, probe);
  Pnscript app(" \"" + Script(text) + "\"", log);
  const HWND appWindow = app.WaitWindow(kAppWindowClass);
  ASSERT_NE(appWindow, nullptr);
  HWND target = appWindow;
  switch (c.at) {
    case SessionEndCase::At::ErrorBox:
      ASSERT_NE(WaitRunErrorBox(app), nullptr);
      break;
    case SessionEndCase::At::Editor: {
      const HWND box = WaitRunErrorBox(app);
      ASSERT_NE(box, nullptr);
      PressButton(box, IDOK);
      target = app.Form();
      ASSERT_NE(target, nullptr);
      Type(app.Editor(), "typed after the run");
      break;
    }
    case SessionEndCase::At::Wait:
      ASSERT_TRUE(app.WaitChildStarted("probe.exe"));
      break;
  }
  // Sent as Windows sends it; the tool ends while handling it.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(target, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code)) << "the end of the session did not end the tool";
  EXPECT_EQ(code, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SessionEndCodeTest,
    ::testing::Values(
        SessionEndCase{"at_a_failed_runs_box", "RunWait \"C:\\pns-nowhere\\x.exe\"\r\nRunWait \"%s\"\r\n",
                       SessionEndCase::At::ErrorBox, 1},
        SessionEndCase{"in_the_editor_after_a_failed_run",
                       "RunWait \"C:\\pns-nowhere\\x.exe\"\r\nRunWait \"%s\"\r\n",
                       SessionEndCase::At::Editor, 1},
        SessionEndCase{"during_the_wait_of_a_run_going_well", "RunWait \"%s\" --sleep=5000\r\n",
                       SessionEndCase::At::Wait, 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
