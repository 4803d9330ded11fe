#include "app/switches.h"

#include <exception>
#include <string>

#include "app/exit_codes.h"
#include "app/run_mode.h"
#include "check/win/report.h"
#include "event_messages.h"  // generated from app/event_messages.mc
#include "platform/win/ansi.h"

namespace pns {
namespace {

int ExitCodeOf(win::CheckOutcome outcome) {
  switch (outcome) {
    case win::CheckOutcome::NoProblem:
      return kExitCompleted;
    case win::CheckOutcome::Problems:
      return kExitRunFailed;
    case win::CheckOutcome::NoScript:
      return kExitNoScript;
  }
  return kExitRunFailed;
}

}  // namespace

std::optional<int> RunSwitch(HINSTANCE instance, const ToolCommand& command) {
  std::string script;
  try {
    switch (command.mode) {
      case ToolMode::Edit:
      case ToolMode::Run:
        return std::nullopt;
      case ToolMode::Usage:
        win::ShowUsage(instance);
        return kExitCompleted;
      case ToolMode::UsageError: {
        // Nothing runs: a misspelt switch is no script's name.
        const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
        win::ShowUsageError(instance, win::ShownName(line), PNS_EVENT_USAGE_ERROR);
        return kExitNoScript;
      }
      case ToolMode::Check:
        break;
    }
    // The script's name in the code page, exactly: one that the code page
    // cannot hold names no file the tool could open.
    const std::optional<std::string> name = win::AnsiFromUtf16(command.script);
    if (!name) {
      return ExitCodeOf(win::ReportScriptNameUnusable(instance, win::ShownName(command.script),
                                                      PNS_EVENT_CHECK_REPORT));
    }
    script = *name;
    return ExitCodeOf(win::CheckScript(instance, script, PNS_EVENT_CHECK_REPORT));
  } catch (const std::exception& e) {
    // The report's window could not be made.
    ReportStartFailure(e.what(), script);
    return kExitRunFailed;
  }
}

}  // namespace pns
