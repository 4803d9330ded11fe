#include "platform/win/text_window.h"

#include <algorithm>

#include "platform/win/application.h"
#include "platform/win/font.h"
#include "platform/win/handle.h"
#include "platform/win/resource_ids.h"
#include "words/exception.h"

namespace pns::win {
namespace {

constexpr char kClassName[] = "PnsTextWindow";
constexpr int kTextId = 1;
constexpr int kWidth = 760;
constexpr int kHeight = 520;

HWND TextOf(HWND window) { return GetDlgItem(window, kTextId); }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      MoveWindow(TextOf(hwnd), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(TextOf(hwnd));
      return 0;
    case WM_CTLCOLORSTATIC:
      // Read-only text on the window colour, as a page to read, not the grey
      // of a control that is switched off.
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The keys of the window itself, taken before the text control sees them.
bool HandleKey(HWND window, const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN) {
    DestroyWindow(window);
    return true;
  }
  if (msg.wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
    SendMessageA(TextOf(window), EM_SETSEL, 0, -1);
    return true;
  }
  return false;
}

}  // namespace

void ShowTextWindow(HINSTANCE instance, const std::string& title, const std::string& text,
                    const FontDescription& font) {
  WNDCLASSA wc = {};
  if (!GetClassInfoA(instance, kClassName, &wc)) {
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(PNS_ICON_APP));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) throw Exception(WindowError("RegisterClass", kClassName));
  }

  const UniqueFont shownFont(CreateFontOf(font, FIXED_PITCH | FF_MODERN));

  // Centred in the work area, and no larger than it.
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const int width = std::min<int>(kWidth, area.right - area.left);
  const int height = std::min<int>(kHeight, area.bottom - area.top);
  const HWND window =
      CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      area.left + (area.right - area.left - width) / 2,
                      area.top + (area.bottom - area.top - height) / 2, width, height, nullptr,
                      nullptr, instance, nullptr);
  if (!window) throw Exception(WindowError("CreateWindowEx", kClassName));

  RECT client;
  GetClientRect(window, &client);
  const HWND edit =
      CreateWindowExA(0, "EDIT", "",
                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                          ES_AUTOVSCROLL | ES_NOHIDESEL,
                      0, 0, client.right, client.bottom, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance, nullptr);
  if (!edit) {
    DestroyWindow(window);
    throw Exception(WindowError("CreateWindowEx", "EDIT"));
  }
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(shownFont.Get()), FALSE);
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(edit, EM_SETSEL, 0, 0);

  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  SetForegroundWindow(window);
  SetFocus(edit);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (HandleKey(window, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace pns::win
