// pnscript.exe /task FILE [/at TIME] SCRIPT on Win32: the full paths, the
// exe's own path, the check of the script, the warnings about where it
// lies, the definition written whole (a temporary file beside FILE, then a
// rename) and what was done said where the user can see it, as /check
// says its report. It registers nothing.
#pragma once

#include <windows.h>

#include <string>

#include "task/definition.h"

namespace pns::win {

enum class TaskOutcome {
  Written,
  NoScript,    // the script is missing, or its path is none the code page holds
  Refused,     // FILE is the script or another file, or a path is too long
  NotWritten,  // the script could not be read, or FILE could not be written
};

struct TaskRequest {
  std::u16string file;    // FILE as given
  std::u16string script;  // SCRIPT as given
  task::TimeOfDay at;
};

// eventWritten, eventFailed: the ids of the event log's texts for a
// definition written and one not written.
TaskOutcome WriteTaskDefinition(HINSTANCE instance, const TaskRequest& request,
                                unsigned long eventWritten, unsigned long eventFailed);

}  // namespace pns::win
