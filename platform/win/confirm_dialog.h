// The confirmation dialog: title "確認", the question-mark icon left of the
// text, the buttons Yes, No and Cancel, Yes the default with the focus,
// Escape and the close box answering Cancel, centred on the screen.
#pragma once

#include <windows.h>

#include <string>

namespace pns::win {

// Answers IDYES, IDNO or IDCANCEL.
int ConfirmYesNoCancel(HWND owner, const std::string& text, HFONT font);

}  // namespace pns::win
