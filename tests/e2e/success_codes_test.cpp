// SuccessCodes lines under Wine: which exit codes of a waited program let
// the run go on, the stop (exit code 3, no window on the desktop the user
// sees), a malformed rule that runs nothing, and the record of a stop. The
// waited program is cmd /c exit N; the probe after it tells whether the run
// went on. The event log entries and /check are in their own tests' tables.
#include <gtest/gtest.h>

#include "driver.h"

namespace e2e {
namespace {

constexpr char kCmd[] = "C:\\windows\\system32\\cmd.exe";
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr size_t kStampSize = sizeof "2026-12-13 02:00:00 " - 1;

class SuccessCodesTest : public ::testing::Test {
 protected:
  TempDir dir{"success codes"};
  const std::string log = dir / "probe.log";

  // %e N: a RunWait line of cmd /c exit N; %p: a RunWait line of the probe.
  std::string Script(std::string text) {
    for (size_t at; (at = text.find("%e")) != std::string::npos;) {
      text.replace(at, 2, std::string("RunWait \"") + kCmd + "\" /c exit");
    }
    for (size_t at; (at = text.find("%p")) != std::string::npos;) {
      text.replace(at, 2, "RunWait \"" + ProbeExe() + "\"");
    }
    WriteBytes(dir / "night.pns", text);
    return dir / "night.pns";
  }
};

struct RunCase {
  const char* name;
  const char* script;
  DWORD exitCode;
  size_t probesRan;
};

// Each script runs to its end or stops, with no box and no editor either way.
TEST_F(SuccessCodesTest, ARunGoesOnOrStopsByItsRule) {
  const RunCase cases[] = {
      {"no rule: as before", "%e 5\r\n%p a\r\n", 0, 1},
      {"in the list", "SuccessCodes 0-7\r\n%e 5\r\n%p a\r\n", 0, 1},
      {"outside it", "SuccessCodes 0\r\n%e 5\r\n%p never\r\n%p never\r\n", 3, 0},
      {"a list", "SuccessCodes 0, 3010, 1641\r\n%e 3010\r\n%e 1641\r\n%p a\r\n%e 1\r\n%p never\r\n", 3, 1},
      {"a hexadecimal range", "SuccessCodes 0x0-0x7\r\n%e 7\r\n%p a\r\n%e 8\r\n%p never\r\n", 3, 1},
      {"all ends the rule", "SuccessCodes 0\r\nSuccessCodes all\r\n%e 9\r\n%p a\r\n", 0, 1},
      {"lower case", "successcodes 0\r\n%e 1\r\n%p never\r\n", 3, 0},
      {"the rule starts at its line", "%e 5\r\nSuccessCodes 0\r\n%p a\r\n%e 5\r\n%p never\r\n", 3, 1},
      // cmd's exit -1 is the code 4294967295, as the list must write it.
      {"the largest code", "SuccessCodes 0, 4294967295\r\n%e -1\r\n%p a\r\n", 0, 1},
      {"a rule made a comment by a tab", "SuccessCodes\t0\r\n%e 5\r\n%p a\r\n", 0, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(log.c_str());
    const std::string script = Script(c.script);
    Pnscript app(" \"" + script + "\"", log);
    const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
    ASSERT_TRUE(ending.ended) << "the run did not end";
    EXPECT_EQ(ending.exitCode, c.exitCode);
    EXPECT_FALSE(ending.windowSeen) << "a box or the editor";
    EXPECT_EQ(ReadProbeLog(log).size(), c.probesRan);
  }
}

// A malformed rule anywhere: the run fails before its first line, as a run
// fails (the error box naming the line, then the editor, exit code 1).
TEST_F(SuccessCodesTest, AMalformedRuleRunsNothing) {
  const char* const malformed[] = {"SuccessCodes", "SuccessCodes 7-0", "SuccessCodes 0-x",
                                   "SuccessCodes 4294967296", "SuccessCodes 0,,1"};
  for (const char* line : malformed) {
    SCOPED_TRACE(line);
    DeleteFileA(log.c_str());
    const std::string script = Script(std::string("%p first\r\n%e 0\r\n") + line + "\r\n%p last\r\n");
    Pnscript app(" \"" + script + "\"", log);
    const HWND box = WaitRunErrorBox(app);
    ASSERT_NE(box, nullptr);
    const std::string text = MessageText(box);
    EXPECT_EQ(text.rfind("ﾌｧｲﾙ " + script + " の 3 行目の SuccessCodes が正しくありません。", 0), 0u)
        << text;
    EXPECT_NE(text.find("スクリプトの行は 1 つも実行していません."), std::string::npos) << text;
    ExpectEditorAfterStoppedRun(app, box, log, 0);
  }
}

// The record of a stopped run: the waited line, its end, the stop with the
// program, the code and the rule, and the end with exit code 3.
TEST_F(SuccessCodesTest, TheRecordSaysWhereAndWhyTheRunStopped) {
  const std::string record = dir / "night.log";
  const std::string script = Script("REM backup, then shut down\r\nSuccessCodes 0-7\r\n%e 16\r\n%p never\r\n");
  Pnscript app(" /log \"" + record + "\" \"" + script + "\"", log);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 3u);

  const std::string bytes = ReadBytes(record);
  ASSERT_EQ(bytes.compare(0, 3, kBom), 0);
  std::vector<std::string> lines;
  for (size_t start = 3, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start + kStampSize, end - start - kStampSize));
  }
  ASSERT_EQ(lines.size(), 5u) << bytes;
  EXPECT_EQ(lines[1], u8"3行目: RunWait \"" + std::string(kCmd) + "\" /c exit 16");
  EXPECT_EQ(lines[2].rfind(u8"3行目: 終わりました（終了コード 16、", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], u8"3行目: " + std::string(kCmd) +
                          u8" の終了コード 16 は、成功とみなす終了コード（2行目の SuccessCodes 0-7）にないため、"
                          u8"実行を止めました。残りの行は実行していません。");
  EXPECT_EQ(lines[4], u8"終了: 3行目で止めました（待っていたプログラムの終了コードが、成功とみなすものではありません）。"
                      u8"終了コード 3");
}

}  // namespace
}  // namespace e2e
