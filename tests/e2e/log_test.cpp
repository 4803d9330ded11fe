// pnscript.exe /log LOGFILE SCRIPT under Wine: the record on disk, read as
// UTF-8 bytes and compared with UTF-8 literals (never through this
// program's code page, so the test holds in any locale): what a run
// writes, a second run appended, two runs at once, a record that cannot be
// written, and a run killed in the middle; what /log never writes into (the
// script, a file that is no record, a device), a program of the script
// writing the record too, a record held by another program, a line cut
// short, and text in the code page the run was given.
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
  EXPECT_TRUE(EndsWith(lines[0], u8"、画面を表示できる実行）。")) << lines[0];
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

// A Run that does not start is recorded with the system's error, and the
// run goes on: a command line longer than Windows takes (32,766
// characters), a DLL, which is no program.
TEST_F(LogTest, ARunThatCannotStartIsRecordedAsNotStarted) {
  const std::string tooLong = "Run \"" + probe + "\" " + std::string(40000, 'x');
  const std::string dll = "Run \"C:\\Windows\\System32\\kernel32.dll\"";
  const std::string script = Script(tooLong + "\r\n" + dll + "\r\nRun \"" + probe + "\" after\r\n");
  EXPECT_EQ(Run(record, script), 0u);
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], u8"1行目: " + tooLong);
  EXPECT_EQ(lines[2], u8"1行目: 起動できませんでした: Exec Error 206. 次の行へ進みます。");
  EXPECT_EQ(lines[3], u8"2行目: " + dll);
  EXPECT_TRUE(StartsWith(lines[4], u8"2行目: 起動できませんでした: Exec Error ")) << lines[4];
  EXPECT_EQ(lines[6], u8"3行目: 起動しました（終わるのは待ちません）。");
  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(probeLog).size() == 1; }, 10000));
  Sleep(300);
  const std::vector<ProbeRun> runs = ReadProbeLog(probeLog);
  ASSERT_EQ(runs.size(), 1u) << "the long line started";
  EXPECT_EQ(runs[0].args, std::vector<std::string>{"after"});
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

// The record named as the script itself, by any name, or the script and
// the record swapped (a typo in a task's arguments): refused before any
// line runs, nothing written into either, exit code 2, and why, where the
// usage goes.
TEST_F(LogTest, NeverWritesIntoTheScript) {
  const std::string text = "RunWait \"" + probe + "\" ran\r\nWindowsShutdown\r\n";
  const std::string script = Script(text);
  // A record from an earlier night.
  const std::string old = dir / "old.log";
  const std::string oldScript = Script("Run \"" + probe + "\" old\r\n", "old.pns");
  ASSERT_EQ(Run(old, oldScript), 0u);
  ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(probeLog).size() == 1; }, 10000));
  DeleteFileA(probeLog.c_str());
  const std::string oldRecord = ReadBytes(old);
  const std::string link = dir / "link.pns";
  const bool linked = CreateHardLinkA(link.c_str(), script.c_str(), nullptr) != FALSE;

  const std::string isScript = "は、実行するスクリプトそのものです。";
  const std::string isRecord = "は、/log で書かれた実行の記録です。";
  const struct {
    const char* name;
    std::string tail;
    std::string reason;
  } cases[] = {
      {"the same name", " /log \"" + script + "\" \"" + script + "\"", "記録ファイル " + script + " " + isScript},
      {"another spelling", " /LOG \"" + dir.Path() + "\\.\\NIGHT.PNS\" \"" + script + "\"", isScript},
      {"a hard link", linked ? " /log \"" + link + "\" \"" + script + "\"" : "", isScript},
      {"swapped", " /log \"" + script + "\" \"" + old + "\"", "スクリプト " + old + " " + isRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tail.empty()) continue;  // no hard links on this file system
    Launch launch;
    launch.tail = c.tail;
    launch.probeLog = probeLog;
    const OutputRun run = RunToOutput(launch, dir / "usage.txt");
    EXPECT_EQ(run.code, 2u);
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/log"), std::string::npos) << "the usage follows";
    EXPECT_EQ(ReadBytes(script), text) << "the script was written into";
    EXPECT_EQ(ReadBytes(old), oldRecord) << "the record was written into";
  }
  Sleep(200);
  EXPECT_FALSE(Exists(probeLog)) << "a line ran";
}

