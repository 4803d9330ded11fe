#include "platform/win/window_class.h"

#include <string>

#include "platform/win/checked.h"
#include "platform/win/resource_ids.h"

namespace pns::win {

void RegisterWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure,
                         HBRUSH background) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(instance, className, &wc)) return;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(PNS_ICON_APP));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  const std::string call = std::string("RegisterClass ") + className;
  ThrowIfFalse(RegisterClassA(&wc) != 0, call.c_str());
}

}  // namespace pns::win
