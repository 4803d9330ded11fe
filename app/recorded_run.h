// A run seen by its record (/log): the record ends with how the run ended
// and the exit code the tool gives it, which is the tool's to choose.
#pragma once

#include <string>

#include "record/run_record.h"
#include "runner/execute.h"
#include "script/code_page.h"

namespace pns {

// Runs the script as RunScript does, seen by record, and ends the record
// with how the run ended and the tool's exit code for it; a failure is
// recorded, then thrown on as RunScript throws it. stop: as RunScript's.
RunOutcome RecordedRun(const std::string& path, SystemActions& system, const CodePage& codePage,
                       RunRecord& record, RunStop* stop = nullptr);

}  // namespace pns
