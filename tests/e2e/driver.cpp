#include "driver.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <stdexcept>

#include "editor/win/menu_ids.h"

namespace e2e {

namespace {

// Wide and with the \\?\ prefix: tests make names that the code page
// cannot spell and paths longer than MAX_PATH.
void RemoveTreeWide(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTreeWide(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

void RemoveTree(const std::string& folder) {
  const int length = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
  MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide.data(), length);
  RemoveTreeWide(L"\\\\?\\" + wide);
}

struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search.pid && IsWindowVisible(window)) search.found.push_back(window);
  return TRUE;
}

// The visible top-level windows of a process.
std::vector<HWND> FindWindows(DWORD pid) {
  Search search{pid, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The one wait for a window of the process: the first that `matches`, or
// nullptr after the time-out.
template <typename Match>
HWND WaitWindowWhere(const Pnscript& app, Match matches, DWORD timeoutMs) {
  HWND window = nullptr;
  WaitFor(
      [&] {
        for (HWND candidate : app.Windows()) {
          if (matches(candidate)) {
            window = candidate;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return window;
}

// Reads a whole file, also one that reports no size (/proc).
bool TryReadBytes(const std::string& path, std::string* bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes->append(buffer, got);
  CloseHandle(file);
  return true;
}

constexpr int kFileNameBox = 0x47C;  // a file dialog's name box
constexpr int kMessageText = 0xFFFF;  // a message box's text

}  // namespace

HANDLE OpenOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  const DWORD disposition = path == "NUL" ? OPEN_EXISTING : CREATE_ALWAYS;
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Build paths arrive as Unix paths; Wine shows the Unix root as drive Z:.
std::string FromUnix(const char* unixPath) {
  std::string path = std::string("Z:") + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool OnWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

bool MayChangeThePc() {
#ifdef PNS_KIT
  char elevated[4] = {};
  return !OnWine() && GetEnvironmentVariableA("PNS_KIT_ELEVATED", elevated, sizeof elevated) == 1 &&
         elevated[0] == '1';
#else
  return true;
#endif
}

#ifdef PNS_KIT
namespace {
// The kit is unpacked anywhere: its programs lie beside this one.
std::string Beside(const char* name) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length < sizeof path ? length : 0);
  return folder.substr(0, folder.rfind('\\') + 1) + name;
}
// A Windows path from the environment (the kit's caller mounted a small
// filesystem there), or "" for none.
std::string FromEnvironment(const char* name) {
  char value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}
}  // namespace

std::string PnscriptExe() { return Beside("pnscript.exe"); }
std::string PnscriptSystemCodePageExe() { return Beside("pnscript_system_cp.exe"); }
std::string PnscriptUtf8Exe() { return Beside("pnscript_utf8.exe"); }
std::string ProbeExe() { return Beside("probe.exe"); }
std::string FaultsDll() { return Beside("faults.dll"); }
std::string TinyFs() { return FromEnvironment("PNS_TINY_FS"); }
std::string FewInodes() { return FromEnvironment("PNS_FEW_INODES"); }
#else
std::string PnscriptExe() { return FromUnix(PNS_EXE_UNIX); }
std::string PnscriptSystemCodePageExe() { return FromUnix(PNS_EXE_SYSTEM_CP_UNIX); }
std::string PnscriptUtf8Exe() { return FromUnix(PNS_EXE_UTF8_UNIX); }
std::string ProbeExe() { return FromUnix(PNS_PROBE_UNIX); }
std::string FaultsDll() { return FromUnix(PNS_FAULTS_UNIX); }
std::string TinyFs() { return FromUnix(PNS_TINY_FS_UNIX); }
std::string FewInodes() { return FromUnix(PNS_FEW_INODES_UNIX); }
#endif

TempDir::TempDir(const std::string& nameHint, const std::string& parent) {
  static int counter = 0;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);  // ends in a backslash
  const std::string folder = parent.empty() ? std::string(temp) : parent + "\\";
  // Process ids come back soon under Wine: a folder that an earlier test
  // could not remove (a dangling link, say) must not stop this one.
  for (int attempt = 0;; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "pns %s %lu-%d", nameHint.c_str(), GetCurrentProcessId(),
                  ++counter);
    path_ = folder + name;
    RemoveTree(path_);
    if (CreateDirectoryA(path_.c_str(), nullptr)) return;
    if (attempt == 20) throw std::runtime_error("cannot create " + path_);
  }
}

TempDir::~TempDir() { RemoveTree(path_); }

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (!TryReadBytes(path, &bytes)) throw std::runtime_error("cannot read " + path);
  return bytes;
}

namespace {
void WriteAndClose(HANDLE file, const std::string& bytes, const std::string& shownPath) {
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + shownPath);
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != bytes.size()) throw std::runtime_error("short write to " + shownPath);
}
}  // namespace

