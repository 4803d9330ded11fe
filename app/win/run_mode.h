// Run mode: what the tool's window does when it is first shown with a
// script to run.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace pns::win {
class Form;
class RunLog;
}

namespace pns {

// Carries out the script at path, sets the exit code and closes window.
// A failure on the visible window station propagates to the window's
// show handler, which reports it in the error box and goes on as the
// editor; where nobody can see a box, it goes to the event log instead and
// the tool ends at once. log, when given (/log), records the run; its end
// is on disk before any box is shown.
void RunScriptThenClose(const std::string& path, win::Form& window, win::RunLog* log);

// For a command line whose script path names no file the tool could open
// (one the code page cannot hold): nothing runs, exit code 2, as for a
// missing script, and log (when given) says why.
void CloseAsNoScript(win::Form& window, win::RunLog* log);

// /log RECORD SCRIPT where the record would be written into the script, or
// the script is a record (the two swapped): refused before anything runs
// or is written, where the usage goes; returns the exit code (2). Nothing
// when they fit together.
std::optional<int> RefuseRecordOverScript(HINSTANCE instance, const std::u16string& record,
                                          const std::string& script);

// Reports an error that stops the tool before its window exists: in a box,
// or in the event log where nobody could answer one, with the script to
// run (empty in edit mode).
void ReportStartFailure(const std::string& message, const std::string& script);

// Edit mode where nobody sees the windows: nothing opens, the event log
// says why, and the tool ends with exit code 2 at once. Returns the code.
int EndUnseenEditor();

}  // namespace pns
