// The record of a run on Win32: its file, appended to under a lock; the
// clock and code page 932; the script's full path and the account.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/run_record.h"
#include "script/win/code_page.h"
#include "platform/win/handle.h"

namespace pns::win {

// The file named on the command line, opened at the first line (and again
// after a failure), shared with every other reader and writer.
class Win32RecordFile : public RecordFile {
 public:
  explicit Win32RecordFile(std::u16string path) : path_(std::move(path)) {}
  std::uint32_t Append(std::string_view signature, std::string_view bytes) override;

 private:
  std::u16string path_;
  UniqueHandle file_;
};

class Win32RecordSystem : public RecordSystem {
 public:
  LocalTime Now() override;
  std::string Utf8FromCp932(std::string_view text) const override;
};

// name's full path, in UTF-8: relative to the working folder, as the run
// finds it.
std::string FullPathUtf8(const std::u16string& name);

// The account the tool runs as, DOMAIN\user, in UTF-8; empty when Windows
// does not say.
std::string AccountUtf8();

}  // namespace pns::win

namespace pns::win {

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