void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteAndClose(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr),
                bytes, path);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  WriteAndClose(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr),
                bytes, "a file with a wide name");
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void FillDisk(const std::string& folder, size_t room) {
  const std::string slack = folder + "\\slack";
  WriteBytes(slack, std::string(room, 's'));
  HANDLE file = CreateFileA((folder + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string chunk(4096, 'f');
  DWORD written = 0;
  while (WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) &&
         written == chunk.size()) {
  }
  CloseHandle(file);
  ASSERT_TRUE(DeleteFileA(slack.c_str()));
}

bool HeldFile::Hold(const std::string& path, DWORD access, DWORD share) {
  Release();
  file_ = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
  return Held();
}

bool HeldFile::LockAll() {
  OVERLAPPED from = {};
  return LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &from) != FALSE;
}

bool HeldFile::LockByte(unsigned long long offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
}

void HeldFile::Release() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

Pnscript::Pnscript(const Launch& launch) {
  // Set or cleared on every start, so that no launch sees an earlier one's.
  SetEnvironmentVariableA("PNS_PROBE_LOG", launch.probeLog.empty() ? nullptr : launch.probeLog.c_str());
  SetEnvironmentVariableA("PNS_FAULT", launch.fault.empty() ? nullptr : launch.fault.c_str());
  const std::string exe = launch.exe.empty() ? PnscriptExe() : launch.exe;
  std::string commandLine = "\"" + exe + "\"" + launch.tail;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (launch.showCommand >= 0) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(launch.showCommand);
  }
  std::string desktop = launch.desktop;
  if (!desktop.empty()) startup.lpDesktop = desktop.data();

  // What a C runtime hands a child it starts with its files: the count, a
  // flag byte per file and a handle per file (31 bytes for three on 64-bit).
  HANDLE nul = INVALID_HANDLE_VALUE;
  std::vector<BYTE> fileTable;
  BOOL inherit = FALSE;
  if (launch.standardHandles) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inheritable, OPEN_EXISTING, 0, nullptr);
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    const int count = 3;
    constexpr BYTE kOpen = 0x01;
    fileTable.resize(sizeof(int) + count + count * sizeof(HANDLE));
    std::memcpy(fileTable.data(), &count, sizeof count);
    for (int i = 0; i < count; ++i) {
      fileTable[sizeof(int) + i] = kOpen;
      std::memcpy(fileTable.data() + sizeof(int) + count + i * sizeof(HANDLE), &nul, sizeof nul);
    }
    startup.cbReserved2 = static_cast<WORD>(fileTable.size());
    startup.lpReserved2 = fileTable.data();
    inherit = TRUE;
  }
  if (launch.output || launch.noOutput) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdOutput = launch.output;
    inherit = launch.output != nullptr;
  }
  PROCESS_INFORMATION info = {};
  // With a fault, the hook is set before the tool's first instruction.
  const DWORD flags = launch.fault.empty() ? 0 : CREATE_SUSPENDED;
  const BOOL started = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, inherit,
                                      flags, nullptr, nullptr, &startup, &info);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) throw std::runtime_error("cannot start " + exe);
  process_ = info.hProcess;
  pid_ = info.dwProcessId;
  if (!launch.fault.empty()) {
    // Windows loads the hook's DLL into the thread's process at its first
    // window, before the tool makes its own parts.
    const HMODULE faults = LoadLibraryA(FaultsDll().c_str());
    const auto hook = faults ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                   GetProcAddress(faults, "FaultHook")))
                             : nullptr;
    faultHook_ = hook ? SetWindowsHookExA(WH_CBT, hook, faults, info.dwThreadId) : nullptr;
    ResumeThread(info.hThread);
    if (!faultHook_) {
      CloseHandle(info.hThread);
      throw std::runtime_error("cannot put the fault into the tool: " + FaultsDll());
    }
  }
  CloseHandle(info.hThread);
}

