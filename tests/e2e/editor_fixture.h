// The editor as a test finds it: pnscript.exe started without arguments in
// a folder of the test's own, its form and edit control, and the steps a
// user takes through the File menu and the unsaved-changes prompt.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "editor/menu_ids.h"

namespace e2e {

inline const std::string kEditorTitle = "ポロネクスクリプト･エディター";

// The caption after a file of that name was opened or saved.
inline std::string CaptionOf(const std::string& fileName) { return fileName + " - " + kEditorTitle; }

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Generous: a start can take seconds on a loaded machine.
    form = app.Form(30000);
    ASSERT_NE(form, nullptr) << "the editor did not come up";
    edit = app.Editor(0);
    ASSERT_NE(edit, nullptr);
  }

  void TearDown() override {
    // Unmodified, the editor closes at once instead of asking.
    if (app.Running() && edit) SetEditText(edit, "");
  }

  // The prompt about unsaved changes of `name`, its texts checked.
  HWND Prompt(const std::string& name) {
    HWND box = WaitMessageBox(app);
    if (!box) {
      ADD_FAILURE() << "no unsaved-changes prompt";
      return nullptr;
    }
    EXPECT_EQ(WindowText(box), "確認");
    EXPECT_EQ(ItemText(box, 0xFFFF), name + " の変更を保存しますか?");
    EXPECT_EQ(ItemText(box, IDYES), "はい(&Y)");
    EXPECT_EQ(ItemText(box, IDNO), "いいえ(&N)");
    EXPECT_EQ(ItemText(box, IDCANCEL), "ｷｬﾝｾﾙ");
    EXPECT_FALSE(IsWindowEnabled(form)) << "the editor takes input while the prompt is up";
    return box;
  }

  // The error box with its text; answered with OK.
  void ErrorBox(const std::string& text) {
    HWND box = WaitMessageBox(app);
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(WindowText(box), kEditorTitle);
    EXPECT_EQ(ItemText(box, 0xFFFF), text);
    EXPECT_FALSE(IsWindowEnabled(form)) << "the editor takes input while the error box is up";
    PressButton(box, IDOK);
    Finish(box);
    EXPECT_TRUE(IsWindowEnabled(form));
  }

  // A dialog was answered: waits until it has gone and the command that
  // showed it has gone back to the message loop (or to its next dialog).
  void Finish(HWND dialog) {
    ASSERT_TRUE(WaitGone(dialog)) << "the dialog did not close";
    Sync(form);
  }

  // Chooses the command and answers its file dialog with path.
  void ChooseFile(int command, const std::string& path) {
    PostCommand(form, command);
    HWND dialog = WaitFileDialog(app);
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    EXPECT_FALSE(IsWindowEnabled(form)) << "the editor takes input while the dialog is up";
    FillFileDialog(dialog, path);
    Finish(dialog);
  }

  // Opens a file from the File menu, with the text unmodified.
  void OpenFile(const std::string& path, const std::string& fileName) {
    ChooseFile(pns::kCmdOpen, path);
    ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf(fileName); }, 10000))
        << "not opened: " << path;
  }

  // Save on a document that has a file: written without a dialog. Waits
  // for the modified flag that Save clears, since reading the file while
  // it is being written would make the save fail.
  void SaveWithoutDialog() {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(edit, EM_SETMODIFY, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &result);
    PostCommand(form, pns::kCmdSave);
    ASSERT_TRUE(WaitFor([&] { return !EditModified(edit); }, 10000)) << "not saved";
    EXPECT_TRUE(NoDialog());
  }

  bool NoDialog() {
    Sync(form);
    return WaitFileDialog(app, 0) == nullptr && WaitMessageBox(app, 0) == nullptr;
  }

  TempDir dir{"editor"};  // removed after the process has ended
  Pnscript app{""};
  HWND form = nullptr;
  HWND edit = nullptr;
};

}  // namespace e2e
