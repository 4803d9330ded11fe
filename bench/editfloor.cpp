// The editor's floor: what Wine's own edit control costs for a text, with
// nothing of the tool around it. A window of the editor's size holds an
// edit control of the editor's styles and font; the file goes in with one
// WM_SETTEXT and comes back out with one WM_GETTEXT and a write.
//
//   editfloor.exe SCRIPT_PATH   -> "set_ms save_ms"
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

double Now() {
  LARGE_INTEGER frequency, t;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  const HWND window = CreateWindowExA(0, "STATIC", "editfloor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 195,
                                      174, 489, 255, nullptr, nullptr, instance, nullptr);
  RECT client;
  GetClientRect(window, &client);
  // The editor's styles: word wrap (no ES_AUTOHSCROLL), no scroll bars.
  const HWND edit = CreateWindowExA(
      WS_EX_CLIENTEDGE, "EDIT", "",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT, 0,
      0, client.right, client.bottom, window, nullptr, instance, nullptr);
  // The editor's font, "MS P Gothic" in Shift-JIS bytes, 12 pixels.
  const HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE,
                                 "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  Pump();

  HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  LARGE_INTEGER size;
  GetFileSizeEx(file, &size);
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(file);

  const double setStart = Now();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  const double setEnd = Now();
  Pump();

  const double saveStart = Now();
  std::string back(static_cast<size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  back.resize(static_cast<size_t>(
      SendMessageA(edit, WM_GETTEXT, back.size(), reinterpret_cast<LPARAM>(back.data()))));
  file = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  WriteFile(file, back.data(), static_cast<DWORD>(back.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  const double saveEnd = Now();
  if (back != text) return 5;

  DestroyWindow(window);
  std::printf("%.1f %.1f\n", setEnd - setStart, saveEnd - saveStart);
  return 0;
}