Pnscript::Pnscript(const std::wstring& tail, const std::string& probeLog) {
  SetEnvironmentVariableA("PNS_PROBE_LOG", probeLog.empty() ? nullptr : probeLog.c_str());
  SetEnvironmentVariableA("PNS_FAULT", nullptr);
  const std::string exe = PnscriptExe();
  // The kit may be unpacked in a folder with a name beyond ASCII.
  std::wstring wideExe(exe.size(), L'\0');
  wideExe.resize(static_cast<size_t>(MultiByteToWideChar(
      CP_ACP, 0, exe.data(), static_cast<int>(exe.size()), wideExe.data(), static_cast<int>(wideExe.size()))));
  std::wstring commandLine = L"\"" + wideExe + L"\"" + tail;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(wideExe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    throw std::runtime_error("cannot start " + exe);
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  pid_ = info.dwProcessId;
}

Pnscript::~Pnscript() {
  End();
  if (faultHook_) UnhookWindowsHookEx(faultHook_);
  CloseHandle(process_);
}

void Pnscript::End() {
  if (!Running()) return;
  // Left open by a failed test: close politely first, then end it, and
  // never let a prompt keep it alive.
  for (HWND window : Windows()) PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_, 300) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
}

bool Pnscript::WaitExit(DWORD timeoutMs, DWORD* exitCode) {
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(process_, exitCode);
  return true;
}

bool Pnscript::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

Ending Pnscript::WatchUntilExit(DWORD timeoutMs) {
  Ending ending;
  WaitFor(
      [&] {
        ending.windowSeen = ending.windowSeen || AnyWindowOnScreen(*this);
        return !Running();
      },
      timeoutMs);
  ending.ended = WaitExit(0, &ending.exitCode);
  return ending;
}

OutputRun RunToOutput(Launch launch, const std::string& outputPath) {
  const HANDLE file = OpenOutputFile(outputPath);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << outputPath;
  launch.output = file;
  OutputRun run;
  {
    Pnscript app(launch);
    CloseHandle(file);
    const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
    EXPECT_TRUE(ending.ended) << "the tool did not end";
    EXPECT_FALSE(ending.windowSeen) << "a window beside the output";
    run.code = ending.exitCode;
  }
  run.output = ReadBytes(outputPath);
  return run;
}

HWND Pnscript::WaitWindow(const char* className, DWORD timeoutMs, HWND except) {
  return WaitWindowWhere(
      *this,
      [&](HWND window) {
        return window != except && (!className || ClassName(window) == className);
      },
      timeoutMs);
}

bool Pnscript::WaitChildStarted(const char* exeName, DWORD timeoutMs) const {
  return WaitFor(
      [&] {
        bool found = false;
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return false;
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more && !found;
             more = Process32Next(snapshot, &entry)) {
          found = entry.th32ParentProcessID == pid_ && _stricmp(entry.szExeFile, exeName) == 0;
        }
        CloseHandle(snapshot);
        return found;
      },
      timeoutMs);
}

std::vector<HWND> Pnscript::Windows() const { return FindWindows(pid_); }

HWND Pnscript::Form(DWORD timeoutMs) { return WaitWindow("TFScrpt", timeoutMs); }

HWND Pnscript::Editor(DWORD timeoutMs) {
  HWND form = Form(timeoutMs);
  return form ? FindWindowExA(form, nullptr, "Edit", nullptr) : nullptr;
}

std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  std::string text(length + 1, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(got);
  return text;
}

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? WindowText(item) : std::string();
}

