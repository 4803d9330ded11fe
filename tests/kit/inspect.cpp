// Loaded into the tool's process by the kit's runner (a message hook), to
// read what only that process can: the code page its manifest got it, and
// the font its editor asked for and the one Windows' font mapper gave it.
// GDI is where Wine and Windows differ most, and a font handle means
// nothing in another process.
//
// The runner posts the registered message "PnsKitInspect" to the editor's
// window; the hook answers into the file that PNS_INSPECT_OUT names, as
// UTF-8 lines KEY=VALUE.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.resize(bytes.size() - 1);
  return bytes;
}

void Report(HWND form) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"PNS_INSPECT_OUT", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string out = "acp=" + std::to_string(GetACP()) + "\n";
  const HWND edit = FindWindowExW(form, nullptr, L"Edit", nullptr);
  const auto font = edit ? reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)) : nullptr;
  LOGFONTW asked = {};
  if (font && GetObjectW(font, sizeof asked, &asked) == sizeof asked) {
    out += "asked=" + Utf8(asked.lfFaceName) + "\naskedCharset=" + std::to_string(asked.lfCharSet) + "\n";
  }
  if (edit) {
    const HDC dc = GetDC(edit);
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    wchar_t face[LF_FACESIZE] = {};
    TEXTMETRICW metrics = {};
    if (GetTextFaceW(dc, LF_FACESIZE, face) && GetTextMetricsW(dc, &metrics)) {
      out += "got=" + Utf8(face) + "\ngotCharset=" + std::to_string(metrics.tmCharSet) + "\n";
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(edit, dc);
  }
  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK InspectHook(int code, WPARAM removed, LPARAM message) {
  static const UINT ask = RegisterWindowMessageW(L"PnsKitInspect");
  const auto* msg = reinterpret_cast<const MSG*>(message);
  if (code == HC_ACTION && removed == PM_REMOVE && msg->message == ask) Report(msg->hwnd);
  return CallNextHookEx(nullptr, code, removed, message);
}
