// The application object: the hidden window that owns the task-bar button
// and carries the application title, the message loop and pump, and the
// error box that reports what a command raised.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/win/form.h"

namespace pns::win {

// The message of the exception being handled; for catch blocks.
std::string CurrentExceptionMessage();

class Application final : public FormOwner {
 public:
  static Application& Instance();

  // Creates the application's window; throws pns::Exception when it cannot.
  void Initialize(HINSTANCE instance);
  HINSTANCE InstanceHandle() const override { return instance_; }
  HWND Handle() const override { return handle_; }

  std::string Title() const;
  void SetTitle(const std::string& title);

  // The form whose closing ends the tool.
  void SetMainForm(Form* form) { mainForm_ = form; }

  // Shows the main form as the tool was started, then dispatches messages
  // until the quit request; returns the tool's exit code.
  int Run();

  // Handles every message waiting for this thread; a quit request is only
  // noted. Never blocks.
  void ProcessMessages();

  // Posts the quit request.
  void Terminate() override;
  bool QuitRequested() const override { return quitRequested_; }

  void SetExitCode(int code) { exitCode_ = code; }

  // The error box: the message with its full stop, the title at this
  // moment, OK and the stop icon, the tool's windows disabled meanwhile.
  void ShowError(const std::string& message);
  // The information box: text as it stands, title = the title, one OK.
  void ShowInformation(const std::string& message);
  // Reports the exception being handled; for catch blocks at the dispatch
  // boundary.
  void HandleException() override;

  // WM_ENDSESSION, which reaches every top-level window of the tool: when
  // the session ends, the tool ends at once, with the exit code it holds,
  // after the session-end action (given the exit code), if any.
  void EndSession(bool ending) override;
  void SetSessionEndAction(std::function<void(int exitCode)> action) {
    sessionEndAction_ = std::move(action);
  }

  void Minimize() override;
  void Restore();

 private:
  Application() = default;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Dispatch(MSG& msg);
  void ShowMainForm();

  HINSTANCE instance_ = nullptr;
  HWND handle_ = nullptr;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  bool quitRequested_ = false;
  bool mainFormPending_ = false;  // started minimised: shown on restore
  bool mainFormMinimized_ = false;  // hidden by a minimise: shown on restore
  int exitCode_ = 0;
  std::function<void(int)> sessionEndAction_;
};

}  // namespace pns::win
