// The floor: start each program of a list and block until it ends. What
// a runner cannot do better than.   floor.exe LIST
#include "list_runner.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  return RunList(commandLine, [](HANDLE process) { WaitForSingleObject(process, INFINITE); });
}