std::string MessageText(HWND box) { return ItemText(box, kMessageText); }

std::string EditText(HWND edit) { return WindowText(edit); }

void SetEditText(HWND edit, const std::string& bytes) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()),
                      SMTO_ABORTIFHUNG, 5000, &result);
}

void Type(HWND edit, const std::string& bytes) {
  DWORD_PTR result = 0;
  for (unsigned char c : bytes) {
    SendMessageTimeoutA(edit, WM_CHAR, c, 1, SMTO_ABORTIFHUNG, 5000, &result);
  }
}

bool EditModified(HWND edit) {
  DWORD_PTR modified = 0;
  SendMessageTimeoutA(edit, EM_GETMODIFY, 0, 0, SMTO_ABORTIFHUNG, 5000, &modified);
  return modified != 0;
}

void Select(HWND edit, int start, int end) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, EM_SETSEL, start, end, SMTO_ABORTIFHUNG, 5000, &result);
}

void PostCommand(HWND form, int id) { PostMessageA(form, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void PressButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void FillFileDialog(HWND dialog, const std::string& path) {
  SetEditText(GetDlgItem(dialog, kFileNameBox), path);
  // Posted, not a click on id 1: a toolbar child of the dialog has it too.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void FillFileDialog(HWND dialog, const std::wstring& path) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

bool WaitGone(HWND window, DWORD timeoutMs) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

bool AnyWindowOnScreen(const Pnscript& app) {
  for (HWND window : app.Windows()) {
    RECT rect;
    if (GetWindowRect(window, &rect) && rect.right > rect.left && rect.bottom > rect.top) {
      return true;
    }
  }
  return false;
}

HWND WaitRunErrorBox(Pnscript& app) {
  const HWND box = app.WaitWindow("#32770");
  if (!box) {
    ADD_FAILURE() << "no error box";
    return nullptr;
  }
  EXPECT_EQ(WindowText(box), kAppTitle);
  EXPECT_EQ(app.Form(0), nullptr) << "the editor came before the box was answered";
  return box;
}

void ExpectEditorAfterStoppedRun(Pnscript& app, HWND box, const std::string& probeLog,
                                 size_t linesRan) {
  PressButton(box, IDOK);
  const HWND form = app.Form();
  ASSERT_NE(form, nullptr) << "the main window did not appear after OK";
  EXPECT_EQ(app.WaitWindow("#32770", 0), nullptr) << "a second box";
  // The run never finished, so the task-bar button keeps the run's title;
  // the editor is empty and untouched.
  const HWND appWindow = app.WaitWindow(kAppWindowClass);
  ASSERT_NE(appWindow, nullptr);
  EXPECT_EQ(WindowText(appWindow), kAppTitle);
  EXPECT_EQ(WindowText(form), kEditorTitle);
  EXPECT_EQ(EditText(app.Editor()), "");
  Sleep(200);
  EXPECT_TRUE(app.Running()) << "the tool must stay open until closed";
  EXPECT_EQ(ReadProbeLog(probeLog).size(), linesRan) << "a line after the failed one ran";

  PostMessageA(form, WM_CLOSE, 0, 0);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code));
  EXPECT_EQ(code, 1u) << "a failed run must not end as a success";
}

int UnixPidWithArgument(const std::string& needle) {
  for (const std::string& name : ListFolder("Z:\\proc")) {
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string arguments;
    if (TryReadBytes("Z:\\proc\\" + name + "\\cmdline", &arguments) &&
        arguments.find(needle) != std::string::npos) {
      return std::atoi(name.c_str());
    }
  }
  return 0;
}

double UnixCpuSeconds(int unixPid) {
  std::string stat;
  if (!TryReadBytes("Z:\\proc\\" + std::to_string(unixPid) + "\\stat", &stat)) return -1;
  // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                  &utime, &stime) != 2) {
    return -1;
  }
  constexpr double kTicksPerSecond = 100.0;  // USER_HZ on Linux
  return static_cast<double>(utime + stime) / kTicksPerSecond;
}

double CpuSeconds(HANDLE process) {
  if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return -1;
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;  // 100 ns units
}

