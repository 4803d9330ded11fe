#include "runner/execute.h"

#include <vector>

#include "script/language.h"
#include "script/lines.h"
#include "script/start.h"
#include "script/read.h"
#include "words/exception.h"
#include "words/messages.h"

namespace pns {

RunOutcome RunScript(const std::string& path, SystemActions& system, const CodePage& codePage) {
  if (!system.FileExists(path)) return RunOutcome::NoScript;

  // The lines are views into the script's text, which lives until the end.
  // Only a file with a signature is converted first: a Shift-JIS script
  // is its own text, read without a copy.
  const ScriptText script = ReadScript(system.ReadFile(path), codePage);
  const std::vector<std::string_view> lines = ReadLineViews(script.text);
  for (const std::string_view line : lines) {
    switch (ParseCommand(line)) {
      case Command::Run:
        system.WinExec(std::string(Argument(line)), kShowNormal);
        break;
      case Command::RunWait: {
        const RunWaitTarget target = SplitRunWait(Argument(line));
        const auto result =
            system.StartAndWait(target.path, StartCommandLine(target.path, target.params));
        if (!result.started) throw Exception(ExecErrorMessage(result.error));
        break;
      }
      case Command::WindowsReboot:
        system.ExitWindowsEx(kEwxReboot, 0);
        break;
      case Command::WindowsShutdown:
        system.ExitWindowsEx(kEwxShutdown, 0);
        break;
      case Command::WindowsSuspend:
        system.SetSystemPowerState(false, false);
        break;
      case Command::None:
        break;
    }
  }
  // The converted text ends before the line that could not be converted.
  if (script.unusableLine != 0) throw Exception(UnusableCharacterMessage(path, script.unusableLine));
  return RunOutcome::Completed;
}

}  // namespace pns
