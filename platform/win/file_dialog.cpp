#include "platform/win/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/sjis.h"

namespace pns::win {
namespace {
// Room for long paths; the dialog reports a name that does not fit.
constexpr size_t kPathBuffer = 32768;

// comdlg32 comes in at the first dialog, not at start-up: it brings shell32,
// comctl32 and more with it, about 20 ms of every start under Wine, and a
// run of a script never opens a dialog. The DLL search is restricted to the
// system folder (app/main.cpp), so this is the system's copy.
using DialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEA);
DialogFunction DialogEntry(const char* name) {
  static const HMODULE comdlg32 = LoadLibraryA("comdlg32.dll");
  if (!comdlg32) return nullptr;
  return reinterpret_cast<DialogFunction>(reinterpret_cast<void*>(GetProcAddress(comdlg32, name)));
}
}  // namespace

UINT_PTR CALLBACK FileDialog::Hook(HWND child, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<OFNOTIFYA*>(lp)->hdr.code == CDN_INITDONE) {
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

bool FileDialog::Execute(HWND owner) {
  const std::string filterPairs = DialogFilter(filter);
  std::vector<char> file(std::max(kPathBuffer, fileName.size() + 1), '\0');
  std::copy(fileName.begin(), fileName.end(), file.begin());

  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterPairs.empty() ? nullptr : filterPairs.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
  ofn.lpfnHook = Hook;

  const DialogFunction show = DialogEntry(kind_ == Kind::Open ? "GetOpenFileNameA" : "GetSaveFileNameA");
  if (!show || !show(&ofn)) return false;
  fileName = file.data();
  return true;
}

}  // namespace pns::win
