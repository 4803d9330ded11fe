#include "record/run_record.h"
#include "app/recorded_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "tests/unit/fake_code_page.h"
#include "tests/unit/fake_script_code_page.h"
#include "tests/unit/fake_system.h"
#include "words/exception.h"

namespace pns {
namespace {

constexpr char kScript[] = "C:\\Scripts\\night.pns";
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr std::size_t kStampSize = sizeof "2026-12-13 02:00:00 " - 1;

// Between code page 932 and UTF-8 as Windows converts, here and under Wine
// alike; to 932: "(not UTF-8)" and the bytes, for a line that is none.
#ifdef _WIN32
std::string Convert(std::string_view text, UINT from, UINT to) {
  const int units = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return text.empty() ? std::string() : "(not converted) " + std::string(text);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  const int bytes = WideCharToMultiByte(to, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
  return out;
}
std::string Utf8FromCp932(std::string_view text) { return Convert(text, 932, CP_UTF8); }
std::string Cp932FromUtf8(std::string_view text) { return Convert(text, CP_UTF8, 932); }
std::string Utf8FromCp1252(std::string_view text) { return Convert(text, 1252, CP_UTF8); }
#else
std::string Convert(std::string_view text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  std::string in(text), out(text.size() * 3 + 4, '\0');
  char* source = in.data();
  char* target = out.data();
  std::size_t left = in.size(), room = out.size();
  const std::size_t done = iconv(cd, &source, &left, &target, &room);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return "(not converted) " + std::string(text);
  out.resize(out.size() - room);
  return out;
}
std::string Utf8FromCp932(std::string_view text) { return Convert(text, "CP932", "UTF-8"); }
std::string Cp932FromUtf8(std::string_view text) { return Convert(text, "UTF-8", "CP932"); }
std::string Utf8FromCp1252(std::string_view text) { return Convert(text, "CP1252", "UTF-8"); }
#endif

// The record's file in memory. Each line written also goes, without its
// time and line end and back in code page 932 (as this test's literals
// are), to journal: beside the run's system calls, it shows what was on
// disk before each call. A line that is not UTF-8 shows as such.
class FakeRecordFile : public RecordFile {
 public:
  explicit FakeRecordFile(Calls& journal) : journal_(journal) {}

  std::string content;
  // From this append on (counted from 0), every append comes to failure,
  // with error.
  std::size_t failFrom = SIZE_MAX;
  AppendResult failure = AppendResult::Failed;
  std::uint32_t error = 0;
  std::size_t appends = 0;

  AppendResult Append(std::string_view signature, std::string_view bytes, std::uint32_t& code) override {
    if (appends++ >= failFrom) {
      code = error;
      return failure;
    }
    if (content.empty()) content += signature;
    content += bytes;
    std::string line(bytes.substr(kStampSize));
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
    journal_.push_back(Cp932FromUtf8(line));
    return AppendResult::Written;
  }

 private:
  Calls& journal_;
};

class Cp932System : public RecordSystem {
 public:
  LocalTime Now() override { return {2026, 12, 13, 2, 0, 0}; }
  std::string Utf8FromCp932(std::string_view text) const override { return pns::Utf8FromCp932(text); }
  std::string Utf8FromScript(std::string_view text) const override { return pns::Utf8FromCp932(text); }
};

// A process that Windows gave code page 1252: the tool's texts are still
// 932, the script's bytes and paths are 1252.
class Cp1252System : public Cp932System {
 public:
  std::string Utf8FromScript(std::string_view text) const override { return Utf8FromCp1252(text); }
};

struct Trouble {
  RecordTrouble trouble;
  std::uint32_t error;
  bool operator==(const Trouble& o) const { return trouble == o.trouble && error == o.error; }
  friend void PrintTo(const Trouble& t, std::ostream* os) {
    *os << "{" << static_cast<int>(t.trouble) << ", " << t.error << "}";
  }
};

class RunRecordTest : public ::testing::Test {
 protected:
  // The whole run as the tool makes it with /log; the journal is
  // system.calls.
  void Run() {
    RunRecord record(file, words, codePage,
                     [this](RecordTrouble trouble, std::uint32_t error) { reported.push_back({trouble, error}); });
    record.Begin("C:\\Scripts\\night.pns", "MYPC\\taro", true);
    try {
      RecordedRun(kScript, system, codePage, record);
    } catch (const Exception&) {
    }
  }

  FakeSystem system;
  FakeRecordFile file{system.calls};
  Cp932System words;
  check::FakeScriptCodePage codePage;
  std::vector<Trouble> reported;
};

const char kStart[] =
    "スクリプト C:\\Scripts\\night.pns を実行します（アカウント: MYPC\\taro、画面を表示できる実行）。";

// Each row: a script and what its programs and Windows answer; the record's
// lines (without their time) and the run's system calls, in the order they
// happened: a line is on disk before the call after it.
TEST_F(RunRecordTest, RecordsEachEventBeforeTheRunGoesOn) {
  const struct {
    const char* name;
    std::string script;
    std::function<void(FakeSystem&)> answers;
    Calls journal;
  } cases[] = {
      {"a night's script",
       "REM nightly\r\nRunWait \"C:\\Tools\\backup.exe\" /all\r\nRun \"C:\\Tools\\notify.exe\"\r\nWindowsShutdown\r\n",
       [](FakeSystem& s) { s.endings["C:\\Tools\\backup.exe"] = {true, 0, 37, 75400}; },
       {kStart, "2行目: RunWait \"C:\\Tools\\backup.exe\" /all", "StartAndWait(C:\\Tools\\backup.exe, /all)",
        "2行目: 終わりました（終了コード 37、1 分 15 秒）。", "3行目: Run \"C:\\Tools\\notify.exe\"",
        "WinExec(\"C:\\Tools\\notify.exe\",1)", "3行目: 起動しました（終わるのは待ちません）。",
        "4行目: WindowsShutdown", "EnableShutdownPrivilege", "ExitWindowsEx(1,0)",
        "4行目: シャットダウンを要求し、Windows が受け付けました。",
        "終了: すべての行を実行しました。終了コード 0"}},
      {"slips the run passes over, listed first",
       "Run a.exe\r\nRunWiat \"C:\\x.exe\"\r\nRun\x81\x40x.exe\r\n\x82\x71un b.exe\r\nRun\tc.exe\r\n",
       nullptr,
       {kStart,
        "2行目は実行されず、コメントとして読み飛ばされます: 「RunWiat」は「RunWait」の書き間違いではありませんか。",
        "3行目は実行されず、コメントとして読み飛ばされます: 「Run」の後ろが全角スペースです。半角スペースにしてください。",
        "4行目は実行されず、コメントとして読み飛ばされます: 「Ｒun」が全角文字です。半角で「Run」と書いてください。",
        "5行目は実行されず、コメントとして読み飛ばされます: 「Run」の後ろがタブです。半角スペースにしてください。",
        "1行目: Run a.exe", "WinExec(a.exe,1)", "1行目: 起動しました（終わるのは待ちません）。",
        "終了: すべての行を実行しました。終了コード 0"}},
      {"power requests: reboot, hibernate and its resume",
       "WindowsReboot\r\nWINDOWSSUSPEND\r\n", nullptr,
       {kStart, "1行目: WindowsReboot", "EnableShutdownPrivilege", "ExitWindowsEx(2,0)",
        "1行目: 再起動を要求し、Windows が受け付けました。", "2行目: WINDOWSSUSPEND",
        "EnableShutdownPrivilege", "SetSystemPowerState(false,false)", "2行目: 休止状態から戻りました。実行を続けます。",
        "終了: すべての行を実行しました。終了コード 0"}},
      {"power requests refused",
       "WindowsShutdown\r\nWindowsSuspend\r\n", [](FakeSystem& s) { s.refusal = 5; },
       {kStart, "1行目: WindowsShutdown", "EnableShutdownPrivilege", "ExitWindowsEx(1,0)",
        "1行目: シャットダウンを要求しましたが、Windows が要求を拒否しました（エラー 5）。次の行へ進みます。",
        "2行目: WindowsSuspend", "EnableShutdownPrivilege", "SetSystemPowerState(false,false)",
        "2行目: 休止状態を要求しましたが、Windows が要求を拒否しました（エラー 5）。次の行へ進みます。",
        "終了: すべての行を実行しました。終了コード 0"}},
      {"a RunWait that cannot start stops the run at its line",
       "Run a.exe\r\nRunWait \"C:\\missing.exe\"\r\nWindowsShutdown\r\n",
       [](FakeSystem& s) { s.failingPrograms["C:\\missing.exe"] = 2; },
       {kStart, "1行目: Run a.exe", "WinExec(a.exe,1)", "1行目: 起動しました（終わるのは待ちません）。",
        "2行目: RunWait \"C:\\missing.exe\"", "StartAndWait(C:\\missing.exe,)",
        "2行目: 起動できませんでした: Exec Error 2.",
        "終了: 2行目で止まりました: Exec Error 2. 終了コード 1"}},
      {"a Run that cannot start: the run goes on",
       "Run missing.exe\r\nRun b.exe\r\n", [](FakeSystem& s) { s.runErrors["missing.exe"] = 2; },
       {kStart, "1行目: Run missing.exe", "WinExec(missing.exe,1)",
        "1行目: 起動できませんでした: Exec Error 2. 次の行へ進みます。", "2行目: Run b.exe",
        "WinExec(b.exe,1)", "2行目: 起動しました（終わるのは待ちません）。",
        "終了: すべての行を実行しました。終了コード 0"}},
      {"a program that crashed, quickly; one that ran for hours",
       "RunWait \"C:\\crash.exe\"\r\nRunWait \"C:\\long.exe\" \x95\x5C\r\n",
       [](FakeSystem& s) {
         s.endings["C:\\crash.exe"] = {true, 0, 0xC0000005, 230};
         s.endings["C:\\long.exe"] = {true, 0, 0, (2 * 3600 + 5 * 60 + 9) * 1000};
       },
       {kStart, "1行目: RunWait \"C:\\crash.exe\"", "StartAndWait(C:\\crash.exe,)",
        "1行目: 終わりました（終了コード 3221225477 (0xC0000005)、0.2 秒）。",
        "2行目: RunWait \"C:\\long.exe\" 表", "StartAndWait(C:\\long.exe, 表)",
        "2行目: 終わりました（終了コード 0、2 時間 5 分 9 秒）。",
        "終了: すべての行を実行しました。終了コード 0"}},
      // Never 0, which reads as success.
      {"a program whose exit code the system cannot tell",
       "RunWait \"C:\\b.exe\"\r\n",
       [](FakeSystem& s) { s.endings["C:\\b.exe"] = {true, 0, 0, 1500, false, 5}; },
       {kStart, "1行目: RunWait \"C:\\b.exe\"", "StartAndWait(C:\\b.exe,)",
        "1行目: 終わりました（1.5 秒）。終了コードは取得できませんでした（エラー 5）。",
        "終了: すべての行を実行しました。終了コード 0"}},
      // A rule that stops the run: the stop with its program, code and
      // rule, then the end with exit code 3; the shutdown is not made.
      {"a SuccessCodes rule stops the run after a failed backup",
       "SuccessCodes 0-7\r\nRunWait \"C:\\Windows\\System32\\robocopy.exe\" C:\\a D:\\a\r\n"
       "WindowsShutdown\r\n",
       [](FakeSystem& s) { s.endings["C:\\Windows\\System32\\robocopy.exe"] = {true, 0, 16, 1200}; },
       {kStart, "2行目: RunWait \"C:\\Windows\\System32\\robocopy.exe\" C:\\a D:\\a",
        "StartAndWait(C:\\Windows\\System32\\robocopy.exe, C:\\a D:\\a)",
        "2行目: 終わりました（終了コード 16、1.2 秒）。",
        "2行目: C:\\Windows\\System32\\robocopy.exe の終了コード 16 は、成功とみなす終了コード（1行目の SuccessCodes 0-7）にないため、実行を止めました。残りの行は実行していません。",
        "終了: 2行目で止めました（待っていたプログラムの終了コードが、成功とみなすものではありません）。終了コード 3"}},
      {"a crash under a rule, in hexadecimal too",
       "SuccessCodes 0, 3010\r\nRunWait \"C:\\setup.exe\"\r\n",
       [](FakeSystem& s) { s.endings["C:\\setup.exe"] = {true, 0, 0xC0000005, 100}; },
       {kStart, "2行目: RunWait \"C:\\setup.exe\"", "StartAndWait(C:\\setup.exe,)",
        "2行目: 終わりました（終了コード 3221225477 (0xC0000005)、0.1 秒）。",
        "2行目: C:\\setup.exe の終了コード 3221225477 (0xC0000005) は、成功とみなす終了コード（1行目の SuccessCodes 0, 3010）にないため、実行を止めました。残りの行は実行していません。",
        "終了: 2行目で止めました（待っていたプログラムの終了コードが、成功とみなすものではありません）。終了コード 3"}},
      {"a malformed rule: nothing runs, and the record says why",
       "Run a.exe\r\nSuccessCodes 7-0\r\n", nullptr,
       {kStart,
        "終了: 止まりました: ﾌｧｲﾙ C:\\Scripts\\night.pns の 2 行目の SuccessCodes が正しくありません。範囲「7-0」は、始めの数が終わりの数より大きくなっています。小さい方を先に書いてください。スクリプトの行は 1 つも実行していません. 終了コード 1"}},
      {"slips that make a rule a comment",
       "SuccessCodes\t0\r\nSuccess Codes 0\r\nSucessCodes 0\r\n", nullptr,
       {kStart,
        "1行目は実行されず、コメントとして読み飛ばされます: 「SuccessCodes」の後ろがタブです。半角スペースにしてください。",
        "2行目は実行されず、コメントとして読み飛ばされます: 「Success Codes」の途中に空白があります。「SuccessCodes」と続けて書いてください。",
        "3行目は実行されず、コメントとして読み飛ばされます: 「SucessCodes」は「SuccessCodes」の書き間違いではありませんか。",
        "終了: すべての行を実行しました。終了コード 0"}},
      {"comments only", "REM nothing\r\n\r\n", nullptr,
       {kStart, "終了: すべての行を実行しました。終了コード 0"}},
      {"a line the code page lacks stops the run before it",
       "\xEF\xBB\xBFRun a\r\nRun \xC2\xA5\r\n", nullptr,
       {kStart, "1行目: Run a", "WinExec(a,1)", "1行目: 起動しました（終わるのは待ちません）。",
        "終了: 止まりました: ﾌｧｲﾙ C:\\Scripts\\night.pns の 2 行目に使えない文字があります. 終了コード 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    system = FakeSystem();
    file.content.clear();
    system.files[kScript] = c.script;
    if (c.answers) c.answers(system);
    Run();
    EXPECT_EQ(system.calls, c.journal);
    EXPECT_TRUE(reported.empty());
  }
}

TEST_F(RunRecordTest, RecordsAScriptThatIsNotThereOrCannotBeRead) {
  Run();
  EXPECT_EQ(system.calls, (Calls{kStart, "終了: スクリプトが見つかりません。何も実行していません。終了コード 2"}));

  system.calls.clear();
  system.files[kScript] = "Run a.exe";
  system.readFails = true;
  Run();
  EXPECT_EQ(system.calls,
            (Calls{kStart, "終了: 止まりました: ﾌｧｲﾙ C:\\Scripts\\night.pns は開けません. 終了コード 1"}));

  // A name the code page cannot hold: not "not found", but why.
  system.calls.clear();
  RunRecord record(file, words, codePage, nullptr);
  record.Begin("C:\\Scripts\\night.pns", "MYPC\\taro", true);
  record.NameUnusable(2);
  EXPECT_EQ(system.calls,
            (Calls{kStart, "終了: スクリプトの名前にこの PC のコード ページで表せない文字があるため、開けません。何も実行していません。終了コード 2"}));
}

TEST_F(RunRecordTest, EndedSessionAndUnseenDesktop) {
  RunRecord record(file, words, codePage, nullptr);
  record.Begin("C:\\\xE8\xA1\xA8\\night.pns", "NT AUTHORITY\\SYSTEM", false);  // 表 in UTF-8
  EXPECT_FALSE(record.Ended());
  record.SessionEnded(0);
  EXPECT_TRUE(record.Ended());
  EXPECT_EQ(system.calls,
            (Calls{"スクリプト C:\\表\\night.pns を実行します（アカウント: NT AUTHORITY\\SYSTEM、画面を表示できない実行）。",
                   "終了: Windows がセッションを終えたため、ここで終わりました。終了コード 0"}));
}

// The file: a signature only when the record makes it, each line with its
// local time and CR LF, a second run appended after the first.
TEST_F(RunRecordTest, AppendsTimedLinesAfterOneSignature) {
  system.files[kScript] = "Run a.exe\r\n";
  Run();
  Run();
  const std::string one = "2026-12-13 02:00:00 ";
  const std::string content = file.content;
  ASSERT_EQ(content.compare(0, 3, kBom), 0);
  EXPECT_EQ(content.find(kBom, 3), std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = 3; at < content.size(); ++lines) {
    EXPECT_EQ(content.compare(at, one.size(), one), 0) << content.substr(at);
    const std::size_t end = content.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    at = end + 2;
  }
  EXPECT_EQ(lines, 8u);
}

// A record that cannot be written never changes the run: the same calls,
// the same outcome, and the trouble reported once. A line that fails is
// lost and the next one tried (a missing folder, a read-only file, a disk
// that fills during the run); a file that is no record, or one held past
// the wait, ends the record there; NUL and its kind end it unsaid.
TEST_F(RunRecordTest, AFailingFileNeverStopsTheRun) {
  const struct {
    const char* name;
    std::size_t failFrom;
    AppendResult failure;
    std::uint32_t error;
    std::vector<Trouble> reported;
    std::size_t appends;
  } cases[] = {
      {"missing folder", 0, AppendResult::Failed, 3, {{RecordTrouble::CannotWrite, 3}}, 10},
      {"read-only file", 0, AppendResult::Failed, 5, {{RecordTrouble::CannotWrite, 5}}, 10},
      {"disk full after two lines", 2, AppendResult::Failed, 112, {{RecordTrouble::CannotWrite, 112}}, 10},
      {"not a record", 0, AppendResult::NotARecord, 0, {{RecordTrouble::NotARecord, 0}}, 1},
      {"held after a line", 1, AppendResult::Held, 0, {{RecordTrouble::Held, 0}}, 2},
      {"NUL", 0, AppendResult::NotADiskFile, 0, {}, 1},
  };
  const std::string script = "Run a.exe\r\nRunWait \"C:\\b.exe\" /x\r\nWindowsShutdown\r\nRun c.exe\r\n";
  const Calls calls = {"WinExec(a.exe,1)", "StartAndWait(C:\\b.exe, /x)", "ExitWindowsEx(1,0)",
                       "WinExec(c.exe,1)"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    system = FakeSystem();
    system.files[kScript] = script;
    file.content.clear();
    file.appends = 0;
    file.failFrom = c.failFrom;
    file.failure = c.failure;
    file.error = c.error;
    reported.clear();
    Run();
    Calls seen;
    for (const std::string& call : system.calls) {
      if (call.find('(') != std::string::npos && call.find("行目") == std::string::npos &&
          call.find("スクリプト") == std::string::npos) {
        seen.push_back(call);
      }
    }
    EXPECT_EQ(seen, calls);
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(file.appends, c.appends) << "lines tried";
  }
}

// Written only into a file that is empty or begins as a record, a record
// cut short included; refused as a script when it is a record.
TEST(RecordHead, TellsARecordFromAnyOtherFile) {
  const struct {
    const char* name;
    std::string head;
    bool mayAppend;
    bool isRecord;
  } cases[] = {
      {"empty", "", true, false},
      {"signature only (an empty UTF-8 file)", kBom, true, false},
      {"a record", std::string(kBom) + "2026-12-13 02:00:00 ", true, true},
      {"a record cut short by a full disk", std::string(kBom) + "2026-12-1", true, false},
      {"a record's signature cut short", "\xEF\xBB", true, false},
      {"saved back by Notepad without its signature", "2026-12-13 02:00:00 \x83X\x83N", false, false},
      {"UTF-16", "\xFF\xFE" "2\0" "0\0", false, false},
      {"a robocopy log", "\r\n-------------------", false, false},
      {"Shift-JIS text", "\x83X\x83N\x83\x8A\x83v\x83g", false, false},
      {"a UTF-8 script", std::string(kBom) + "RunWait \"C:\\a.exe\"", false, false},
      {"another time format", std::string(kBom) + "2026/12/13 02:00:00 ", false, false},
      {"a program", "MZ\x90\0\x03\0\0\0", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string_view head = std::string_view(c.head).substr(0, kRecordHeadSize);
    EXPECT_EQ(MayAppendTo(head), c.mayAppend);
    EXPECT_EQ(BeginsAsRecord(head), c.isRecord);
  }
}

// In a process that Windows gave code page 1252, a signed UTF-8 script's
// "C:\Cafe\a.exe" with an acute e is 1252 bytes: the record converts them as 1252 and the
// tool's own words as 932, each piece as what it is.
TEST(RunRecordCodePage, ConvertsTheScriptAsTheRunReadsItAndItsWordsAs932) {
  FakeSystem system;
  FakeRecordFile file(system.calls);
  Cp1252System words;
  const FakeCodePage latin(1252);
  // Line 3 holds あ, which 1252 lacks.
  const std::string script = "C:\\Caf\xE9\\night.pns";
  system.files[script] =
      "\xEF\xBB\xBFRunWiat x\r\nRun \"C:\\Caf\xC3\xA9\\a.exe\"\r\nRun \xE3\x81\x82\r\n";
  RunRecord record(file, words, latin, nullptr);
  try {
    RecordedRun(script, system, latin, record);
  } catch (const Exception&) {
  }
  // The lines without their time and line end, from UTF-8 back to 932
  // as this test's literals are, the acute e (which 932 lacks) marked.
  std::vector<std::string> lines;
  for (std::size_t at = 3; at < file.content.size();) {
    const std::size_t end = file.content.find("\r\n", at);
    std::string line = file.content.substr(at + kStampSize, end - at - kStampSize);
    for (std::size_t e; (e = line.find("\xC3\xA9")) != std::string::npos;) line.replace(e, 2, "<e-acute>");
    lines.push_back(Cp932FromUtf8(line));
    at = end + 2;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "1行目は実行されず、コメントとして読み飛ばされます: 「RunWiat」は「RunWait」の書き間違いではありませんか。",
                       "2行目: Run \"C:\\Caf<e-acute>\\a.exe\"",
                       "2行目: 起動しました（終わるのは待ちません）。",
                       "終了: 止まりました: ﾌｧｲﾙ C:\\Caf<e-acute>\\night.pns の 3 行目に使えない文字があります. 終了コード 1",
                   }));
}

TEST(DurationWords, ReadsAsAPersonWouldSayIt) {
  const Cp932System words;
  const struct {
    std::uint64_t milliseconds;
    const char* words;
  } cases[] = {
      {0, "0.0 秒"},       {99, "0.0 秒"},         {150, "0.1 秒"},
      {9999, "9.9 秒"},    {10000, "10 秒"},       {59999, "59 秒"},
      {60000, "1 分 0 秒"}, {3599999, "59 分 59 秒"}, {3600000, "1 時間 0 分 0 秒"},
      {100 * 3600000ULL + 61000, "100 時間 1 分 1 秒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    EXPECT_EQ(Cp932FromUtf8(DurationWords(c.milliseconds, words)), c.words);
  }
}

}  // namespace
}  // namespace pns
