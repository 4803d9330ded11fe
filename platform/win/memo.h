// A multi-line edit control that fills its parent's client area: word wrap,
// no scroll bars, Enter makes a new line, Tab does not type a tab.
#pragma once

#include <windows.h>

#include <string>

namespace pns::win {

class Memo {
 public:
  void Create(HWND parent, int id, HFONT font);
  HWND Handle() const { return handle_; }

  std::string Text() const;
  // Replaces the whole text, caret at the start, modified flag clear.
  // False, leaving the text as it was, when the control cannot hold it.
  bool SetText(const std::string& text);
  bool Modified() const;
  void SetModified(bool modified);
  // Replaces an empty selection at the end with added, as an edit. False,
  // with the text and its modified flag as they were, when the control
  // cannot take all of it (over its limit).
  bool AppendAtEnd(const std::string& added);
  void Resize(int width, int height);

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND handle_ = nullptr;
};

}  // namespace pns::win
