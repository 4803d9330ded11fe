#include "platform/win/confirm_dialog.h"

#include <algorithm>

#include "platform/win/ansi.h"
#include "platform/win/application.h"
#include "platform/win/checked.h"
#include "words/exception.h"
#include "words/texts.h"

namespace pns::win {
namespace {

struct Request {
  const std::string* text;
  HFONT font;
  // The message of what failed while the dialog was laid out; raised once
  // the dialog has gone, since it cannot pass through the dialog's loop.
  std::string failure;
};

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTextId = 0xFFFF;

// A dialog without its text or a button could not be answered as asked:
// a control that cannot be made is an error.
HWND AddControl(HWND dialog, const char* cls, const char* text, DWORD style, int id, const RECT& r,
                HFONT font) {
  const HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleA(nullptr), nullptr);
  if (!control) ThrowLastError((std::string("CreateWindowEx ") + cls).c_str());
  if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

void Layout(HWND dialog, const Request& request) {
  SetWindowTextA(dialog, texts::kConfirmTitle);

  // Measure the text in the font it is shown in. In UTF-16 as the text
  // control holds it: GDI would read ANSI text in the system's code page,
  // which need not be this process's.
  const std::wstring wide = ToWide(*request.text);
  const HDC dc = GetDC(dialog);
  const HGDIOBJ old = request.font ? SelectObject(dc, request.font) : nullptr;
  RECT textRect = {0, 0, 600, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &textRect,
            DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  const int textWidth = textRect.right - textRect.left;
  const int textHeight = std::max<int>(textRect.bottom - textRect.top, kIconSize);
  const int buttonsWidth = 3 * kButtonWidth + 2 * kButtonGap;
  const int clientWidth = std::max(kMargin + kIconSize + kMargin + textWidth + kMargin,
                                   kMargin + buttonsWidth + kMargin);
  const int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;

  const HICON icon = LoadIconA(nullptr, IDI_QUESTION);
  const HWND iconControl = AddControl(dialog, "STATIC", "", SS_ICON, -1,
                                      {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize},
                                      nullptr);
  SendMessageA(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  const int textLeft = kMargin + kIconSize + kMargin;
  AddControl(dialog, "STATIC", request.text->c_str(), SS_LEFT | SS_NOPREFIX, kTextId,
             {textLeft, kMargin, textLeft + textWidth, kMargin + textHeight}, request.font);

  static const struct {
    int id;
    const char* caption;
    DWORD style;
  } kButtons[] = {
      {IDYES, texts::kConfirmYes, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
      {IDNO, texts::kConfirmNo, BS_PUSHBUTTON | WS_TABSTOP},
      {IDCANCEL, texts::kConfirmCancel, BS_PUSHBUTTON | WS_TABSTOP},
  };
  const int buttonsTop = kMargin + textHeight + kMargin;
  int left = (clientWidth - buttonsWidth) / 2;
  for (const auto& b : kButtons) {
    AddControl(dialog, "BUTTON", b.caption, b.style, b.id,
               {left, buttonsTop, left + kButtonWidth, buttonsTop + kButtonHeight}, request.font);
    left += kButtonWidth + kButtonGap;
  }

  // Outer size from the client size; centred on the screen, not the window.
  RECT outer = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, GetWindowLongA(dialog, GWL_STYLE), FALSE,
                     GetWindowLongA(dialog, GWL_EXSTYLE));
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(dialog, nullptr, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
               std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2), width, height,
               SWP_NOZORDER);
  SendMessageA(dialog, DM_SETDEFID, IDYES, 0);
  SetFocus(GetDlgItem(dialog, IDYES));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto& request = *reinterpret_cast<Request*>(lp);
      try {
        Layout(dialog, request);
      } catch (...) {
        request.failure = CurrentExceptionMessage();
        EndDialog(dialog, IDCANCEL);
      }
      return FALSE;  // the focus was set to Yes
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDYES:
        case IDNO:
        case IDCANCEL:  // also Escape and the close box
          EndDialog(dialog, LOWORD(wp));
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int ConfirmYesNoCancel(HWND owner, const std::string& text, HFONT font) {
  // An empty template: the controls are laid out in pixels once the text
  // has been measured.
  struct alignas(4) {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
  } dialogTemplate = {};
  dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  Request request{&text, font, {}};
  const INT_PTR answer = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &dialogTemplate.header,
                                                 owner, DialogProc, reinterpret_cast<LPARAM>(&request));
  if (!request.failure.empty()) throw Exception(request.failure);
  if (answer == -1 || answer == 0) ThrowLastError("DialogBoxIndirectParam");
  return answer == IDYES || answer == IDNO ? static_cast<int>(answer) : IDCANCEL;
}

}  // namespace pns::win
