#include "app/recorded_run.h"

#include <exception>

#include "app/exit_codes.h"
#include "words/messages.h"

namespace pns {

RunOutcome RecordedRun(const std::string& path, SystemActions& system, const CodePage& codePage,
                       RunRecord& record, RunStop* stop) {
  RunOutcome outcome;
  try {
    outcome = RunScript(path, system, codePage, &record, stop);
  } catch (const std::exception& e) {
    record.Failed(ErrorBoxText(e.what()), kExitRunFailed, path);
    throw;
  }
  if (outcome == RunOutcome::NoScript) {
    record.NoScript(kExitNoScript);
  } else if (outcome == RunOutcome::Stopped) {
    record.RuleStopped(kExitStopped);
  } else {
    record.Completed(kExitCompleted);
  }
  return outcome;
}

}  // namespace pns
