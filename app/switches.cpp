#include "app/switches.h"

#include <exception>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "app/run_mode.h"
#include "check/win/report.h"
#include "event_messages.h"  // generated from app/event_messages.mc
#include "platform/win/ansi.h"
#include "runner/command_line.h"
#include "runner/win/command_line.h"

namespace pns {
namespace {

bool IsSwitch(const std::u16string& arg, std::u16string_view name) {
  if (arg.size() != name.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const char16_t c = arg[i] >= u'A' && arg[i] <= u'Z' ? arg[i] + (u'a' - u'A') : arg[i];
    if (c != name[i]) return false;
  }
  return true;
}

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

std::optional<int> RunSwitch(HINSTANCE instance) {
  // The switch is read from the Unicode command line, as the run reads its
  // script's name, so that a name the code page lacks still gets its answer.
  const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
  const std::vector<std::u16string> wide = SplitCommandLine(std::u16string_view(line));
  if (wide.empty()) return std::nullopt;
  const bool usage = IsSwitch(wide[0], u"/?");
  if (!usage && !IsSwitch(wide[0], u"/check")) return std::nullopt;
  std::string script;
  try {
    if (usage) {
      win::ShowUsage(instance);
      return kExitCompleted;
    }
    if (wide.size() == 1) {
      // Nothing to check: how to name it.
      win::ShowUsage(instance);
      return kExitNoScript;
    }
    // The other arguments name the script, joined as for a run.
    const std::optional<std::vector<std::string>> args = win::ToolArguments();
    if (!args) {
      std::u16string joined;
      for (std::size_t i = 1; i < wide.size(); ++i) joined += (i > 1 ? u" " : u"") + wide[i];
      return ExitCodeOf(
          win::ReportNoScript(instance, win::ShownName(joined), PNS_EVENT_CHECK_REPORT));
    }
    script = JoinArguments(std::vector<std::string>(args->begin() + 1, args->end()));
    return ExitCodeOf(win::CheckScript(instance, script, PNS_EVENT_CHECK_REPORT));
  } catch (const std::exception& e) {
    // The report's window could not be made.
    ReportStartFailure(e.what(), script);
    return kExitRunFailed;
  }
}

}  // namespace pns
