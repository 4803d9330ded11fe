// The record of a run on Win32: its file, appended to under a lock; the
// clock and code page 932; the script's full path and the account.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/run_record.h"
#include "script/win/code_page.h"
#include "platform/win/handle.h"

namespace pns::win {

// The file named on the command line, opened for each line only while
// the line is written (open, lock, append, flush, close), so that a
// program the script runs may open it too, even without sharing it.
class Win32RecordFile : public RecordFile {
 public:
  explicit Win32RecordFile(std::u16string path) : path_(std::move(path)) {}
  AppendResult Append(std::string_view signature, std::string_view bytes,
                      std::uint32_t& error) override;

 private:
  std::u16string path_;
};

// How long a writer waits for the record (its lock, or another program
// that holds the file) before the run goes on without it.
constexpr unsigned kRecordWaitSeconds = 10;

class Win32RecordSystem : public RecordSystem {
 public:
  LocalTime Now() override;
  std::string Utf8FromCp932(std::string_view text) const override;
  std::string Utf8FromScript(std::string_view text) const override;
};

// Why a /log command line is refused before anything runs.
enum class RecordConflict {
  None,
  RecordIsScript,  // the record names the script's own file, by any name
  ScriptIsRecord,  // the script is a record: the two swapped
};

// record: the record's name as the command line gives it; script: the
// script's path in the code page. A file that cannot be opened conflicts
// with nothing (the run reports it as it would without /log).
RecordConflict FindRecordConflict(const std::u16string& record, const std::string& script);

// name's full path, in UTF-8: relative to the working folder, as the run
// finds it.
std::string FullPathUtf8(const std::u16string& name);

// The account the tool runs as, DOMAIN\user, in UTF-8; empty when Windows
// does not say.
std::string AccountUtf8();


// A run's record as the tool keeps it with /log: the file, the words, the
// check's reading of the script, and one event-log entry when the record
// cannot be written.
class RunLog {
 public:
  // scriptName: the script as the command line names it; script: the same
  // in the code page, for the event log.
  RunLog(std::u16string file, std::u16string scriptName, std::string script);
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Writes the start once: the script's full path, the account and whether
  // anyone can see the desktop.
  void Begin();
  RunRecord& Record() { return record_; }
  // Windows ends the session: the end, unless the run ended first.
  void SessionEnded(int exitCode);

 private:
  std::u16string fileName_;
  std::u16string scriptName_;
  std::string script_;
  Win32RecordFile file_;
  Win32RecordSystem system_;
  Win32AnsiCodePage codePage_;
  RunRecord record_;
  bool begun_ = false;
};

}  // namespace pns::win
