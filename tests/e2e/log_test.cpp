// pnscript.exe /log LOGFILE SCRIPT under Wine: the record on disk, read as
// UTF-8 bytes and compared with UTF-8 literals (never through this
// program's code page, so the test holds in any locale): what a run
// writes, a second run appended, two runs at once, a record that cannot be
// written, and a run killed in the middle.
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include "driver.h"

namespace e2e {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr size_t kStampSize = sizeof "2026-12-13 02:00:00 " - 1;
constexpr char kCmd[] = "C:\\windows\\system32\\cmd.exe";

// The record's lines without their time; each must begin with one and end
// with CR LF, and the file with the one signature.
std::vector<std::string> RecordLines(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  std::vector<std::string> lines;
  EXPECT_EQ(bytes.compare(0, 3, kBom), 0) << "UTF-8 with its signature";
  EXPECT_EQ(bytes.find(kBom, 3), std::string::npos) << "one signature";
  size_t start = 3;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = bytes.substr(start, end - start);
    // 2026-12-13 02:00:00: digits and separators where they belong.
    bool stamped = line.size() > kStampSize;
    for (size_t i = 0; stamped && i < kStampSize; ++i) {
      const char c = line[i];
      stamped = i == 4 || i == 7 ? c == '-' : i == 13 || i == 16 ? c == ':' : i == 10 || i == 19 ? c == ' ' : (c >= '0' && c <= '9');
    }
    EXPECT_TRUE(stamped) << line;
    if (stamped) lines.push_back(line.substr(kStampSize));
  }
  EXPECT_EQ(start, bytes.size()) << "the last line ends with CR LF";
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Ends the programs that process started and left running.
void EndChildren(DWORD pid) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID != pid) continue;
    if (const HANDLE child = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
      TerminateProcess(child, 1);
      WaitForSingleObject(child, 5000);
      CloseHandle(child);
    }
  }
  CloseHandle(snapshot);
}

class LogTest : public ::testing::Test {
 protected:
  TempDir dir{"log"};  // a space in the name on purpose
  const std::string record = dir / "night.log";
  const std::string probeLog = dir / "probe.log";
  const std::string probe = ProbeExe();

  std::string Script(const std::string& text, const std::string& name = "night.pns") {
    WriteBytes(dir / name, text);
    return dir / name;
  }
  // Runs to the end; the exit code.
  DWORD Run(const std::string& logFile, const std::string& script) {
    Pnscript app(" /log \"" + logFile + "\" \"" + script + "\"", probeLog);
    DWORD code = 999;
    EXPECT_TRUE(app.WaitExit(kRunTimeoutMs, &code)) << "the run did not end";
    return code;
  }
};

// RunWait does not look at the exit code, so the record is where 37 shows,
// against its line; a slip the run passes over is listed before the run.
TEST_F(LogTest, RecordsWhatTheRunDidLineByLine) {
  const std::string script = Script(std::string("REM night\r\nRunWiat \"x.exe\"\r\nRunWait \"") + kCmd +
                                    "\" /c exit 37\r\nRun \"" + probe + "\" by-run\r\n");
  EXPECT_EQ(Run(record, script), 0u) << "the exit code is the run's own";

  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_TRUE(StartsWith(lines[0], u8"スクリプト " + script + u8" を実行します（アカウント: ")) << lines[0];
  EXPECT_TRUE(EndsWith(lines[0], u8"、デスクトップは見える状態）。")) << lines[0];
  EXPECT_EQ(lines[1], u8"2行目は実行されず、コメントとして読み飛ばされます: 「RunWiat」は「RunWait」の書き間違いではありませんか。");
  EXPECT_EQ(lines[2], u8"3行目: RunWait \"" + std::string(kCmd) + "\" /c exit 37");
  EXPECT_TRUE(StartsWith(lines[3], u8"3行目: 終わりました（終了コード 37、")) << lines[3];
  EXPECT_TRUE(EndsWith(lines[3], u8" 秒）。")) << lines[3];
  EXPECT_EQ(lines[4], u8"4行目: Run \"" + probe + "\" by-run");
  EXPECT_EQ(lines[5], u8"4行目: 起動しました（終わるのは待ちません）。");
  EXPECT_EQ(lines[6], u8"終了: すべての行を実行しました。終了コード 0");
  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(probeLog).size() == 1; }, 10000));
}

