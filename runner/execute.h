// Carrying out a script: the run loop over the system operations it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/code_page.h"
#include "script/language.h"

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

  // Whether a program started, and the system's code when it did not.
  struct Launched {
    bool started;
    std::int32_t error;
  };
  // WinExec(commandLine, showCommand): returns once the program started is
  // ready for input (at most 30 s), or could not start. The run goes on
  // either way; only a record tells.
  virtual Launched WinExec(const std::string& commandLine, int showCommand) = 0;

  struct StartResult {
    bool started;
    std::int32_t error;  // the system's code when not started
    // Once it ended: the program's exit code and how long it ran. The run
    // goes on whatever the code; only a record tells. When the system
    // could not tell the code, exitCodeKnown is false and exitCodeError
    // holds its error instead.
    std::uint32_t exitCode = 0;
    std::uint64_t milliseconds = 0;
    bool exitCodeKnown = true;
    std::int32_t exitCodeError = 0;
  };
  // Starts path with commandLine as its whole command line and returns once
  // the program has ended, keeping the tool's messages flowing meanwhile.
  virtual StartResult StartAndWait(const std::string& path, const std::string& commandLine) = 0;

  // Enables the shutdown privilege (SeShutdownPrivilege) in the tool's own
  // token, which a restart, a shutdown or a hibernation needs: a user's
  // token holds the right switched off. Asked before each of them; when
  // it cannot be enabled (the account lacks the right), the request is
  // made all the same and Windows refuses it, as it would have.
  virtual void EnableShutdownPrivilege() = 0;

  // Whether Windows took a power request, and its code when it did not.
  struct RequestResult {
    bool accepted;
    std::int32_t error;
  };
  // ExitWindowsEx(flags, reserved) and SetSystemPowerState(suspend, force).
  // The run goes on either way; only a record tells. A suspend that was
  // taken returns once the PC has woken.
  virtual RequestResult ExitWindowsEx(unsigned flags, unsigned reserved) = 0;
  virtual RequestResult SetSystemPowerState(bool suspend, bool force) = 0;
};

// What became of a command line that was carried out.
struct CommandResult {
  // Run and RunWait: started; the power requests: accepted.
  bool done = true;
  // The system's code when not done.
  std::int32_t error = 0;
  // RunWait: the program's exit code and how long it ran; when the system
  // could not tell the code, exitCodeKnown is false, with its error.
  std::uint32_t exitCode = 0;
  std::uint64_t milliseconds = 0;
  bool exitCodeKnown = true;
  std::int32_t exitCodeError = 0;
};

// A run that a SuccessCodes rule stopped: the RunWait line whose program
// ended with a code outside the rule's list; no later line was carried out.
struct RunStop {
  std::size_t line = 0;
  std::string program;
  // Unset when the exit code could not be read (it then counts as outside
  // every list but "all").
  std::optional<std::uint32_t> exitCode;
  // The SuccessCodes line in force, and its list as written.
  std::size_t ruleLine = 0;
  std::string list;
};

// Sees a run as it goes, to keep a record of it. Each call comes before the
// run goes on: what Carrying is told is kept before the command starts.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The script's bytes as read, before its first line is carried out.
  virtual void ScriptRead(std::string_view bytes) = 0;
  // A command line about to be carried out: its number from 1 and its text
  // as written (after a conversion from UTF-8 or UTF-16).
  virtual void Carrying(std::size_t line, Command command, std::string_view text) = 0;
  virtual void Carried(std::size_t line, Command command, const CommandResult& result) = 0;
  // After Carried: a SuccessCodes rule stops the run there.
  virtual void Stopped(const RunStop&) {}
};

// The values Windows gives these flags, for the calls above.
constexpr int kShowNormal = 1;       // SW_SHOWNORMAL
constexpr unsigned kEwxShutdown = 1;  // EWX_SHUTDOWN
constexpr unsigned kEwxReboot = 2;    // EWX_REBOOT

enum class RunOutcome {
  Completed,   // every line was carried out
  NoScript,    // the path names no file (or a folder): nothing ran
  Stopped,     // a SuccessCodes rule stopped the run after a RunWait
};

// Reads the script at path and carries out its lines in order; a script
// saved as UTF-8 or UTF-16 is converted with codePage first. Throws
// pns::Exception when a "runwait" program cannot be started, the file
// cannot be read or a line holds a character the code page lacks; that
// line and the lines after it are not carried out. A SuccessCodes line
// whose list is malformed throws before the first line is carried out:
// none is. Where a rule stops the run, the outcome is Stopped and stop
// (when given) says where and why.
// observer, when given, sees each step.
RunOutcome RunScript(const std::string& path, SystemActions& system, const CodePage& codePage,
                     RunObserver* observer = nullptr, RunStop* stop = nullptr);

}  // namespace pns
