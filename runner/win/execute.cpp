#include "runner/win/execute.h"

#include <windows.h>

#include <string>

#include "platform/win/application.h"
#include "platform/win/checked.h"
#include "platform/win/files.h"
#include "platform/win/handle.h"
#include "script/start.h"
#include "script/win/code_page.h"

namespace pns::win {
namespace {

// The tool's own start-up record, as the program it starts should get it:
// the show state and window placement pass on, but not the standard
// handles or the C runtime's table of inherited files (cbReserved2 and
// lpReserved2). Handles are not inherited, so those values mean nothing in
// the program, and its runtime could take them for open files.
STARTUPINFOA StartupRecordForChild() {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  startup.lpReserved = nullptr;
  startup.cbReserved2 = 0;
  startup.lpReserved2 = nullptr;
  if (startup.dwFlags & STARTF_USESTDHANDLES) {
    // Without the flag, the same fields may carry a hot key or a monitor.
    startup.dwFlags &= ~STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = nullptr;
    startup.hStdError = nullptr;
  }
  return startup;
}

#ifdef PNS_POWER_STAND_IN
// The test kit's copy of the tool, run on a tester's own PC: a restart,
// shutdown or hibernation request is appended as a line to the file that
// PNS_POWER_LOG names, and never sent.
void RecordPowerRequest(const char* call, unsigned first, unsigned second) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("PNS_POWER_LOG", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  UniqueHandle file(CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return;
  char line[96];
  const int n = wsprintfA(line, "%s 0x%x 0x%x\r\n", call, first, second);
  DWORD written = 0;
  ::WriteFile(file.Get(), line, static_cast<DWORD>(n), &written, nullptr);
}
#endif

}  // namespace

bool Win32SystemActions::FileExists(const std::string& path) { return win::FileExists(path); }

std::string Win32SystemActions::ReadFile(const std::string& path) { return ReadWholeFile(path); }

SystemActions::Launched Win32SystemActions::WinExec(const std::string& commandLine,
                                                    int showCommand) {
  // A start that Windows would refuse, answered as it would. Refused here
  // on Wine too, which starts the program with the line cut to its length
  // modulo 64 KB.
  if (CommandLineTooLong(commandLine, Win32AnsiCodePage())) return {false, kNameTooLongError};
  // WinExec answers above 31 once the program started; below, its error,
  // where 0 stands for out of memory or resources.
  const UINT answer = ::WinExec(commandLine.c_str(), static_cast<UINT>(showCommand));
  if (answer > 31) return {true, 0};
  return {false, static_cast<std::int32_t>(answer == 0 ? ERROR_NOT_ENOUGH_MEMORY : answer)};
}

SystemActions::StartResult Win32SystemActions::StartAndWait(const std::string& path,
                                                            const std::string& commandLine) {
  STARTUPINFOA startup = StartupRecordForChild();
  // Refused as the system refuses them (Wine cuts a long line instead, and
  // fails a long path as not found): the check judges by the same rules.
  const Win32AnsiCodePage codePage;
  if (CommandLineTooLong(commandLine, codePage) || ProgramPathTooLong(path, codePage)) {
    return {false, kNameTooLongError};
  }
  // CreateProcessA may write into the command line, so it gets a copy.
  std::string line = commandLine;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &info)) {
    return {false, static_cast<std::int32_t>(GetLastError())};
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);

  // Poll, pump, then sleep until the program ends or a message arrives:
  // the tool's messages are handled as they come, at no cost meanwhile. A
  // wait that fails would turn this into a loop that burns a core for as
  // long as the program runs: it stops the run instead.
  Application& app = Application::Instance();
  HANDLE handle = process.Get();
  const ULONGLONG started = GetTickCount64();
  while (ThrowIfWaitFailed(WaitForSingleObject(handle, 0), "WaitForSingleObject") ==
         WAIT_TIMEOUT) {
    app.ProcessMessages();
    ThrowIfWaitFailed(
        MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
        "MsgWaitForMultipleObjectsEx");
  }
  StartResult result = {true, 0};
  result.milliseconds = GetTickCount64() - started;
  DWORD exitCode = 0;
  if (GetExitCodeProcess(handle, &exitCode)) {
    result.exitCode = exitCode;
  } else {
    // Not known is not 0, which would read as success.
    result.exitCodeKnown = false;
    result.exitCodeError = static_cast<std::int32_t>(GetLastError());
  }
  return result;
}

// A step that fails leaves the privilege as it was; the request that
// follows then gets Windows' own answer.
void Win32SystemActions::EnableShutdownPrivilege() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return;
  const UniqueHandle token(raw);
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) return;
  AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
}

SystemActions::RequestResult Win32SystemActions::ExitWindowsEx(unsigned flags, unsigned reserved) {
#ifdef PNS_POWER_STAND_IN
  RecordPowerRequest("ExitWindowsEx", flags, reserved);
  return {true, 0};
#else
  if (::ExitWindowsEx(flags, reserved)) return {true, 0};
  return {false, static_cast<std::int32_t>(GetLastError())};
#endif
}

SystemActions::RequestResult Win32SystemActions::SetSystemPowerState(bool suspend, bool force) {
#ifdef PNS_POWER_STAND_IN
  RecordPowerRequest("SetSystemPowerState", suspend, force);
  return {true, 0};
#else
  if (::SetSystemPowerState(suspend, force)) return {true, 0};
  return {false, static_cast<std::int32_t>(GetLastError())};
#endif
}

}  // namespace pns::win
