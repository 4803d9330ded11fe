#include "runner/execute.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/fake_code_page.h"
#include "tests/unit/fake_system.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {
namespace {

using namespace std::string_literals;
constexpr char kScript[] = "C:\\Scripts\\night.pns";

class RunScriptTest : public ::testing::Test {
 protected:
  RunOutcome Run() { return RunScript(kScript, system, codePage); }

  FakeSystem system;
  FakeCodePage codePage;
};

struct RunCase {
  const char* name;
  std::string script;
  Calls calls;
};

const RunCase kRunCases[] = {
    {"run", "Run notepad.exe", {"WinExec(notepad.exe,1)"}},
    {"run argument as it stands", "RUN  \"C:\\a b\\x.exe\" /q ", {"WinExec( \"C:\\a b\\x.exe\" /q ,1)"}},
    {"run alone runs its own word", "Run", {"WinExec(Run,1)"}},
    {"runwait path and params", "RunWait \"C:\\Tools\\backup.exe\" /all",
     {"StartAndWait(C:\\Tools\\backup.exe, /all)"}},
    {"runwait without params", "RunWait \"C:\\x.exe\"", {"StartAndWait(C:\\x.exe,)"}},
    // Windows runs a batch file as cmd /c and the command line: its own
    // path comes first, or the first parameter would run instead.
    {"runwait batch file: its quoted path, then the params as given",
     "RunWait \"C:\\x.bat\" \"C:\\tools\\other.exe\" P",
     {"StartAndWait(C:\\x.bat,\"C:\\x.bat\" \"C:\\tools\\other.exe\" P)"}},
    {"runwait batch file in capitals, without params", "RunWait \"C:\\a b\\Y.CMD\"",
     {"StartAndWait(C:\\a b\\Y.CMD,\"C:\\a b\\Y.CMD\")"}},
    {"runwait params glued to a batch file's path", "RunWait \"C:\\x.Bat\"/q",
     {"StartAndWait(C:\\x.Bat,\"C:\\x.Bat\"/q)"}},
    {"runwait program in a folder named like a batch file", "RunWait \"C:\\x.bat\\p.exe\" /q",
     {"StartAndWait(C:\\x.bat\\p.exe, /q)"}},
    {"runwait program whose name only ends in bat", "RunWait \"C:\\xbat\" /q",
     {"StartAndWait(C:\\xbat, /q)"}},
    // Each power request is made with the shutdown privilege enabled just
    // before it, and only then.
    {"reboot", "WindowsReboot", {"EnableShutdownPrivilege", "ExitWindowsEx(2,0)"}},
    {"shutdown", "windowsshutdown now", {"EnableShutdownPrivilege", "ExitWindowsEx(1,0)"}},
    {"suspend", "WINDOWSSUSPEND", {"EnableShutdownPrivilege", "SetSystemPowerState(false,false)"}},
    {"order kept",
     "Run a.exe\r\nRunWait \"b.exe\"\rRun c.exe\nWindowsReboot",
     {"WinExec(a.exe,1)", "StartAndWait(b.exe,)", "WinExec(c.exe,1)", "EnableShutdownPrivilege",
      "ExitWindowsEx(2,0)"}},
    {"shutdown in the middle does not stop the run",
     "Run a.exe\r\nWindowsShutdown\r\nRun b.exe\r\nWindowsSuspend\r\n",
     {"WinExec(a.exe,1)", "EnableShutdownPrivilege", "ExitWindowsEx(1,0)", "WinExec(b.exe,1)",
      "EnableShutdownPrivilege", "SetSystemPowerState(false,false)"}},
    {"comments and blanks skipped",
     "REM tools\r\n\r\n Run x.exe\r\nRun\ty.exe\r\nＲｕｎ z.exe\r\nRun a.exe\r\n",
     {"WinExec(a.exe,1)"}},
    {"empty script", "", {}},
    {"comment-only script", "REM one\r\nrem two\r\n\r\n", {}},
    {"nothing after the first NUL", "Run a.exe\r\nRun b\0.exe\r\nRun c.exe"s,
     {"WinExec(a.exe,1)", "WinExec(b,1)"}},
};

TEST_F(RunScriptTest, CarriesOutLinesInOrder) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    system.calls.clear();
    system.files[kScript] = c.script;
    EXPECT_EQ(Run(), RunOutcome::Completed);
    EXPECT_EQ(system.calls, c.calls);
  }
}

