// Stands in for a program that a script starts. Appends one line to the log
// named by the environment variable PNS_PROBE_LOG:
//
//   START END ARGS [COMMAND LINE]
//
// START and END are QueryPerformanceCounter ticks (one clock for every
// process of the machine) taken first thing and last thing; ARGS are
// argv[1..] as the C runtime split the command line, each in hex, parted by
// commas ("-" for none): what a program really gets as its parameters; the
// command line is the raw one from GetCommandLineA, so a test sees exactly
// what the runner passed. A word "--sleep=MS" on the command line makes it sleep
// before it ends; "--share-read" makes it open the log as a backup tool
// opens its own, letting others read it but not write it meanwhile;
// nothing else on the command line is looked at.
//
// When PNS_PROBE_STARTUP_LOG names a file, it also writes there the parts of
// the start-up record that its starter must not hand on from its own:
//
//   flags=0x... reserved2=N stdhandles=IN,OUT,ERR
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void LogStartupRecord() {
  char path[MAX_PATH * 4];
  const DWORD n = GetEnvironmentVariableA("PNS_PROBE_STARTUP_LOG", path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char line[256];
  const int length = std::snprintf(
      line, sizeof line, "flags=0x%lx reserved2=%u stdhandles=%p,%p,%p\r\n",
      static_cast<unsigned long>(startup.dwFlags), static_cast<unsigned>(startup.cbReserved2),
      startup.hStdInput, startup.hStdOutput, startup.hStdError);
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv) {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  const char* commandLine = GetCommandLineA();
  LogStartupRecord();

  if (const char* sleep = std::strstr(commandLine, "--sleep=")) {
    Sleep(static_cast<DWORD>(std::strtoul(sleep + 8, nullptr, 10)));
  }

  char log[MAX_PATH * 4];
  const DWORD n = GetEnvironmentVariableA("PNS_PROBE_LOG", log, sizeof log);
  if (n == 0 || n >= sizeof log) return 3;

  LARGE_INTEGER end;
  QueryPerformanceCounter(&end);
  char stamps[64];
  std::snprintf(stamps, sizeof stamps, "%lld %lld ", start.QuadPart, end.QuadPart);
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) args += ',';
    for (const char* c = argv[i]; *c; ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*c));
      args += hex;
    }
  }
  if (args.empty()) args = "-";
  const std::string line = std::string(stamps) + args + " [" + commandLine + "]\r\n";

  // Several probes may append at once (Run does not wait). Each line is
  // written whole at the end under a lock of the file: under Wine, appends
  // from two processes tear without one.
  const DWORD share =
      std::strstr(commandLine, "--share-read") ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = CreateFileA(log, GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  OVERLAPPED whole = {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    CloseHandle(file);
    return 5;
  }
  const LARGE_INTEGER zero = {};
  DWORD written = 0;
  const BOOL ok = SetFilePointerEx(file, zero, nullptr, FILE_END) &&
                  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  return ok ? 0 : 5;
}
