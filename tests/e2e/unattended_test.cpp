// Runs as a scheduled task with nobody logged on gets them: on a window
// station that no one can see, where an error box could never be answered.
// Also what a started program receives from the tool's start-up record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "driver.h"
#include "event_messages.h"

namespace e2e {
namespace {

// What this test program's output file holds, where Wine puts the event
// log entries (as "err:eventlog" lines) of the processes it starts: they
// inherit its standard error. scripts/wine-run names the file in
// PNS_TEST_OUTPUT; without it, there is nothing to read back.
class OutputTail {
 public:
  OutputTail() {
    char unixPath[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("PNS_TEST_OUTPUT", unixPath, sizeof unixPath);
    if (n == 0 || n >= sizeof unixPath) return;
    path_ = FromUnix(unixPath);
    start_ = ReadBytes(path_).size();
  }
  bool Readable() const { return !path_.empty(); }
  std::string Since() const {
    const std::string all = ReadBytes(path_);
    return all.size() >= start_ ? all.substr(start_) : std::string();
  }

 private:
  std::string path_;
  size_t start_ = 0;
};

// The tool's entries in the Application event log of Windows itself, from
// the newest record at construction on: what Event Viewer would list.
// Under Wine that log is a stub, which prints the entries instead.
class ApplicationLog {
 public:
  struct Entry {
    WORD type;
    WORD category;
    DWORD id;
    std::wstring firstString;
  };
  ApplicationLog() {
    log_ = OpenEventLogW(nullptr, L"Application");
    DWORD oldest = 0, count = 0;
    if (log_ && GetOldestEventLogRecord(log_, &oldest) && GetNumberOfEventLogRecords(log_, &count)) {
      newest_ = count ? oldest + count - 1 : 0;
    }
  }
  ~ApplicationLog() {
    if (log_) CloseEventLog(log_);
  }
  ApplicationLog(const ApplicationLog&) = delete;
  ApplicationLog& operator=(const ApplicationLog&) = delete;
  bool Readable() const { return log_ != nullptr; }

  // The entries of source "pnscript" written since, newest first.
  std::vector<Entry> Since() const {
    std::vector<Entry> entries;
    std::vector<BYTE> buffer(64 * 1024);
    for (;;) {
      DWORD read = 0, needed = 0;
      if (!ReadEventLogW(log_, EVENTLOG_SEQUENTIAL_READ | EVENTLOG_BACKWARDS_READ, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &read, &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return entries;
        buffer.resize(needed);
        continue;
      }
      for (DWORD at = 0; at < read;) {
        const auto* record = reinterpret_cast<const EVENTLOGRECORD*>(buffer.data() + at);
        if (record->RecordNumber <= newest_) return entries;
        const auto* source = reinterpret_cast<const wchar_t*>(record + 1);
        if (std::wstring(source) == L"pnscript") {
          const auto* strings =
              reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + record->StringOffset);
          entries.push_back({record->EventType, record->EventCategory, record->EventID,
                             record->NumStrings ? std::wstring(strings) : std::wstring()});
        }
        at += record->Length;
      }
    }
  }

