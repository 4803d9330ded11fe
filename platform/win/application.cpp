#include "platform/win/application.h"

#include <exception>

#include "platform/win/checked.h"
#include "platform/win/unattended.h"
#include "platform/win/window_class.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns::win {
namespace {
constexpr char kClassName[] = "PnsApplication";
constexpr char kCreateCall[] = "CreateWindowEx PnsApplication";
}  // namespace

Application& Application::Instance() {
  static Application app;
  return app;
}

void Application::Initialize(HINSTANCE instance) {
  instance_ = instance;
  RegisterWindowClass(instance, kClassName, WindowProc, nullptr);

  // A window of no size at the screen's centre: it is seen only as the
  // task-bar button, and owns the forms so that they have none of their own.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  handle_ = ThrowIfNull(
      CreateWindowExA(0, kClassName, "",
                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                      0, 0, nullptr, nullptr, instance, nullptr),
      kCreateCall);
}

std::string Application::Title() const {
  char buffer[1024];
  const int n = GetWindowTextA(handle_, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? n : 0);
}

void Application::SetTitle(const std::string& title) {
  ThrowIfFalse(SetWindowTextA(handle_, title.c_str()), "SetWindowText");
}

int Application::Run() {
  ShowMainForm();
  while (!terminated_) {
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    Dispatch(msg);
  }
  return exitCode_;
}

void Application::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      continue;
    }
    Dispatch(msg);
  }
}

void Application::Dispatch(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void Application::Terminate() {
  quitRequested_ = true;
  PostQuitMessage(0);
}

void Application::ShowMainForm() {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  GetStartupInfoA(&si);
  const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;

  // Only the task-bar button; the form waits until the user restores it.
  // On a window station that nobody sees, nobody can: there the tool goes
  // on at once, as a scheduled task needs it to.
  if (show == SW_SHOWMINNOACTIVE && WindowStationIsVisible()) {
    ShowWindow(handle_, SW_SHOWMINNOACTIVE);
    mainFormPending_ = true;
    return;
  }
  ShowWindow(handle_, SW_SHOWNORMAL);
  if (mainForm_) mainForm_->Show(show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void Application::ShowError(const std::string& message) {
  const std::string text = ErrorBoxText(message);
  const std::string title = Title();
  MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void Application::ShowInformation(const std::string& message) {
  const std::string title = Title();
  MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return texts::kUnknownError;
  }
}

void Application::HandleException() { ShowError(CurrentExceptionMessage()); }

void Application::EndSession(bool ending) {
  // Nothing more may run once Windows has decided to end the session; the
  // code of a run that failed still tells its caller so.
  if (!ending) return;
  if (sessionEndAction_) sessionEndAction_(exitCode_);
  ExitProcess(static_cast<UINT>(exitCode_));
}

void Application::Minimize() {
  if (mainForm_ && IsWindowVisible(mainForm_->Handle())) {
    ShowWindow(mainForm_->Handle(), SW_HIDE);
    mainFormMinimized_ = true;
  }
  ShowWindow(handle_, SW_MINIMIZE);
}

void Application::Restore() {
  ShowWindow(handle_, SW_RESTORE);
  if (!mainForm_) return;
  if (mainFormPending_) {
    mainFormPending_ = false;
    mainForm_->Show(SW_SHOWNORMAL);
  } else if (mainFormMinimized_) {
    // Only a form that the minimise hid: during a run the form has not
    // been shown yet, and a restore must not show the editor in the
    // middle of it.
    mainFormMinimized_ = false;
    ShowWindow(mainForm_->Handle(), SW_SHOW);
  }
}

LRESULT CALLBACK Application::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Application& app = Instance();
  if (app.handle_ != hwnd) return DefWindowProcA(hwnd, msg, wp, lp);
  try {
    return app.HandleMessage(msg, wp, lp);
  } catch (...) {
    app.HandleException();
    return 0;
  }
}

LRESULT Application::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
          return 0;
      }
      break;
    case WM_CLOSE:
      // The task-bar button's Close closes the main form, through its query.
      if (mainForm_) mainForm_->Close();
      return 0;
    case WM_ACTIVATE:
      // Clicking the task-bar button activates this window; hand the
      // activation on to the form or the dialog the user works in.
      if (LOWORD(wp) != WA_INACTIVE) {
        const HWND popup = GetLastActivePopup(handle_);
        if (popup != handle_ && IsWindowVisible(popup) && IsWindowEnabled(popup)) {
          SetActiveWindow(popup);
          return 0;
        }
      }
      break;
    case WM_ENDSESSION:
      EndSession(wp != 0);
      return 0;
  }
  return DefWindowProcA(handle_, msg, wp, lp);
}

}  // namespace pns::win
