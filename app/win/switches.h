// The switches that look instead of run: "/check SCRIPT" checks a script
// without running it, "/task FILE SCRIPT" writes a task definition for it,
// "/?" shows the usage, and a command line that does not fit the usage
// shows it too.
#pragma once

#include <windows.h>

#include <optional>

#include "app/command_line.h"

namespace pns {

// When the command line asks to check, for the usage or does not fit it,
// carries that out and returns the exit code; otherwise (edit or run)
// nothing.
std::optional<int> RunSwitch(HINSTANCE instance, const ToolCommand& command);

}  // namespace pns