// A file that is no record (another program's log, UTF-16, Shift-JIS
// text, a record saved back by Notepad without its signature, a program):
// never written into; the run goes on as without /log.
TEST_F(LogTest, LeavesAFileThatIsNoRecordAsItIs) {
  const std::string script = Script("RunWait \"" + probe + "\" one\r\nRun \"" + probe + "\" two\r\n");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a robocopy log", "\r\n-------------------------------------------------------------------------------\r\n"
                         "   ROBOCOPY     ::     Robust File Copy for Windows\r\n"},
      {"UTF-16", std::string("\xFF\xFE" "R\0" "E\0" "M\0" "\r\0\n\0", 12)},
      {"Shift-JIS text", "バックアップの記録\r\n"},
      {"a record saved back without its signature",
       "2026-12-13 02:00:00 スクリプト C:\\s\\night.pns を実行します\r\n"},
      {"a cut line and no signature", "2026-12-13 02:00"},
      {"a program", std::string("MZ\x90\0\x03\0\0\0\x04\0", 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(record, c.bytes);
    DeleteFileA(probeLog.c_str());
    Pnscript app(" /log \"" + record + "\" \"" + script + "\"", probeLog);
    const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 0u);
    EXPECT_FALSE(ending.windowSeen) << "never a box";
    EXPECT_TRUE(WaitFor([&] { return ReadProbeLog(probeLog).size() == 2; }, 10000));
    EXPECT_EQ(ReadBytes(record), c.bytes);
  }
}

// A program that the script waits for appends its own lines to the same
// file, opening it without letting others write meanwhile, as a backup
// tool opens its log: the record is open only while a line is written, so
// the program gets the file, and the record goes on after it.
TEST_F(LogTest, AProgramOfTheScriptWritesTheRecordToo) {
  const std::string script = Script("RunWait \"" + probe + "\" --share-read one\r\nRunWait \"" + probe +
                                    "\" --share-read two\r\n");
  {
    // The probes' log is the record.
    Pnscript app(" /log \"" + record + "\" \"" + script + "\"", record);
    DWORD code = 999;
    EXPECT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
  }
  const std::string bytes = ReadBytes(record);
  // The probe's lines begin with its clock, not a time: set them apart.
  std::vector<std::string> tool, programs;
  size_t start = 3;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = bytes.substr(start, end - start);
    (line.find(" [") != std::string::npos && line.find("--share-read") != std::string::npos &&
             line.find(u8"行目") == std::string::npos
         ? programs
         : tool)
        .push_back(line);
  }
  EXPECT_EQ(start, bytes.size());
  ASSERT_EQ(programs.size(), 2u) << bytes;
  EXPECT_NE(programs[0].find("one"), std::string::npos);
  EXPECT_NE(programs[1].find("two"), std::string::npos);
  ASSERT_EQ(tool.size(), 6u) << bytes;
  // The program ended well: it could open the file.
  EXPECT_NE(tool[2].find(u8"1行目: 終わりました（終了コード 0、"), std::string::npos) << tool[2];
  EXPECT_NE(tool[4].find(u8"2行目: 終わりました（終了コード 0、"), std::string::npos) << tool[4];
  EXPECT_NE(tool[5].find(u8"終了: すべての行を実行しました。終了コード 0"), std::string::npos);
  // In order: each program's line between its command and its end.
  const size_t first = bytes.find(programs[0]);
  EXPECT_LT(bytes.find(u8"1行目: RunWait"), first);
  EXPECT_LT(first, bytes.find(u8"1行目: 終わりました"));
}

