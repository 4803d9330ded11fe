// Carrying out a script: the run loop over the system operations it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/code_page.h"

namespace pns {

// What a run asks of the system. The Win32 implementation passes these on
// as they stand; tests record them.
class SystemActions {
 public:
  virtual ~SystemActions() = default;

  // True when path names a file; a folder is not one.
  virtual bool FileExists(const std::string& path) = 0;
  // The whole file, sharing read access only; throws the file-open error.
  virtual std::string ReadFile(const std::string& path) = 0;

  // WinExec(commandLine, showCommand). The result is not looked at.
  virtual void WinExec(const std::string& commandLine, int showCommand) = 0;

  struct StartResult {
    bool started;
    std::int32_t error;  // the system's code when not started
  };
  // Starts path with commandLine as its whole command line and returns once
  // the program has ended, keeping the tool's messages flowing meanwhile.
  virtual StartResult StartAndWait(const std::string& path, const std::string& commandLine) = 0;

  // ExitWindowsEx(flags, reserved) and SetSystemPowerState(suspend, force);
  // results are not looked at.
  virtual void ExitWindowsEx(unsigned flags, unsigned reserved) = 0;
  virtual void SetSystemPowerState(bool suspend, bool force) = 0;
};

// The values Windows gives these flags, for the calls above.
constexpr int kShowNormal = 1;       // SW_SHOWNORMAL
constexpr unsigned kEwxShutdown = 1;  // EWX_SHUTDOWN
constexpr unsigned kEwxReboot = 2;    // EWX_REBOOT

enum class RunOutcome {
  Completed,   // every line was carried out
  NoScript,    // the path names no file (or a folder): nothing ran
};

// Reads the script at path and carries out its lines in order; a script
// saved as UTF-8 or UTF-16 is converted with codePage first. Throws
// pns::Exception when a "runwait" program cannot be started, the file
// cannot be read or a line holds a character the code page lacks; that
// line and the lines after it are not carried out.
RunOutcome RunScript(const std::string& path, SystemActions& system, const CodePage& codePage);

}  // namespace pns
