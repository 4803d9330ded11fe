#include "platform/win/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/win/ansi.h"
#include "platform/win/checked.h"

namespace pns::win {
namespace {
// Room for long paths; the dialog reports a name that does not fit.
constexpr size_t kPathBuffer = 32768;

// A DLL from the system folder, never from the exe's folder, where a
// download may have put one of the same name.
HMODULE LoadSystemLibrary(const char* name) {
  const HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // Windows that predates the search flags (Windows 7 without KB2533623):
  // the file in the system folder by its full path, its own imports looked
  // for beside it first.
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, sizeof folder);
  if (length == 0 || length >= sizeof folder) return nullptr;
  const std::string path = std::string(folder) + "\\" + name;
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// comdlg32 comes in at the first dialog, not at start-up: it brings shell32,
// comctl32 and more with it, about 20 ms of every start under Wine, and a
// run of a script never opens a dialog. What cannot be had is an error: a
// dialog that never shows must not pass for one the user cancelled.
struct Comdlg32 {
  HMODULE module;
  DWORD error;  // why it could not be loaded
};

void* Entry(const char* name) {
  static const Comdlg32 comdlg32 = [] {
    const HMODULE module = LoadSystemLibrary("comdlg32.dll");
    return Comdlg32{module, module ? 0 : GetLastError()};
  }();
  if (!comdlg32.module) ThrowSystemCallError("LoadLibrary comdlg32.dll", comdlg32.error);
  return reinterpret_cast<void*>(ThrowIfNull(GetProcAddress(comdlg32.module, name), name));
}

using DialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);
using ErrorFunction = DWORD(WINAPI*)();
}  // namespace

UINT_PTR CALLBACK FileDialog::Hook(HWND child, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<OFNOTIFYW*>(lp)->hdr.code == CDN_INITDONE) {
    const HWND dialog = GetParent(child);
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 3);
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return 0;
}

// The wide dialog, so that the chosen name arrives as the user typed it: the
// ANSI one would hand over look-alikes for what the code page lacks
// ("c¥d.pns" as "c\d.pns", a file in another folder).
FileDialog::Result FileDialog::Execute(HWND owner) {
  const std::wstring filterPairs = ToWide(filter);
  const std::wstring proposed = ToWide(fileName);
  const std::wstring extension = ToWide(defaultExt);
  std::vector<wchar_t> file(std::max(kPathBuffer, proposed.size() + 1), L'\0');
  std::copy(proposed.begin(), proposed.end(), file.begin());

  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterPairs.empty() ? nullptr : filterPairs.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
  // Windows' own question before a file is replaced: No goes back to the
  // dialog.
  if (kind_ == Kind::Save) ofn.Flags |= OFN_OVERWRITEPROMPT;
  ofn.lpfnHook = Hook;

  const char* const call = kind_ == Kind::Open ? "GetOpenFileNameW" : "GetSaveFileNameW";
  const auto show = reinterpret_cast<DialogFunction>(Entry(call));
  if (!show(&ofn)) {
    // Cancel leaves no code; a dialog that failed (FNERR_, CDERR_) does.
    const DWORD error = reinterpret_cast<ErrorFunction>(Entry("CommDlgExtendedError"))();
    if (error != 0) ThrowSystemCallError(call, error);
    return Result::Cancelled;
  }

  const std::u16string chosen(reinterpret_cast<const char16_t*>(file.data()));
  std::optional<std::string> name = AnsiFromUtf16(chosen);
  if (!name) {
    shownName = ShownName(chosen);
    return Result::NameUnusable;
  }
  fileName = std::move(*name);
  return Result::Chosen;
}

}  // namespace pns::win
