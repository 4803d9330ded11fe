// A DLL that makes one Win32 call of pnscript.exe fail, as a system short
// of resources or missing a part would: the end-to-end tests put it into
// the tool through a CBT hook on its main thread (see Launch::fault), and
// on loading it rewrites the exe's import table. PNS_FAULT, in the tool's
// environment, names the call:
//
//   CreateWindowExA CLASS   windows of that class fail (ERROR_NOT_ENOUGH_MEMORY)
//   HCBT_CREATEWND CLASS    the same, refused by the hook as each is made.
//                           The DLL comes in during the tool's first
//                           CreateWindowExA, and the function that made it
//                           may make its next windows with the address it
//                           held from before the import table was rewritten
//                           (the check's report window and its text area).
//                           The system's windows of the class fail too.
//   AppendMenuA             every item fails (ERROR_NOT_ENOUGH_MEMORY)
//   LoadLibraryExA NAME     the DLL NAME is not found (ERROR_MOD_NOT_FOUND)
//   GetProcAddress NAME     the function NAME of comdlg32 fails, and
//                           CommDlgExtendedError then answers FNERR_INVALIDFILENAME
//   GetExitCodeProcess      fails (ERROR_ACCESS_DENIED)
//
// Only the exe's own calls are touched: the system's dialogs and boxes,
// which call user32 from inside it, work as ever.
#include <windows.h>

#include <commdlg.h>
#include <cderr.h>

#include <cstring>
#include <string>

namespace {

std::string g_argument;  // what the fault applies to
bool g_refuseInHook = false;  // HCBT_CREATEWND: windows of class g_argument

using CreateWindowExAFn = HWND(WINAPI*)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND,
                                        HMENU, HINSTANCE, LPVOID);
CreateWindowExAFn g_createWindowExA;
FARPROC(WINAPI* g_getProcAddress)(HMODULE, LPCSTR);
HMODULE(WINAPI* g_loadLibraryExA)(LPCSTR, HANDLE, DWORD);

HWND WINAPI FailingCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x,
                                   int y, int width, int height, HWND parent, HMENU menu,
                                   HINSTANCE instance, LPVOID param) {
  // A class given as an atom is never the one asked for.
  if (HIWORD(reinterpret_cast<ULONG_PTR>(className)) != 0 &&
      lstrcmpiA(className, g_argument.c_str()) == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return g_createWindowExA(exStyle, className, name, style, x, y, width, height, parent, menu,
                           instance, param);
}

BOOL WINAPI FailingAppendMenuA(HMENU, UINT, UINT_PTR, LPCSTR) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}

HMODULE WINAPI MissingLibrary(LPCSTR name, HANDLE file, DWORD flags) {
  const char* slash = std::strrchr(name, '\\');
  if (lstrcmpiA(slash ? slash + 1 : name, g_argument.c_str()) == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return g_loadLibraryExA(name, file, flags);
}

BOOL WINAPI FailingGetExitCodeProcess(HANDLE, LPDWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

BOOL WINAPI FailingFileDialog(LPOPENFILENAMEW) { return FALSE; }
DWORD WINAPI InvalidFileName() { return FNERR_INVALIDFILENAME; }

// GetProcAddress hands out every function as a FARPROC, which its caller
// casts back to the function's own type. The way there is through
// void (*)(), the one function type that g++ lets stand for any other
// without a -Wcast-function-type warning.
template <typename Function>
FARPROC AsFarProc(Function* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC WINAPI FaultyGetProcAddress(HMODULE module, LPCSTR name) {
  if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0) {
    if (g_argument == name) return AsFarProc(FailingFileDialog);
    if (std::strcmp(name, "CommDlgExtendedError") == 0) return AsFarProc(InvalidFileName);
  }
  return g_getProcAddress(module, name);
}

// Points the exe's import of `name` at `replacement`; the original, or
// nullptr when the exe does not import it.
void* Patch(const char* name, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name != 0; ++dll) {
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
      DWORD old = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      void* original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return original;
    }
  }
  return nullptr;
}

void PutFaultIn() {
  char fault[256];
  const DWORD n = GetEnvironmentVariableA("PNS_FAULT", fault, sizeof fault);
  if (n == 0 || n >= sizeof fault) return;
  const std::string text(fault, n);
  const auto space = text.find(' ');
  const std::string call = text.substr(0, space);
  g_argument = space == std::string::npos ? std::string() : text.substr(space + 1);
  if (call == "HCBT_CREATEWND") {
    g_refuseInHook = true;
  } else if (call == "CreateWindowExA") {
    g_createWindowExA = reinterpret_cast<CreateWindowExAFn>(
        Patch("CreateWindowExA", reinterpret_cast<void*>(FailingCreateWindowExA)));
  } else if (call == "GetExitCodeProcess") {
    Patch("GetExitCodeProcess", reinterpret_cast<void*>(FailingGetExitCodeProcess));
  } else if (call == "AppendMenuA") {
    Patch("AppendMenuA", reinterpret_cast<void*>(FailingAppendMenuA));
  } else if (call == "LoadLibraryExA") {
    g_loadLibraryExA = reinterpret_cast<HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD)>(
        Patch("LoadLibraryExA", reinterpret_cast<void*>(MissingLibrary)));
  } else if (call == "GetProcAddress") {
    g_getProcAddress = reinterpret_cast<FARPROC(WINAPI*)(HMODULE, LPCSTR)>(
        Patch("GetProcAddress", reinterpret_cast<void*>(FaultyGetProcAddress)));
  }
}

}  // namespace

// The hook that brings the DLL into the tool; it refuses windows only for
// the HCBT_CREATEWND fault. A class given as an atom is never the one asked
// for; the hook sees a system class under its versioned name
// ("6.0.2600.2982!Edit"), as the manifest's common controls have it.
extern "C" __declspec(dllexport) LRESULT CALLBACK FaultHook(int code, WPARAM wp, LPARAM lp) {
  if (g_refuseInHook && code == HCBT_CREATEWND) {
    const char* className = reinterpret_cast<CBT_CREATEWNDA*>(lp)->lpcs->lpszClass;
    if (HIWORD(reinterpret_cast<ULONG_PTR>(className)) != 0) {
      const char* bang = std::strrchr(className, '!');
      if (lstrcmpiA(bang ? bang + 1 : className, g_argument.c_str()) == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 1;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  // Only inside the tool: the test program loads the DLL too, to set the hook.
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  constexpr char kTool[] = "\\pnscript.exe";
  constexpr size_t kLength = sizeof kTool - 1;
  if (n > kLength && n < sizeof exe && lstrcmpiA(exe + n - kLength, kTool) == 0) PutFaultIn();
  return TRUE;
}
