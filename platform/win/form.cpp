#include "platform/win/form.h"

#include <algorithm>

#include "platform/win/application.h"
#include "platform/win/resource_ids.h"
#include "words/exception.h"

namespace pns::win {

Form::Form(const FormDescription& description)
    : description_(description) {}

Form::~Form() {
  if (handle_) DestroyWindow(handle_);
}

void Form::Create() {
  Application& app = Application::Instance();
  font_.Reset(CreateFontOf(description_.font, DEFAULT_PITCH | FF_DONTCARE));
  WNDCLASSA wc = {};
  if (!GetClassInfoA(app.InstanceHandle(), description_.className, &wc)) {
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = app.InstanceHandle();
    wc.hIcon = LoadIconA(app.InstanceHandle(), MAKEINTRESOURCEA(PNS_ICON_APP));  // the small one comes from it too
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = description_.className;
    if (!RegisterClassA(&wc)) throw Exception(WindowError("RegisterClass", description_.className));
  }
  handle_ = CreateWindowExA(0, description_.className, description_.caption,
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, description_.left,
                            description_.top, description_.width, description_.height,
                            app.Handle(), nullptr, app.InstanceHandle(), this);
  if (!handle_) throw Exception(WindowError("CreateWindowEx", description_.className));
  OnCreate();
}

void Form::Show(int showCommand) {
  Application& app = Application::Instance();
  if (!shown_) {
    shown_ = true;
    try {
      OnShow();
    } catch (...) {
      app.HandleException();
    }
    // A run that finished has already closed the form: the tool is
    // ending, so there is nothing to show.
    if (app.QuitRequested()) return;
    CentreOnScreen();
  }
  ShowWindow(handle_, showCommand);
  UpdateWindow(handle_);
}

void Form::CentreOnScreen() {
  // The whole screen, task bar included; the form's stored size, unscaled.
  const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - description_.width) / 2);
  const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - description_.height) / 2);
  SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Form::CloseQuery() { return OnCloseQuery(); }

void Form::Close() {
  if (!CloseQuery()) return;
  Application::Instance().Terminate();
}

std::string Form::Caption() const {
  const int length = GetWindowTextLengthA(handle_);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(handle_, text.data(), length + 1);
  text.resize(got > 0 ? got : 0);
  return text;
}

void Form::SetCaption(const std::string& caption) { SetWindowTextA(handle_, caption.c_str()); }

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Form* form;
  if (msg == WM_NCCREATE) {
    form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    form->handle_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  } else {
    form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  if (!form) return DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    form->handle_ = nullptr;
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  // The dispatch boundary: what a handler raises is reported here and the
  // message loop goes on.
  try {
    return form->HandleMessage(msg, wp, lp);
  } catch (...) {
    Application::Instance().HandleException();
    return 0;
  }
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (lp == 0 && HIWORD(wp) == 0) {
        OnCommand(LOWORD(wp));
        return 0;
      }
      break;
    case WM_SIZE:
      OnResize(LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_MINIMIZE) {
        Application::Instance().Minimize();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      // The close query's answer is the answer to Windows.
      return CloseQuery() ? TRUE : FALSE;
    case WM_ENDSESSION:
      Application::Instance().EndSession(wp != 0);
      return 0;
  }
  return DefWindowProcA(handle_, msg, wp, lp);
}

}  // namespace pns::win
