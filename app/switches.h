// The switches that look instead of run: "/check SCRIPT" checks a script
// without running it, "/?" shows the usage.
#pragma once

#include <windows.h>

#include <optional>

namespace pns {

// When the tool's first argument is one of the switches (in any case),
// carries it out and returns the exit code; otherwise nothing, and the tool
// goes on to run a script or edit as it always has.
std::optional<int> RunSwitch(HINSTANCE instance);

}  // namespace pns