UnseenStation::UnseenStation() {
  char name[64];
  std::snprintf(name, sizeof name, "pns-unseen-%lu", GetCurrentProcessId());
  name_ = name;
  station_ = CreateWindowStationA(name, 0, GENERIC_ALL, nullptr);
  if (!station_) return;
  const HWINSTA own = GetProcessWindowStation();
  SetProcessWindowStation(station_);
  desktop_ = CreateDesktopA("Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  SetProcessWindowStation(own);
}

UnseenStation::~UnseenStation() {
  if (desktop_) CloseDesktop(desktop_);
  if (station_) CloseWindowStation(station_);
}

std::vector<ProbeRun> ReadProbeLog(const std::string& path) {
  std::vector<ProbeRun> runs;
  if (!Exists(path)) return runs;
  const std::string log = ReadBytes(path);
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find("]\r\n", pos);
    if (end == std::string::npos) break;
    const std::string line = log.substr(pos, end - pos);
    pos = end + 3;
    ProbeRun run;
    const size_t open = line.find('[');
    if (open == std::string::npos) continue;
    int fields = 0;
    std::sscanf(line.c_str(), "%lld %lld %n", &run.start, &run.end, &fields);
    run.commandLine = line.substr(open + 1);
    // The arguments in hex, parted by commas; "-" for none.
    const std::string args = line.substr(static_cast<size_t>(fields), open - 1 - static_cast<size_t>(fields));
    if (args != "-") {
      std::string arg;
      for (size_t i = 0; i < args.size();) {
        if (args[i] == ',') {
          run.args.push_back(arg);
          arg.clear();
          ++i;
          continue;
        }
        arg += static_cast<char>(std::stoi(args.substr(i, 2), nullptr, 16));
        i += 2;
      }
      run.args.push_back(arg);
    }
    runs.push_back(run);
  }
  return runs;
}

std::vector<std::string> ProbeCommandLines(const std::string& path) {
  std::vector<std::string> lines;
  for (const ProbeRun& run : ReadProbeLog(path)) lines.push_back(run.commandLine);
  return lines;
}

double TickSeconds(long long from, long long to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart);
}

namespace {

HWND WaitDialog(const Pnscript& app, bool fileDialog, DWORD timeoutMs) {
  return WaitWindowWhere(
      app,
      [&](HWND window) {
        return ClassName(window) == "#32770" &&
               (GetDlgItem(window, kFileNameBox) != nullptr) == fileDialog;
      },
      timeoutMs);
}

}  // namespace

HWND WaitFileDialog(const Pnscript& app, DWORD timeoutMs) { return WaitDialog(app, true, timeoutMs); }

HWND WaitMessageBox(const Pnscript& app, DWORD timeoutMs) { return WaitDialog(app, false, timeoutMs); }

std::string FileDialogName(HWND dialog) { return ItemText(dialog, kFileNameBox); }