// Another program holds the record (the writers' lock byte, or every byte)
// for the whole run: the run waits once, then goes on without the record,
// never once per line; nothing is written.
TEST_F(LogTest, AHeldRecordCostsOneWaitPerRun) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "RunWait \"" + probe + "\" " + std::to_string(i) + "\r\n";
  const std::string script = Script(text);
  const std::string earlier = std::string(kBom) + u8"2026-12-13 02:00:00 終了: すべての行を実行しました。終了コード 0\r\n";
  // Seconds for the run, with the record held as said (nothing held: 0).
  const auto timedRun = [&](int held) {
    WriteBytes(record, earlier);
    DeleteFileA(probeLog.c_str());
    HeldFile holder(record, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_TRUE(holder.Held());
    if (held == 1) {
      EXPECT_TRUE(holder.LockByte(0x7FFFFFFF00000000ULL));
    } else if (held == 2) {
      EXPECT_TRUE(holder.LockAll());
    }
    if (held == 0) holder.Release();
    const ULONGLONG began = GetTickCount64();
    {
      Pnscript app(" /log \"" + record + "\" \"" + script + "\"", probeLog);
      DWORD code = 999;
      EXPECT_TRUE(app.WaitExit(4 * kRunTimeoutMs, &code)) << "the run did not end";
      EXPECT_EQ(code, 0u);
    }
    const double seconds = (GetTickCount64() - began) / 1000.0;
    EXPECT_EQ(ReadProbeLog(probeLog).size(), 10u);
    holder.Release();
    if (held != 0) {
      EXPECT_EQ(ReadBytes(record), earlier) << "written while held";
    }
    return seconds;
  };
  const double free = timedRun(0);
  for (const int held : {1, 2}) {
    SCOPED_TRACE(held == 1 ? "the lock byte" : "every byte");
    const double seconds = timedRun(held);
    std::printf("10 RunWait lines: %.1f s with the record held, %.1f s free\n", seconds, free);
    EXPECT_GE(seconds, 9.5) << "the run waited for the record first";
    // Before: 10 s for each of the 22 lines the record would have had.
    EXPECT_LT(seconds - free, 20.0) << "one wait of 10 s per run, not per line";
  }
}

// A line that a full disk cut short: the next run's first line starts on a
// line of its own.
TEST_F(LogTest, ALineCutShortGetsItsLineEndFirst) {
  const std::string cut = std::string(kBom) + u8"2026-12-13 02:00:00 スクリプト Z:\\s\\nig";
  WriteBytes(record, cut);
  const std::string script = Script("Run \"" + probe + "\" one\r\n");
  EXPECT_EQ(Run(record, script), 0u);
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], u8"スクリプト Z:\\s\\nig");
  EXPECT_TRUE(StartsWith(lines[1], u8"スクリプト " + script)) << lines[1];
  EXPECT_EQ(lines[4], u8"終了: すべての行を実行しました。終了コード 0");
}