// A failed start: the box's text, the line it stopped at and the exit code
// 1, on disk while the box waits to be answered.
TEST_F(LogTest, RecordsWhereARunStopped) {
  const std::string script = Script("RunWait \"" + dir / "missing.exe" + "\"\r\nRun \"" + probe + "\"\r\n");
  Pnscript app(" /log \"" + record + "\" \"" + script + "\"", probeLog);
  ASSERT_NE(app.WaitWindow("#32770"), nullptr) << "no error box";
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], u8"1行目: RunWait \"" + dir / "missing.exe" + "\"");
  EXPECT_EQ(lines[2], u8"1行目: 起動できませんでした: Exec Error 2.");
  EXPECT_EQ(lines[3], u8"終了: 1行目で止まりました: Exec Error 2. 終了コード 1");
  app.End();
  EXPECT_FALSE(Exists(probeLog)) << "the line after it ran";
}

// Never truncated: a second run appends after the first, which stays as it
// was, under the one signature.
TEST_F(LogTest, ASecondRunAppends) {
  const std::string script = Script("RunWait \"" + probe + "\" one\r\n");
  EXPECT_EQ(Run(record, script), 0u);
  const std::string first = ReadBytes(record);
  EXPECT_EQ(Run(record, script), 0u);
  const std::string both = ReadBytes(record);
  EXPECT_EQ(both.compare(0, first.size(), first), 0);
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], lines[0]);
  EXPECT_EQ(lines[7], u8"終了: すべての行を実行しました。終了コード 0");
}

// Two runs writing one record at once: every line of both, none torn. Each
// Run line names a program that is not there, so its two lines come fast
// (a relative name: no drive that the test did not make is reached).
TEST_F(LogTest, TwoRunsAtOnceKeepAllTheirLines) {
  constexpr int kLines = 150;
  std::string a, b;
  for (int i = 0; i < kLines; ++i) {
    a += "Run pns-nowhere\\a" + std::to_string(i) + ".exe\r\n";
    b += "Run pns-nowhere\\b" + std::to_string(i) + ".exe\r\n";
  }
  const std::string scriptA = Script(a, "a.pns");
  const std::string scriptB = Script(b, "b.pns");
  {
    Pnscript runA(" /log \"" + record + "\" \"" + scriptA + "\"");
    Pnscript runB(" /log \"" + record + "\" \"" + scriptB + "\"");
    DWORD code = 999;
    EXPECT_TRUE(runA.WaitExit(kRunTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(runB.WaitExit(kRunTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
  }
  const std::vector<std::string> lines = RecordLines(record);
  EXPECT_EQ(lines.size(), 2u * (2 * kLines + 2));
  // Each run's commands in order, each followed by its outcome somewhere
  // after it.
  for (const char* run : {"a", "b"}) {
    SCOPED_TRACE(run);
    int next = 0, outcomes = 0;
    for (const std::string& line : lines) {
      const std::string carried = std::to_string(next + 1) + u8"行目: Run pns-nowhere\\" + run +
                                  std::to_string(next) + ".exe";
      if (line == carried) ++next;
    }
    for (const std::string& line : lines) {
      if (line.find(u8"起動できませんでした: Exec Error ") != std::string::npos) ++outcomes;
    }
    EXPECT_EQ(next, kLines);
    EXPECT_EQ(outcomes, 2 * kLines);
  }
  // Both ends, both starts.
  int starts = 0, ends = 0;
  for (const std::string& line : lines) {
    starts += StartsWith(line, u8"スクリプト ");
    ends += line == u8"終了: すべての行を実行しました。終了コード 0";
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 2);
}

// A record in a folder that does not exist: the run goes on exactly as
// without /log, with its own exit code, and shows nothing.
TEST_F(LogTest, ARecordThatCannotBeWrittenDoesNotStopTheRun) {
  const std::string missing = dir / "no such folder\\night.log";
  const std::string script = Script("RunWait \"" + probe + "\" one\r\nRun \"" + probe + "\" two\r\n");
  Pnscript app(" /log \"" + missing + "\" \"" + script + "\"", probeLog);
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0u);
  EXPECT_FALSE(ending.windowSeen) << "never a box";
  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(probeLog).size() == 2; }, 10000));
  EXPECT_FALSE(Exists(missing));
}

