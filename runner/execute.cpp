#include "runner/execute.h"

#include "platform/exception.h"
#include "runner/script_lang.h"

namespace pns {

std::string ExecErrorMessage(std::int32_t code) {
  return "Exec Error " + std::to_string(code);
}

RunOutcome RunScript(const std::string& path, SystemActions& system) {
  if (!system.FileExists(path)) return RunOutcome::NoScript;

  // The lines are views into the file's bytes, which live until the end.
  const std::string text = system.ReadFile(path);
  const std::vector<std::string_view> lines = ReadLineViews(text);
  for (const std::string_view line : lines) {
    switch (ParseCommand(line)) {
      case Command::Run:
        system.WinExec(std::string(Argument(line)), kShowNormal);
        break;
      case Command::RunWait: {
        const RunWaitTarget target = SplitRunWait(Argument(line));
        const auto result = system.StartAndWait(target.path, target.params);
        if (!result.started) throw Exception(ExecErrorMessage(result.error));
        break;
      }
      case Command::WindowsReboot:
        system.ExitWindowsEx(kExitReboot, 0);
        break;
      case Command::WindowsShutdown:
        system.ExitWindowsEx(kExitShutdown, 0);
        break;
      case Command::WindowsSuspend:
        system.SetSystemPowerState(false, false);
        break;
      case Command::None:
        break;
    }
  }
  return RunOutcome::Completed;
}

}  // namespace pns