// A disk that fills while a line is written cuts it short; once there is
// room again, the next line starts on a line of its own, never glued to
// the cut one.
TEST_F(LogTest, AFullDiskNeverGluesTwoLines) {
  if (!Exists(TinyFs() + "\\mounted")) GTEST_SKIP() << kNoSmallDisk;
  TempDir folder("log", TinyFs());
  const std::string onDisk = folder / "night.log";
  // An earlier night's record that leaves 30 bytes of its last block free:
  // the disk, filled, takes 30 bytes of the next line and no more.
  constexpr size_t kSize = 4096 - 30;
  const std::string line = u8"2026-12-13 02:00:00 終了: すべての行を実行しました。終了コード 0\r\n";
  const std::string stamp = "2026-12-13 02:00:00 ";
  std::string earlier = kBom;
  while (earlier.size() + line.size() + stamp.size() + 3 <= kSize) earlier += line;
  earlier += stamp + std::string(kSize - earlier.size() - stamp.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(earlier.size(), kSize);
  WriteBytes(onDisk, earlier);
  ASSERT_NO_FATAL_FAILURE(FillDisk(folder.Path(), 0));
  // The first command makes room again.
  const std::string script = Script("RunWait \"" + std::string(kCmd) + "\" /c del \"" + folder / "filler" +
                                    "\"\r\nRun \"" + probe + "\" one\r\n");
  EXPECT_EQ(Run(onDisk, script), 0u);
  const std::string bytes = ReadBytes(onDisk);
  ASSERT_EQ(bytes.compare(0, earlier.size(), earlier), 0) << "the earlier lines changed";
  const std::vector<std::string> lines = RecordLines(onDisk);
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> last(lines.end() - 5, lines.end());
  EXPECT_TRUE(StartsWith(last[0], u8"スクリ")) << "the start line, cut: " << last[0];
  EXPECT_LE(last[0].size(), 30u - 20) << "no more than the room left";
  EXPECT_TRUE(StartsWith(last[1], u8"1行目: 終わりました（終了コード 0、")) << last[1];
  EXPECT_EQ(last[2], u8"2行目: Run \"" + probe + "\" one");
  EXPECT_EQ(last[3], u8"2行目: 起動しました（終わるのは待ちません）。");
  EXPECT_EQ(last[4], u8"終了: すべての行を実行しました。終了コード 0");
}

// NUL, a console, a port, a pipe: nothing to keep; the run goes on as
// without /log.
TEST_F(LogTest, NoRecordForWhatIsNoDiskFile) {
  const std::string script = Script("RunWait \"" + probe + "\" one\r\n");
  for (const char* device : {"NUL", "CON", "COM1", "\\\\.\\pipe\\pnscript-no-such-pipe"}) {
    SCOPED_TRACE(device);
    DeleteFileA(probeLog.c_str());
    Pnscript app(std::string(" /log ") + device + " \"" + script + "\"", probeLog);
    const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.exitCode, 0u);
    EXPECT_FALSE(ending.windowSeen);
    EXPECT_EQ(ReadProbeLog(probeLog).size(), 1u);
  }
  EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"night.pns", "probe.log"}));
}

// A script whose name the code page cannot hold: the record says so, not
// that it is missing.
TEST_F(LogTest, RecordsANameTheCodePageCannotHold) {
  const std::wstring name = std::wstring(dir.Path().begin(), dir.Path().end()) + L"\\caf\u00E9.pns";
  WriteBytes(name, "Run x\r\n");
  Pnscript app(L" /log \"" + std::wstring(record.begin(), record.end()) + L"\" \"" + name + L"\"", probeLog);
  DWORD code = 999;
  EXPECT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 2u);
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], u8"終了: スクリプトの名前にこの PC のコード ページで表せない文字があるため、開けません。何も実行していません。終了コード 2");
}

// Where Windows gave the tool UTF-8 as its code page, a signed UTF-8
// script's text is UTF-8 to the run, and so it is recorded; the tool's own
// words stay Japanese.
TEST_F(LogTest, RecordsTheScriptInTheCodePageTheRunUses) {
  const std::string script = Script("\xEF\xBB\xBFRun \"C:\\Caf\xC3\xA9\\a.exe\"\r\n");
  Launch launch;
  launch.exe = PnscriptUtf8Exe();
  launch.tail = " /log \"" + record + "\" \"" + script + "\"";
  Pnscript app(launch);
  DWORD code = 999;
  EXPECT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  const std::vector<std::string> lines = RecordLines(record);
  ASSERT_EQ(lines.size(), 4u);
  // Named: the assertion's own text must stay within Shift-JIS.
  const std::string command = u8"1行目: Run \"C:\\Café\\a.exe\"";
  EXPECT_EQ(lines[1], command);
  EXPECT_EQ(lines[3], u8"終了: すべての行を実行しました。終了コード 0");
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