// Killed while a RunWait program runs: on disk, every line up to that
// command, and nothing after it.
TEST_F(LogTest, AKilledRunLeavesEveryLineUpToItsCommand) {
  const std::string script = Script("Run \"" + probe + "\" first\r\nRunWait \"" + probe +
                                    "\" --sleep=30000\r\nRun \"" + probe + "\" never\r\n");
  Pnscript app(" /log \"" + record + "\" \"" + script + "\"", probeLog);
  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(probeLog).size() == 1; }, 10000));
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string bytes = ReadBytes(record);
        return bytes.find(u8"2行目: RunWait") != std::string::npos;
      },
      10000));
  TerminateProcess(app.Process(), 9);
  app.WaitExit(5000);
  EndChildren(app.Pid());
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], u8"1行目: Run \"" + probe + "\" first");
  EXPECT_EQ(lines[2], u8"1行目: 起動しました（終わるのは待ちません）。");
  EXPECT_EQ(lines[3], u8"2行目: RunWait \"" + probe + "\" --sleep=30000");
}

// Windows ends the session during a RunWait: the tool ends at once, and
// the record says why.
TEST_F(LogTest, TheEndOfTheSessionIsRecorded) {
  const std::string script = Script("RunWait \"" + probe + "\" --sleep=30000\r\n");
  Pnscript app(" /log \"" + record + "\" \"" + script + "\"", probeLog);
  const HWND window = app.WaitWindow(kAppWindowClass);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(app.WaitChildStarted("probe.exe"));
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
  DWORD code = 999;
  EXPECT_TRUE(app.WaitExit(10000, &code));
  EndChildren(app.Pid());
  EXPECT_EQ(code, 0u);
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], u8"終了: Windows がセッションを終えたため、ここで終わりました。終了コード 0");
}

// /log without its file or its script, or beside /check, and a switch
// that is almost right: the usage, nothing run, nothing written, exit code
// 2.
TEST_F(LogTest, ACommandLineThatFitsNoUsageRunsNothing) {
  const std::string script = Script("Run \"" + probe + "\"\r\n");
  const std::string tails[] = {
      " /log",
      " /log \"" + record + "\"",
      " /check /log \"" + record + "\" \"" + script + "\"",
      " /log \"" + record + "\" /check \"" + script + "\"",
      " -check \"" + script + "\"",
      " /check:\"" + script + "\"",
      " /CHECK\"" + script + "\"",
  };
  for (const std::string& tail : tails) {
    SCOPED_TRACE(tail);
    const HANDLE output = OpenOutputFile(dir / "usage.txt");
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    Launch launch;
    launch.tail = tail;
    launch.probeLog = probeLog;
    launch.output = output;
    {
      Pnscript app(launch);
      const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
      EXPECT_TRUE(ending.ended);
      EXPECT_EQ(ending.exitCode, 2u);
      EXPECT_FALSE(ending.windowSeen);
    }
    CloseHandle(output);
    // The usage, which names every switch.
    const std::string usage = ReadBytes(dir / "usage.txt");
    for (const char* word : {"/log", "/check", "/?"}) EXPECT_NE(usage.find(word), std::string::npos) << word;
    EXPECT_FALSE(Exists(record));
  }
  Sleep(200);
  EXPECT_FALSE(Exists(probeLog));
}

}  // namespace
}  // namespace e2e
