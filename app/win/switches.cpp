#include "app/win/switches.h"

#include <exception>
#include <string>

#include "app/exit_codes.h"
#include "app/win/run_mode.h"
#include "check/win/report.h"
#include "event_messages.h"  // generated from app/event_messages.mc
#include "platform/win/ansi.h"
#include "task/win/task.h"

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

int ExitCodeOf(win::TaskOutcome outcome) {
  switch (outcome) {
    case win::TaskOutcome::Written:
      return kExitCompleted;
    case win::TaskOutcome::NoScript:
    case win::TaskOutcome::Refused:
      return kExitNoScript;
    case win::TaskOutcome::NotWritten:
      return kExitRunFailed;
  }
  return kExitRunFailed;
}

void ShowUsageError(HINSTANCE instance) {
  const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
  win::ShowUsageError(instance, win::ShownName(line), PNS_EVENT_USAGE_ERROR);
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
      case ToolMode::UsageError:
        // Nothing runs: a misspelt switch is no script's name.
        ShowUsageError(instance);
        return kExitNoScript;
      case ToolMode::Task: {
        task::TimeOfDay at;
        if (!command.taskAt.empty()) {
          const std::optional<task::TimeOfDay> given = task::ReadTimeOfDay(command.taskAt);
          if (!given) {
            ShowUsageError(instance);
            return kExitNoScript;
          }
          at = *given;
        }
        return ExitCodeOf(win::WriteTaskDefinition(instance, {command.taskFile, command.script, at},
                                                   PNS_EVENT_TASK_WRITTEN, PNS_EVENT_TASK_FAILED));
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