TEST_F(RunScriptTest, FailedRunWaitStopsTheRun) {
  const struct {
    std::int32_t code;
    const char* message;
  } cases[] = {
      {2, "Exec Error 2"},
      {0, "Exec Error 0"},
      {-1073741819, "Exec Error -1073741819"},
      {INT32_MIN, "Exec Error -2147483648"},
  };
  system.files[kScript] = "Run a.exe\r\nRunWait missing.exe\r\nRun b.exe\r\nWindowsShutdown\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    system.calls.clear();
    system.failingPrograms[""] = c.code;  // no quotes: the path is empty
    try {
      Run();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(system.calls, (Calls{"WinExec(a.exe,1)", "StartAndWait(,missing.exe)"}));
  }
}

// A SuccessCodes rule holds from its line to the next one: a RunWait whose
// program ends outside its list stops the run there. Programs end with 0
// unless named here.
TEST_F(RunScriptTest, SuccessCodesStopTheRunAfterAFailedProgram) {
  const struct {
    const char* name;
    std::string script;
    Calls calls;
    std::size_t stoppedAt;  // 0: the run completes
    std::uint32_t code = 0;
    std::size_t ruleLine = 0;
    const char* list = "";
  } cases[] = {
      {"no rule: any code goes on", "RunWait \"C:\\e5.exe\"\r\nWindowsShutdown",
       {"StartAndWait(C:\\e5.exe,)", "EnableShutdownPrivilege", "ExitWindowsEx(1,0)"}, 0},
      {"in the list", "SuccessCodes 0-7\r\nRunWait \"C:\\e5.exe\"\r\nWindowsShutdown",
       {"StartAndWait(C:\\e5.exe,)", "EnableShutdownPrivilege", "ExitWindowsEx(1,0)"}, 0},
      {"outside it: nothing after, the shutdown included",
       "SuccessCodes 0\r\nRunWait \"C:\\e5.exe\" /x\r\nRun b.exe\r\nWindowsShutdown",
       {"StartAndWait(C:\\e5.exe, /x)"}, 2, 5, 1, "0"},
      {"lower case, a list with blanks",
       "successcodes  0, 3010 ,1641 \r\nRunWait \"C:\\e3010.exe\"\r\nRunWait \"C:\\e5.exe\"\r\nRun b.exe",
       {"StartAndWait(C:\\e3010.exe,)", "StartAndWait(C:\\e5.exe,)"}, 3, 5, 1, "0, 3010 ,1641"},
      {"the rule starts at its line",
       "RunWait \"C:\\e5.exe\"\r\nSuccessCodes 0\r\nRunWait \"C:\\e0.exe\"\r\nRunWait \"C:\\e5.exe\"\r\nRun b.exe",
       {"StartAndWait(C:\\e5.exe,)", "StartAndWait(C:\\e0.exe,)", "StartAndWait(C:\\e5.exe,)"}, 4, 5, 2, "0"},
      {"the next rule replaces it",
       "SuccessCodes 0\r\nRunWait \"C:\\e0.exe\"\r\nSuccessCodes 5\r\nRunWait \"C:\\e5.exe\"\r\nRunWait \"C:\\e0.exe\"",
       {"StartAndWait(C:\\e0.exe,)", "StartAndWait(C:\\e5.exe,)", "StartAndWait(C:\\e0.exe,)"}, 5, 0, 3, "5"},
      {"all ends the rule",
       "SuccessCodes 0\r\nSuccessCodes ALL\r\nRunWait \"C:\\e5.exe\"\r\nRun b.exe",
       {"StartAndWait(C:\\e5.exe,)", "WinExec(b.exe,1)"}, 0},
      {"a hexadecimal code and range",
       "SuccessCodes 0x0-0x7, 0xC0000005\r\nRunWait \"C:\\crash.exe\"\r\nRunWait \"C:\\e5.exe\"\r\nRunWait \"C:\\e4294967295.exe\"",
       {"StartAndWait(C:\\crash.exe,)", "StartAndWait(C:\\e5.exe,)", "StartAndWait(C:\\e4294967295.exe,)"},
       4, 4294967295u, 1, "0x0-0x7, 0xC0000005"},
      {"Run lines wait for nothing and are not judged",
       "SuccessCodes 0\r\nRun C:\\e5.exe\r\nRun b.exe", {"WinExec(C:\\e5.exe,1)", "WinExec(b.exe,1)"}, 0},
      {"a rule-like comment is no rule", "SuccessCodes\t0\r\nRunWait \"C:\\e5.exe\"\r\nRun b.exe",
       {"StartAndWait(C:\\e5.exe,)", "WinExec(b.exe,1)"}, 0},
  };
  system.endings["C:\\e3010.exe"] = {true, 0, 3010, 0};
  system.endings["C:\\e5.exe"] = {true, 0, 5, 0};
  system.endings["C:\\crash.exe"] = {true, 0, 0xC0000005, 0};
  system.endings["C:\\e4294967295.exe"] = {true, 0, 4294967295u, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    system.calls.clear();
    system.files[kScript] = c.script;
    RunStop stop;
    const RunOutcome outcome = RunScript(kScript, system, codePage, nullptr, &stop);
    EXPECT_EQ(system.calls, c.calls);
    if (c.stoppedAt == 0) {
      EXPECT_EQ(outcome, RunOutcome::Completed);
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::Stopped);
    EXPECT_EQ(stop.line, c.stoppedAt);
    EXPECT_EQ(stop.exitCode, std::optional<std::uint32_t>(c.code));
    EXPECT_EQ(stop.ruleLine, c.ruleLine);
    EXPECT_EQ(stop.list, c.list);
  }
  system.calls.clear();
  system.files[kScript] = "SuccessCodes 0\r\nRunWait \"C:\\e5.exe\" /x\r\n";
  RunStop stop;
  RunScript(kScript, system, codePage, nullptr, &stop);
  EXPECT_EQ(stop.program, "C:\\e5.exe");
}

