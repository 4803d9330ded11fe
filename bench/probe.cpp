// The program every script of the benchmark runs. Appends one line to the
// log named by the environment variable PNS_PROBE_LOG:
//
//   START END [COMMAND LINE]
//
// START and END are QueryPerformanceCounter ticks (one clock for every
// process of the machine) taken first thing and last thing. A word
// "--sleep=MS" on the command line makes it sleep before it ends. Exits
// with 0 once its line is written, with 3 and up when it could not write it.
// The benchmark's own, apart from the end-to-end tests' probe: its figures
// stay comparable from one run to the next whatever those tests need.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main() {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  const char* commandLine = GetCommandLineA();
  if (const char* sleep = std::strstr(commandLine, "--sleep=")) {
    Sleep(static_cast<DWORD>(std::strtoul(sleep + 8, nullptr, 10)));
  }

  char log[MAX_PATH * 4];
  const DWORD n = GetEnvironmentVariableA("PNS_PROBE_LOG", log, sizeof log);
  if (n == 0 || n >= sizeof log) return 3;

  LARGE_INTEGER end;
  QueryPerformanceCounter(&end);
  char stamps[64];
  std::snprintf(stamps, sizeof stamps, "%lld %lld [", start.QuadPart, end.QuadPart);
  const std::string line = std::string(stamps) + commandLine + "]\r\n";

  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  // One write on an append handle is one whole line on Windows, but not
  // under Wine 8, where two probes appending at once lost lines: the lock
  // keeps each line whole whoever else appends.
  OVERLAPPED whole = {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    CloseHandle(file);
    return 5;
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                  written == line.size();
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  return ok ? 0 : 6;
}
