#include "runner/execute.h"

#include <vector>

#include "script/decode.h"
#include "script/language.h"
#include "script/lines.h"
#include "words/exception.h"
#include "words/messages.h"

namespace pns {

std::string StartCommandLine(const std::string& path, const std::string& params) {
  // A "." is never a trail byte, so the last one starts the extension.
  const auto dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : LowerAscii(path.substr(dot));
  if (extension != ".bat" && extension != ".cmd") return params;
  return "\"" + path + "\"" + params;
}

RunOutcome RunScript(const std::string& path, SystemActions& system, const CodePage& codePage) {
  if (!system.FileExists(path)) return RunOutcome::NoScript;

  // The lines are views into the file's bytes, which live until the end.
  // Only a file with a signature is converted first: a Shift-JIS script
  // is read as it stands, at no extra cost.
  const std::string bytes = system.ReadFile(path);
  const std::optional<DecodedText> decoded = DecodeScriptText(bytes, codePage);
  const std::string_view text = decoded ? std::string_view(decoded->text) : std::string_view(bytes);
  const std::vector<std::string_view> lines = ReadLineViews(text);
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
        system.EnableShutdownPrivilege();
        system.ExitWindowsEx(kEwxReboot, 0);
        break;
      case Command::WindowsShutdown:
        system.EnableShutdownPrivilege();
        system.ExitWindowsEx(kEwxShutdown, 0);
        break;
      case Command::WindowsSuspend:
        system.EnableShutdownPrivilege();
        system.SetSystemPowerState(false, false);
        break;
      case Command::None:
        break;
    }
  }
  // The converted text ends before the line that could not be converted.
  if (decoded && decoded->badLine != 0) throw Exception(UnusableCharacterMessage(path, decoded->badLine));
  return RunOutcome::Completed;
}

}  // namespace pns