// An exit code Windows could not tell is never taken for 0: it stops the run
// under any list but all.
TEST_F(RunScriptTest, AnUnknownExitCodeCountsOnlyUnderAll) {
  system.endings["C:\\unknown.exe"] = {true, 0, 0, 0, false, 5};
  const struct {
    const char* list;
    RunOutcome outcome;
  } cases[] = {{"0", RunOutcome::Stopped}, {"0-4294967295", RunOutcome::Stopped}, {"all", RunOutcome::Completed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    system.files[kScript] = std::string("SuccessCodes ") + c.list + "\r\nRunWait \"C:\\unknown.exe\"\r\nRun b.exe\r\n";
    RunStop stop;
    EXPECT_EQ(RunScript(kScript, system, codePage, nullptr, &stop), c.outcome);
    if (c.outcome == RunOutcome::Stopped) {
      EXPECT_EQ(stop.exitCode, std::nullopt);
    }
  }
}

// A program that cannot be started under a rule fails the run as it always
// did: the start's error, not a stop by the rule.
TEST_F(RunScriptTest, AStartThatFailsUnderARuleIsStillAnExecError) {
  system.files[kScript] = "SuccessCodes 0-7\r\nRunWait \"C:\\missing.exe\"\r\nRun b.exe\r\n";
  system.failingPrograms["C:\\missing.exe"] = 2;
  try {
    Run();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Exec Error 2");
  }
  EXPECT_EQ(system.calls, Calls{"StartAndWait(C:\\missing.exe,)"});
}

// A malformed rule anywhere fails the run before its first line: nothing
// is started, and the error names the line and what is wrong.
TEST_F(RunScriptTest, AMalformedSuccessCodesLineRunsNothing) {
  const struct {
    const char* line;
    const char* what;
  } cases[] = {
      {"SuccessCodes", "「SuccessCodes」の後ろに半角スペースと"},
      {"SuccessCodes ", "「SuccessCodes」の後ろに半角スペースと"},
      {"SuccessCodes 7-0", "範囲「7-0」"},
      {"SuccessCodes 0-x", "「0-x」は終了コードとして読めません"},
      {"SuccessCodes 4294967296", "「4294967296」は大きすぎます"},
      {"SuccessCodes 0,,1", "終了コードのない項目があります"},
      {"SuccessCodes -1", "4294967295 と書いてください"},
      {"successcodes 0 7", "「0 7」"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    system.calls.clear();
    system.files[kScript] = "Run a.exe\r\nRunWait \"C:\\b.exe\"\r\nWindowsShutdown\r\n" + std::string(c.line);
    try {
      Run();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("ﾌｧｲﾙ C:\\Scripts\\night.pns の 4 行目の SuccessCodes が正しくありません。", 0), 0u)
          << message;
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
    }
    EXPECT_TRUE(system.calls.empty());
  }
}

TEST_F(RunScriptTest, NoFileRunsNothing) {
  EXPECT_EQ(Run(), RunOutcome::NoScript);
  EXPECT_EQ(system.reads, 0);
  EXPECT_TRUE(system.calls.empty());
}

TEST_F(RunScriptTest, FileOpenErrorPropagates) {
  system.files[kScript] = "Run a.exe";
  system.readFails = true;
  try {
    Run();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), FormatMessage1(texts::kFileOpenError, kScript));
  }
  EXPECT_TRUE(system.calls.empty());
}