void Sync(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

void Selection(HWND edit, DWORD* start, DWORD* end) {
  // From the result: pointers of this process mean nothing to another.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  *start = LOWORD(result);
  *end = HIWORD(result);
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void PressKey(HWND window, UINT virtualKey) {
  HWND target = FocusOf(window);
  if (!target) target = window;
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  PostMessageA(target, WM_KEYDOWN, virtualKey, scan | 1);
  PostMessageA(target, WM_KEYUP, virtualKey, scan | 1 | (1u << 30) | (1u << 31));
}

// --- EditorSession ---

EditorSession::~EditorSession() { End(); }

void EditorSession::End() {
  if (edit && app.Running()) SetEditText(edit, "");
  app.End();
}

bool EditorSession::WaitReady(DWORD timeoutMs) {
  form = app.Form(timeoutMs);
  edit = form ? app.Editor(0) : nullptr;
  return edit != nullptr;
}

HWND EditorSession::Prompt(const std::string& name) {
  HWND box = WaitMessageBox(app);
  if (!box) {
    ADD_FAILURE() << "no unsaved-changes prompt";
    return nullptr;
  }
  EXPECT_EQ(WindowText(box), "確認");
  EXPECT_EQ(MessageText(box), name + " の変更を保存しますか?");
  EXPECT_EQ(ItemText(box, IDYES), "はい(&Y)");
  EXPECT_EQ(ItemText(box, IDNO), "いいえ(&N)");
  EXPECT_EQ(ItemText(box, IDCANCEL), "ｷｬﾝｾﾙ");
  EXPECT_FALSE(IsWindowEnabled(form)) << "the editor takes input while the prompt is up";
  return box;
}

void EditorSession::ErrorBox(const std::string& text) {
  HWND box = WaitMessageBox(app);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(WindowText(box), kEditorTitle);
  EXPECT_EQ(MessageText(box), text);
  EXPECT_FALSE(IsWindowEnabled(form)) << "the editor takes input while the error box is up";
  PressButton(box, IDOK);
  Finish(box);
  EXPECT_TRUE(IsWindowEnabled(form));
}

void EditorSession::Finish(HWND dialog) {
  ASSERT_TRUE(WaitGone(dialog)) << "the dialog did not close";
  Sync(form);
}

namespace {
template <typename Path>
void AnswerWith(EditorSession& session, const Path& path) {
  HWND dialog = WaitFileDialog(session.app);
  ASSERT_NE(dialog, nullptr) << "no file dialog";
  EXPECT_FALSE(IsWindowEnabled(session.form)) << "the editor takes input while the dialog is up";
  FillFileDialog(dialog, path);
  session.Finish(dialog);
}
}  // namespace

void EditorSession::AnswerFileDialog(const std::string& path) { AnswerWith(*this, path); }
void EditorSession::AnswerFileDialog(const std::wstring& path) { AnswerWith(*this, path); }

void EditorSession::ChooseFile(int command, const std::string& path) {
  PostCommand(form, command);
  AnswerFileDialog(path);
}

void EditorSession::ChooseFile(int command, const std::wstring& path) {
  PostCommand(form, command);
  AnswerFileDialog(path);
}

std::string EditorSession::AnswerReplaceQuestion(HWND fileDialog, int button) {
  HWND box = WaitMessageBox(app);
  if (!box) {
    ADD_FAILURE() << "no question before the file is replaced";
    return {};
  }
  EXPECT_EQ(GetWindow(box, GW_OWNER), fileDialog) << "not the save dialog's question";
  const std::string text = MessageText(box);
  PressButton(box, button);
  EXPECT_TRUE(WaitGone(box)) << "the question did not close";
  return text;
}

void EditorSession::AnswerFileDialogReplacing(const std::string& path) {
  HWND dialog = WaitFileDialog(app);
  ASSERT_NE(dialog, nullptr) << "no file dialog";
  FillFileDialog(dialog, path);
  EXPECT_FALSE(AnswerReplaceQuestion(dialog, IDYES).empty());
  Finish(dialog);
}

std::string EditorSession::AnswerBox(const std::string& title, int button) {
  HWND box = WaitMessageBox(app);
  if (!box) {
    ADD_FAILURE() << "no box";
    return {};
  }
  EXPECT_EQ(WindowText(box), title);
  EXPECT_FALSE(IsWindowEnabled(form)) << "the editor takes input while the box is up";
  const std::string text = MessageText(box);
  PressButton(box, button);
  Finish(box);
  return text;
}

void EditorSession::OpenFile(const std::string& path, const std::string& fileName) {
  ChooseFile(pns::kCmdOpen, path);
  ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf(fileName); }, 10000))
      << "not opened: " << path;
}

void EditorSession::SaveWithoutDialog() {
  // Waits for the modified flag that Save clears, since reading the file
  // while it is being written would make the save fail.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, EM_SETMODIFY, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &result);
  PostCommand(form, pns::kCmdSave);
  ASSERT_TRUE(WaitFor([&] { return !EditModified(edit); }, 10000)) << "not saved";
  EXPECT_TRUE(NoDialog());
}

bool EditorSession::NoDialog() {
  Sync(form);
  return WaitFileDialog(app, 0) == nullptr && WaitMessageBox(app, 0) == nullptr;
}

}  // namespace e2e