 private:
  HANDLE log_ = nullptr;
  DWORD newest_ = 0;
};

// The text of Wine's debug form of a string (\XXXX for a character beyond
// ASCII, \" and \\ escaped; a closing quote ends the string); whole: the
// form ended with its closing quote, so the text is the entire string.
std::wstring FromWineForm(const std::string& form, bool* whole) {
  std::wstring text;
  *whole = false;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '"') {
      *whole = true;
      break;
    }
    if (form[i] != '\\' || i + 1 >= form.size()) {
      text += static_cast<wchar_t>(static_cast<unsigned char>(form[i]));
    } else if (std::isxdigit(static_cast<unsigned char>(form[i + 1])) && i + 4 < form.size()) {
      text += static_cast<wchar_t>(std::stoul(form.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else {
      text += static_cast<wchar_t>(form[++i]);
    }
  }
  return text;
}

// The tool's environment gets Wine's event log channel, so that its
// entries show; restored afterwards.
class EventLogShown {
 public:
  EventLogShown() {
    char old[256];
    const DWORD n = GetEnvironmentVariableA("WINEDEBUG", old, sizeof old);
    had_ = n > 0 && n < sizeof old;
    if (had_) old_ = old;
    // Its stub shows the strings on one channel (errors as errors,
    // information as traces), the level and id on the other.
    SetEnvironmentVariableA("WINEDEBUG", "-all,err+eventlog,warn+eventlog,trace+eventlog,fixme+advapi");
  }
  ~EventLogShown() { SetEnvironmentVariableA("WINEDEBUG", had_ ? old_.c_str() : nullptr); }

 private:
  bool had_ = false;
  std::string old_;
};

struct UnseenCase {
  const char* name;
  // The script's text; each %s is the probe.
  const char* script;
  bool holdOpen;           // the test holds the script open for writing
  bool missing;            // the path names no file
  // Started minimised, as a task set to run minimised is: nobody could
  // restore it there.
  bool minimised;
  // The command line after the program's name, %p standing for the
  // script, quoted (%f: a definition file beside it, %r: a record file
  // beside it); nullptr: the script alone.
  const char* tail;
  DWORD exitCode;
  size_t programsRun;
  // The event log entry's id, the id of its text in the exe's message
  // table; 0: no entry.
  DWORD eventId;
  // How the entry's first string begins, as Wine shows it (characters
  // beyond ASCII as \XXXX).
  const char* eventText;
  // The entry's level: an error, a warning or information.
  WORD level = EVENTLOG_ERROR_TYPE;
  // Run on the desktop the user sees instead: for what ends at once there too.
  bool seen = false;
  // What the record file (%r) holds before the run; nullptr: no file.
  const char* recordBytes = nullptr;
  friend void PrintTo(const UnseenCase& c, std::ostream* os) { *os << c.name; }
};

class UnseenStationTest : public ::testing::TestWithParam<UnseenCase> {};

// Never a box that hangs: the tool ends by itself, at once, with the code
// that tells the scheduler what happened, and a failure is in the event log
// (and a check's summary, whatever it found).
TEST_P(UnseenStationTest, EndsAtOnceWithItsExitCodeAndLogsAFailure) {
  const UnseenCase& c = GetParam();
  UnseenStation station;
  ASSERT_TRUE(station.Ready()) << "cannot create a window station";
  TempDir dir("unseen");
  const std::string log = dir / "probe.log";
  const std::string script = dir / "night.pns";
  std::string text = c.script;
  for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, ProbeExe());
  if (!c.missing) WriteBytes(script, text);
  HeldFile held;
  if (c.holdOpen) {
    ASSERT_TRUE(held.Hold(script, GENERIC_WRITE));
  }

  const OutputTail output;
  const ApplicationLog applicationLog;
  std::string events;
  DWORD code = 999;
  {
    const EventLogShown shown;
    Launch launch;
    launch.tail = c.tail ? c.tail : " %p";
    for (size_t at; (at = launch.tail.find("%p")) != std::string::npos;) {
      launch.tail.replace(at, 2, "\"" + script + "\"");
    }
    for (size_t at; (at = launch.tail.find("%r")) != std::string::npos;) {
      launch.tail.replace(at, 2, "\"" + dir / "night.log" + "\"");
    }
    if (c.recordBytes) WriteBytes(dir / "night.log", c.recordBytes);
    const size_t beside = launch.tail.find("%f");
    if (beside != std::string::npos) launch.tail.replace(beside, 2, "\"" + script + ".xml\"");
    launch.probeLog = log;
    if (!c.seen) launch.desktop = station.Desktop();
    launch.noOutput = true;  // as the Task Scheduler starts it
    if (c.minimised) launch.showCommand = SW_SHOWMINNOACTIVE;
    Pnscript app(launch);
    const bool ended = app.WaitExit(kRunTimeoutMs, &code);
    held.Release();
    ASSERT_TRUE(ended) << "the tool waits for an answer nobody can give";
  }
  EXPECT_EQ(code, c.exitCode);
  EXPECT_EQ(ReadProbeLog(log).size(), c.programsRun);

  if (!OnWine()) {
    ASSERT_TRUE(applicationLog.Readable()) << "cannot open the Application event log";
    const auto entries = applicationLog.Since();
    if (!c.eventId) {
      EXPECT_TRUE(entries.empty()) << entries.size() << " entries";
      return;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, c.level);
    EXPECT_EQ(entries[0].category, 0);
    EXPECT_EQ(entries[0].id, c.eventId);
    bool whole = false;
    const std::wstring expected = FromWineForm(c.eventText, &whole);
    EXPECT_EQ(whole ? entries[0].firstString : entries[0].firstString.substr(0, expected.size()),
              expected);
    return;
  }
  if (!output.Readable()) {
    std::printf("the event log is checked only when run through scripts/wine-run\n");
    return;
  }
  events = output.Since();
  if (c.eventId) {
    // The level, category 0 and the id, among ReportEventW's arguments.
    const size_t call = events.find("fixme:advapi:ReportEventW (");
    ASSERT_NE(call, std::string::npos) << events;
    const std::string line = events.substr(call, events.find('\n', call) - call);
    char fields[64];
    std::snprintf(fields, sizeof fields, ",0x%04x,0x0000,0x%08lx,", c.level,
                  static_cast<unsigned long>(c.eventId));
    EXPECT_NE(line.find(fields), std::string::npos) << line;
    const std::string channel = c.level == EVENTLOG_ERROR_TYPE     ? "err"
                                : c.level == EVENTLOG_WARNING_TYPE ? "warn"
                                                                   : "trace";
    EXPECT_NE(events.find(channel + ":eventlog:ReportEventW L\"" + c.eventText), std::string::npos)
        << events;
  } else {
    EXPECT_EQ(events.find("ReportEvent"), std::string::npos) << events;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UnseenStationTest,
    ::testing::Values(
        UnseenCase{"failing_runwait",
                   "RunWait \"C:\\pns-nowhere\\missing.exe\"\r\nRunWait \"%s\" after\r\n", false,
                   false, false, nullptr, 1, 0, PNS_EVENT_RUN_FAILED, "Exec Error 3.\""},
        UnseenCase{"unreadable_script", "RunWait \"%s\" never\r\n", true, false, false, nullptr, 1, 0,
                   PNS_EVENT_RUN_FAILED, "\\ff8c\\ff67\\ff72\\ff99 "},
        // UTF-8 with its signature; line 2 holds U+00A5, which Shift-JIS lacks.
        UnseenCase{"unusable_character",
                   "\xEF\xBB\xBFRunWait \"%s\" first\r\nRunWait \"%s\" \xC2\xA5\r\n"
                   "RunWait \"%s\" never\r\n",
                   false, false, false, nullptr, 1, 1, PNS_EVENT_RUN_FAILED,
                   "\\ff8c\\ff67\\ff72\\ff99 "},
        UnseenCase{"good_run", "RunWait \"%s\" first\r\nRunWait \"%s\" second\r\n", false, false,
                   false, nullptr, 0, 2, 0, nullptr},
        UnseenCase{"missing_script", "", false, true, false, nullptr, 2, 0, 0, nullptr},
        // Started minimised: the run starts at once, as if started normally.
        UnseenCase{"minimised_good_run", "RunWait \"%s\" first\r\nRunWait \"%s\" second\r\n",
                   false, false, true, nullptr, 0, 2, 0, nullptr},
        UnseenCase{"minimised_failing_runwait", "RunWait \"C:\\pns-nowhere\\missing.exe\"\r\n", false,
                   false, true, nullptr, 1, 0, PNS_EVENT_RUN_FAILED, "Exec Error 3.\""},
        UnseenCase{"minimised_missing_script", "", false, true, true, nullptr, 2, 0, 0, nullptr},
        // Edit mode, which nobody could close there: no editor, code 2, and
        // an entry with the command line.
        UnseenCase{"edit_mode_empty_argument", "", false, true, false, " \"\"", 2, 0,
                   PNS_EVENT_UNSEEN_EDITOR, "\\\""},
        UnseenCase{"edit_mode_no_argument", "", false, true, false, "", 2, 0,
                   PNS_EVENT_UNSEEN_EDITOR, "\\\""},
        UnseenCase{"minimised_edit_mode", "", false, true, true, "", 2, 0, PNS_EVENT_UNSEEN_EDITOR,
                   "\\\""},
        // A check: its summary, an error when the script has problems (here
        // a misspelt RunWait), information when it has none; nothing runs.
        UnseenCase{"check_with_problems", "RunWiat \"%s\"\r\nRunWait \"%s\"\r\n", false, false,
                   false, " /check %p", 1, 0, PNS_EVENT_CHECK_REPORT,
                   "\\554f\\984c\\304c 1 \\4ef6\\3042\\308a\\307e\\3059\\ff08\\547d\\4ee4\\306f 1 "
                   "\\500b\\ff09\\3002\""},
        UnseenCase{"check_without_problems", "RunWait \"%s\"\r\n", false, false, false,
                   " /check %p", 0, 0, PNS_EVENT_CHECK_REPORT,
                   "\\554f\\984c\\306f\\898b\\3064\\304b\\308a\\307e\\305b\\3093\\3067\\3057\\305f"
                   "\\ff08\\547d\\4ee4\\306f 1 \\500b\\ff09\\3002\"",
                   EVENTLOG_INFORMATION_TYPE},
        UnseenCase{"check_unreadable_script", "RunWait \"%s\"\r\n", true, false, false,
                   " /check %p", 1, 0, PNS_EVENT_CHECK_REPORT, "\\ff8c\\ff67\\ff72\\ff99 "},
        UnseenCase{"check_missing_script", "", false, true, false, " /check %p", 2, 0,
                   PNS_EVENT_CHECK_REPORT, "\\30b9\\30af\\30ea\\30d7\\30c8 "},
        // A task definition: written, its file in the log as information
        // (its full path, on whichever drive the test's folder is: C: in
        // the suite, the kit's own drive in the kit); not written (no
        // script), why, as an error; nothing runs.
        UnseenCase{"task_written", "RunWait \"%s\"\r\n", false, false, false, " /task %f %p", 0, 0,
                   PNS_EVENT_TASK_WRITTEN, "", EVENTLOG_INFORMATION_TYPE},
        UnseenCase{"task_missing_script", "", false, true, false, " /task %f %p", 2, 0,
                   PNS_EVENT_TASK_FAILED, "\\30b9\\30af\\30ea\\30d7\\30c8 "},
        // A switch almost right: nothing runs, the command line in the log.
        UnseenCase{"usage_error", "RunWait \"%s\"\r\n", false, false, false, " -check %p", 2, 0,
                   PNS_EVENT_USAGE_ERROR, "\\\""},
        // A record that cannot be kept: the run goes on, and the log says
        // so (the first string: the system's error code, 3).
        UnseenCase{"log_in_a_missing_folder", "RunWait \"%s\" first\r\n", false, false, false,
                   " /log pns-nowhere\\night.log %p", 0, 1, PNS_EVENT_RECORD_FAILED, "3\"",
                   EVENTLOG_WARNING_TYPE},
        // A waited program that failed by the script's SuccessCodes rule:
        // exit code 3, a warning with the line (its first string), on
        // either desktop, and nothing after it ran. A malformed rule runs
        // nothing and fails as any run fails.
        UnseenCase{"success_codes_stop",
                   "SuccessCodes 0\r\nRunWait \"C:\\windows\\system32\\cmd.exe\" /c exit 5\r\n"
                   "RunWait \"%s\" never\r\n",
                   false, false, false, nullptr, 3, 0, PNS_EVENT_RUN_STOPPED, "2\"",
                   EVENTLOG_WARNING_TYPE},
        UnseenCase{"success_codes_stop_seen",
                   "SuccessCodes 0\r\nRunWait \"C:\\windows\\system32\\cmd.exe\" /c exit 5\r\n"
                   "RunWait \"%s\" never\r\n",
                   false, false, false, nullptr, 3, 0, PNS_EVENT_RUN_STOPPED, "2\"",
                   EVENTLOG_WARNING_TYPE, true},
        UnseenCase{"success_codes_malformed", "RunWait \"%s\" never\r\nSuccessCodes 7-0\r\n", false,
                   false, false, nullptr, 1, 0, PNS_EVENT_RUN_FAILED, "\\ff8c\\ff67\\ff72\\ff99 "},
        // A file that is no record: left as it is, the run goes on, one
        // warning (its first string: the file's name).
        UnseenCase{"log_into_a_file_that_is_no_record", "RunWait \"%s\" first\r\nRunWait \"%s\" second\r\n",
                   false, false, false, " /log %r %p", 0, 2, PNS_EVENT_RECORD_NOT_A_RECORD, "",
                   EVENTLOG_WARNING_TYPE, false, "backup started\r\n"},
        // The record named as the script: nothing runs, and why.
        UnseenCase{"log_into_the_script", "RunWait \"%s\" never\r\n", false, false, false,
                   " /log %p %p", 2, 0, PNS_EVENT_RECORD_REFUSED,
                   "\\8a18\\9332\\30d5\\30a1\\30a4\\30eb "},
        // NUL asks for no record: no warning.
        UnseenCase{"log_to_nul", "RunWait \"%s\" first\r\n", false, false, false, " /log NUL %p", 0, 1,
                   0, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

// A program started by RunWait gets the tool's show state, but neither the
// tool's standard handles nor its C runtime's table of inherited files:
// handles are not inherited, so those values would mean nothing in it.
TEST(StartupRecordTest, AStartedProgramGetsNoStandardHandlesOrFileTable) {
  TempDir dir("startup record");
  const std::string log = dir / "probe.log";
  const std::string record = dir / "startup.txt";
  const std::string script = dir / "night.pns";
  WriteBytes(script, "RunWait \"" + ProbeExe() + "\" x\r\n");
  // Cleared however the test ends, so that no later probe writes there.
  struct StartupLog {
    explicit StartupLog(const std::string& path) {
      SetEnvironmentVariableA("PNS_PROBE_STARTUP_LOG", path.c_str());
    }
    ~StartupLog() { SetEnvironmentVariableA("PNS_PROBE_STARTUP_LOG", nullptr); }
  } startupLog(record);
  Launch launch;
  launch.tail = " \"" + script + "\"";
  launch.probeLog = log;
  launch.showCommand = SW_SHOWMINNOACTIVE;
  launch.standardHandles = true;
  DWORD code = 999;
  {
    Pnscript app(launch);
    // Started minimised, the run waits for a restore from the task bar.
    const HWND appWindow = app.WaitWindow(kAppWindowClass);
    ASSERT_NE(appWindow, nullptr);
    PostMessageA(appWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  }
  EXPECT_EQ(code, 0u);
  ASSERT_TRUE(Exists(record)) << "the probe did not run";
  const std::string got = ReadBytes(record);
  unsigned long flags = 0;
  unsigned reserved2 = 99;
  ASSERT_EQ(std::sscanf(got.c_str(), "flags=0x%lx reserved2=%u", &flags, &reserved2), 2) << got;
  // Without the flag, the handle fields are the program's own console's.
  EXPECT_EQ(flags & STARTF_USESTDHANDLES, 0u) << got;
  EXPECT_EQ(reserved2, 0u) << got;
  // The show state still passes on.
  EXPECT_NE(flags & STARTF_USESHOWWINDOW, 0u) << got;
}


}  // namespace
}  // namespace e2e