// A script saved as UTF-8 or UTF-16 runs as its Shift-JIS text would, up
// to a line that the code page cannot hold: that line and the ones after
// it do not run, and the run fails naming it.
TEST_F(RunScriptTest, ScriptsWithASignatureRunAsTheirCodePageText) {
  const struct {
    const char* name;
    std::string script;
    Calls calls;
    const char* error;  // the line's number in the error, or nothing
  } cases[] = {
      {"UTF-8", "\xEF\xBB\xBFRunWait \"C:\\\xE8\xA1\xA8\\\xE3\x82\xBD.exe\" /\xEF\xBD\xB1\nRun b",
       {"StartAndWait(C:\\表\\ソ.exe, /ｱ)", "WinExec(b,1)"}, nullptr},
      {"UTF-16 LE", "\xFF\xFE" "R\0u\0n\0 \0\x68\x88\xBD\x30\r\0R\0u\0n\0 \0b\0"s,
       {"WinExec(表ソ,1)", "WinExec(b,1)"}, nullptr},
      {"UTF-16 BE", "\xFE\xFF" "\0R\0u\0n\0 \0a\0\0\0R"s, {"WinExec(a,1)"}, nullptr},
      {"a yen sign on line 2", "\xEF\xBB\xBFRun a\r\nRun C:\\a\xC2\xA5" "b.exe\r\nRun c",
       {"WinExec(a,1)"}, "2"},
      {"a broken sequence on line 1", "\xEF\xBB\xBFRun a\xE3\r\nRun b", {}, "1"},
      {"an odd last byte on line 3", "\xFF\xFE" "a\0\n\0\r\0R"s, {}, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    system.calls.clear();
    system.files[kScript] = c.script;
    try {
      EXPECT_EQ(Run(), RunOutcome::Completed);
      EXPECT_EQ(c.error, nullptr) << "no error";
    } catch (const Exception& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()), "ﾌｧｲﾙ C:\\Scripts\\night.pns の " + std::string(c.error) +
                                           " 行目に使えない文字があります");
    }
    EXPECT_EQ(system.calls, c.calls);
  }
}

// A script's path may hold "%d": only the format's own is the line number.
TEST(UnusableCharacterMessage, NumberGoesInTheFormatNotThePath) {
  EXPECT_EQ(UnusableCharacterMessage("C:\\%d%s.pns", 12), "ﾌｧｲﾙ C:\\%d%s.pns の 12 行目に使えない文字があります");
}

TEST(ExecErrorMessage, SignedDecimal) {
  EXPECT_EQ(ExecErrorMessage(2), "Exec Error 2");
  EXPECT_EQ(ExecErrorMessage(-5), "Exec Error -5");
  EXPECT_EQ(ExecErrorMessage(INT32_MAX), "Exec Error 2147483647");
}

}  // namespace
}  // namespace pns
