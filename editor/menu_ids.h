// The command ids of the editor's menu items, as WM_COMMAND carries them.
#pragma once

namespace pns {

enum MenuCommand : int {
  kCmdNew1 = 101,
  kCmdOpen1,
  kCmdSaveAs1,
  kCmdSave1,
  kCmdExit1,
  kCmdN3,
  kCmdN4,
  kCmdWindows2,
  kCmdWindows1,
  kCmdN5,
};

}  // namespace pns
