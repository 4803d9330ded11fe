// The record of a run (pnscript.exe /log FILE SCRIPT): what happened, a
// line per event, each line beginning with the local date and time, in
// Japanese, appended to a UTF-8 file. It sees the run through RunObserver,
// reaches its file and the system through the small interfaces below, and
// never stops the run: a line it cannot write is reported once and the run
// goes on. It writes into nothing but a record: a file that is not one is
// left as it is, and the run goes on without a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "check/analysis.h"
#include "runner/execute.h"

namespace pns {

// How many bytes of a file's beginning tell a record: the signature and
// the first line's time.
constexpr std::size_t kRecordHeadSize = sizeof "\xEF\xBB\xBF" "2026-12-13 02:00:00 " - 1;

// Whether a record may be appended to a file that begins with head (its
// first kRecordHeadSize bytes, fewer when it is shorter): it is empty or
// begins as a record does (a record that a full disk cut short included).
// Never into another program's log, a UTF-16 or Shift-JIS file, or a
// record that Notepad saved back without its signature.
bool MayAppendTo(std::string_view head);

// Whether a file that begins with head is a record, all of its first
// line's time there: such a file given as the script to run is a record
// named where the script belongs.
bool BeginsAsRecord(std::string_view head);

// What became of a line given to the record's file.
enum class AppendResult {
  Written,       // on disk
  Failed,        // not written, for the system's error; the next is tried
  NotARecord,    // the file is something else, left untouched
  NotADiskFile,  // NUL, a console, a port, a pipe: nothing to keep
  Held,          // another program kept its lock or the file itself too long
};

// The record's file.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Appends bytes at the file's end, under a lock that every writer of a
  // record takes (so that two runs at once tear no line), and returns once
  // they are on disk. An empty file gets signature first; one that does
  // not end with a line end (a line a full disk cut short) gets one. A
  // file that may not be appended to (MayAppendTo) is left as it is.
  // error: the system's code when Failed.
  virtual AppendResult Append(std::string_view signature, std::string_view bytes,
                              std::uint32_t& error) = 0;
};

// Why the record was not kept, as the run's one report of it says.
enum class RecordTrouble {
  CannotWrite,  // a line could not be written (said once; later lines are tried)
  NotARecord,   // the file is not a record: nothing written this run
  Held,         // the file stayed locked or held: the rest of the run unrecorded
};

struct LocalTime {
  int year, month, day, hour, minute, second;
};

// What the record asks of the system besides its file.
class RecordSystem {
 public:
  virtual ~RecordSystem() = default;
  virtual LocalTime Now() = 0;
  // Code page 932 text as UTF-8, whatever code page the process has: the
  // tool's texts are Shift-JIS. A byte that is no character there becomes
  // a replacement character.
  virtual std::string Utf8FromCp932(std::string_view text) const = 0;
  // Text in the code page the run reads scripts and paths in (the
  // process's: 932, but 1252 or 65001 where Windows gave the tool another)
  // as UTF-8.
  virtual std::string Utf8FromScript(std::string_view text) const = 0;
};

class RunRecord : public RunObserver {
 public:
  // trouble: told once per run when the record is not kept, with the
  // system's code for CannotWrite. After NotARecord or Held nothing more
  // is written; after a file that is no disk file, nothing, and nothing
  // told: NUL asks for no record.
  RunRecord(RecordFile& file, RecordSystem& system, const CodePage& codePage,
            std::function<void(RecordTrouble trouble, std::uint32_t error)> trouble);

  // The start: the script's full path and the account, in UTF-8, and
  // whether anyone can see the desktop.
  void Begin(std::string_view scriptPath, std::string_view account, bool desktopSeen);

  // The lines that look like commands but that the run passes over as
  // comments, from the check's reading of the script.
  void ScriptRead(std::string_view bytes) override;
  void Carrying(std::size_t line, Command command, std::string_view text) override;
  void Carried(std::size_t line, Command command, const CommandResult& result) override;
  // The stop: its line, with the program, the code and the rule.
  void Stopped(const RunStop& stop) override;

  // The end, each with the tool's exit code. message: the error's text in
  // code page 932, as the error box shows it; where it holds scriptPath
  // (the script's path in the run's code page), that part is converted as
  // the run's text.
  void Completed(int exitCode);
  void NoScript(int exitCode);
  // The script's name holds a character the run's code page lacks.
  void NameUnusable(int exitCode);
  void Failed(const std::string& message, int exitCode, std::string_view scriptPath = {});
  void SessionEnded(int exitCode);
  // A SuccessCodes rule stopped the run (at the line Stopped was told).
  void RuleStopped(int exitCode);

  // Whether the end has been written: Windows may end the session after it.
  bool Ended() const { return ended_; }

 private:
  std::string Words(std::string_view text) const;
  std::string ScriptWords(std::string_view text) const;
  // A line of the record: format (code page 932) as UTF-8, args put in.
  std::string Say(const char* format, std::initializer_list<std::string_view> args) const;
  void Write(std::string_view line);

  RecordFile& file_;
  RecordSystem& system_;
  const CodePage& codePage_;
  std::function<void(RecordTrouble, std::uint32_t)> trouble_;
  bool reported_ = false;
  // No more lines this run: the file is no record, or is held.
  bool stopped_ = false;
  bool ended_ = false;
  // The line of a RunWait that could not start: where the run stopped.
  std::size_t stoppedAt_ = 0;
};

// An exit code as the record and the event log show it (code page 932):
// decimal, with hexadecimal for a large one (0xC0000005); unknown in words.
std::string ExitCodeText(std::optional<std::uint32_t> code);

// How long a program ran, in words (UTF-8 through system): tenths of a
// second under ten seconds, then seconds, minutes and hours.
std::string DurationWords(std::uint64_t milliseconds, const RecordSystem& system);

}  // namespace pns
