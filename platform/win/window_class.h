// The tool's own window classes, registered one way: its icon (the small
// one comes from it too) and the arrow cursor.
#pragma once

#include <windows.h>

namespace pns::win {

// Registers className with procedure and background (nullptr: none) unless
// the process has it already; throws the tool's message for RegisterClass
// when it cannot.
void RegisterWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure,
                         HBRUSH background);

}  // namespace pns::win
