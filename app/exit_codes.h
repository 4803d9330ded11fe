// The tool's exit codes: a contract with the schedulers and batch files that
// start it, so they live here and nowhere else.
#pragma once

namespace pns {

enum ExitCode : int {
  // A run that carried out every line, the editor closed after editing, or
  // a check (/check) that found no problem.
  kExitCompleted = 0,
  // A run that failed: a program it could not start, a script it could not
  // read or a line it could not use. Set even when the user then goes on in
  // the editor, so that the caller still learns of the failure. A check
  // that found a problem.
  kExitRunFailed = 1,
  // The script path names no file, names a folder, or cannot be represented
  // in the code page: nothing ran, or was checked. The system's
  // ERROR_FILE_NOT_FOUND. Also edit mode on a window station that nobody
  // sees: no editor opened.
  kExitNoScript = 2,
  // A waited program failed by the script's own rule: a RunWait program
  // ended with an exit code outside the list of the SuccessCodes line in
  // force (or one that could not be read), and the run stopped there.
  kExitStopped = 3,
};

}  // namespace pns
