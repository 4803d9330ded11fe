// The open and save dialogs: hide-read-only (and, saving, the question
// before a file is replaced), no title and no initial
// folder of their own, placed centred across the screen a third of the way
// down, each proposing the full path last chosen in it.
#pragma once

#include <windows.h>

#include <string>

namespace pns::win {

class FileDialog {
 public:
  enum class Kind { Open, Save };
  explicit FileDialog(Kind kind) : kind_(kind) {}

  std::string fileName;    // proposed, then chosen
  std::string defaultExt;  // added to a typed name without one
  std::string filter;      // the pairs DialogFilter (script/code_page.h) forms
  // NameUnusable: the name chosen, as it can be shown ('?' for what the
  // code page lacks), for a message only.
  std::string shownName;

  enum class Result {
    // fileName holds the full path of the file chosen.
    Chosen,
    Cancelled,
    // A name that the ANSI code page cannot hold exactly: never opened or
    // written under a look-alike. fileName stays as it was.
    NameUnusable,
  };
  // A dialog that cannot be shown, or fails, throws the system call error.
  Result Execute(HWND owner);

 private:
  static UINT_PTR CALLBACK Hook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
  Kind kind_;
};

}  // namespace pns::win
