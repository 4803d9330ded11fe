// A top-level window owned by the application window, with the events a
// form raises: created, shown (first time), close query, menu command.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win/font.h"
#include "platform/win/handle.h"

namespace pns::win {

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

  // Creates the window hidden, then raises OnCreate. Throws pns::Exception
  // when the window cannot be created.
  void Create();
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
  HWND handle_ = nullptr;
  UniqueFont font_;
  bool shown_ = false;
};

}  // namespace pns::win
