// The literal poll: a zero-time-out wait and a pass of the message pump,
// again and again, never blocking. Shows what a wait costs without a block.
//   poll.exe LIST   (lines as list_runner.h reads them)
#include "list_runner.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  return RunList(commandLine, [](HANDLE process) {
    while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  });
}
