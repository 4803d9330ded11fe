// The record of a run (pnscript.exe /log FILE SCRIPT): what happened, a
// line per event, each line beginning with the local date and time, in
// Japanese, appended to a UTF-8 file. It sees the run through RunObserver,
// reaches its file and the system through the small interfaces below, and
// never stops the run: a line it cannot write is reported once and the run
// goes on.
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

// The record's file.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // Appends bytes at the file's end, starting with signature when the file
  // is empty, under a lock that every writer of a record takes (so that two
  // runs at once tear no line), and returns once they are on disk: 0, or
  // the system's error code.
  virtual std::uint32_t Append(std::string_view signature, std::string_view bytes) = 0;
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
  // tool's texts and a script's lines are Shift-JIS. A byte that is no
  // character there becomes a replacement character.
  virtual std::string Utf8FromCp932(std::string_view text) const = 0;
};

class RunRecord : public RunObserver {
 public:
  // cannotWrite: told the system's code the first time a line cannot be
  // written, and never again.
  RunRecord(RecordFile& file, RecordSystem& system, const CodePage& codePage,
            std::function<void(std::uint32_t error)> cannotWrite);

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
  // code page 932, as the error box shows it.
  void Completed(int exitCode);
  void NoScript(int exitCode);
  void Failed(const std::string& message, int exitCode);
  void SessionEnded(int exitCode);
  // A SuccessCodes rule stopped the run (at the line Stopped was told).
  void RuleStopped(int exitCode);

  // Whether the end has been written: Windows may end the session after it.
  bool Ended() const { return ended_; }

 private:
  std::string Words(std::string_view text) const;
  // A line of the record: format (code page 932) as UTF-8, args put in.
  std::string Say(const char* format, std::initializer_list<std::string_view> args) const;
  void Write(std::string_view line);

  RecordFile& file_;
  RecordSystem& system_;
  const CodePage& codePage_;
  std::function<void(std::uint32_t)> cannotWrite_;
  bool reported_ = false;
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

// Runs the script as RunScript does, seen by record, and ends the record
// with how the run ended and the tool's exit code for it; a failure is
// recorded, then thrown on as RunScript throws it. stop: as RunScript's.
RunOutcome RecordedRun(const std::string& path, SystemActions& system, const CodePage& codePage,
                       RunRecord& record, RunStop* stop = nullptr);

}  // namespace pns
