// A top-level window owned by the application window, with the events a
// form raises: created, shown (first time), close query, menu command.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win/font.h"
#include "platform/win/handle.h"

namespace pns::win {

// What a form needs of the window that owns it (the application's): its
// instance and window, the error box, and the tool's ending. An interface,
// so that the form does not know the application that keeps it.
class FormOwner {
 public:
  virtual HINSTANCE InstanceHandle() const = 0;
  virtual HWND Handle() const = 0;
  // Reports the exception being handled.
  virtual void HandleException() = 0;
  // Whether the tool is ending; ending it, with the one form closed.
  virtual bool QuitRequested() const = 0;
  virtual void Terminate() = 0;
  // The form's minimise minimises the tool: the task-bar button stays.
  virtual void Minimize() = 0;
  // WM_ENDSESSION, as the owner's own window gets it.
  virtual void EndSession(bool ending) = 0;

 protected:
  ~FormOwner() = default;
};

// What the form designer would have stored for a form.
struct FormDescription {
  const char* className;
  const char* caption;
  int left, top, width, height;  // outer size, menu bar included
  FontDescription font;
};

class Form {
 public:
  explicit Form(const FormDescription& description);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Creates the window hidden, owned by owner's window, then raises
  // OnCreate. Throws pns::Exception when the window cannot be created.
  void Create(FormOwner& owner);
  HWND Handle() const { return handle_; }
  HFONT Font() const { return font_.Get(); }

  // The first time: raises OnShow (reporting what it raises), centres the
  // window on the screen and shows it, unless the show event closed it.
  void Show(int showCommand);

  // Asks the close query; if it allows, ends the tool: the quit request is
  // posted, as the tool has one form, and it is the main one.
  void Close();

  std::string Caption() const;
  void SetCaption(const std::string& caption);

 protected:
  virtual void OnCreate() {}
  virtual void OnShow() {}
  virtual bool OnCloseQuery() { return true; }
  virtual void OnCommand(int /*id*/) {}
  virtual void OnResize(int /*clientWidth*/, int /*clientHeight*/) {}
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void CentreOnScreen();
  bool CloseQuery();

  const FormDescription& description_;
  FormOwner* owner_ = nullptr;  // from Create on
  HWND handle_ = nullptr;
  UniqueFont font_;
  bool shown_ = false;
};

}  // namespace pns::win
