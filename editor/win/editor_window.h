// The tool's one window: the script editor. In run mode it is also where
// the run happens, as the action it is given for its first showing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/document.h"
#include "platform/win/file_dialog.h"
#include "platform/win/form.h"
#include "platform/win/memo.h"
#include "script/win/code_page.h"

namespace pns {

class EditorWindow : public win::Form,
                     private DocumentView,
                     private DocumentDialogs,
                     private DocumentFiles {
 public:
  EditorWindow();
  ~EditorWindow() override;

  // What the window does when it is first shown, before it becomes
  // visible: in run mode, the run. What it raises is reported in the error
  // box, and the window then goes on as the editor.
  void SetFirstShowAction(std::function<void()> action) { firstShowAction_ = std::move(action); }

  // The menu's handlers.
  void OnNew();
  void OnOpen();
  void OnSaveAs();
  void OnSave();
  void OnExit();

 protected:
  void OnCreate() override;
  void OnShow() override;
  bool OnCloseQuery() override;
  void OnCommand(int id) override;
  void OnResize(int width, int height) override { memo_.Resize(width, height); }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // DocumentView
  std::string Text() const override { return memo_.Text(); }
  bool SetText(const std::string& text) override { return memo_.SetText(text); }
  bool Modified() const override { return memo_.Modified(); }
  void SetModified(bool modified) override { memo_.SetModified(modified); }
  void SetCaption(const std::string& caption) override { Form::SetCaption(caption); }
  bool AppendAtEnd(const std::string& added) override { return memo_.AppendAtEnd(added); }
  // DocumentDialogs
  Answer Confirm(const Question& question) override;
  void Inform(const Notice& notice) override;
  FileChoice ChooseOpen(const char* defaultExt, const char* filter) override;
  FileChoice ChooseSave(const char* defaultExt, const char* filter,
                        const std::string& proposedName) override;
  // DocumentFiles
  std::optional<std::string> Read(const std::string& path) override;
  SaveResult Write(const std::string& path, const std::string& bytes,
                   const std::vector<std::string>& tempNames) override;
  std::optional<FileWritten> PlainFileWritten(const std::string& path) override;
  std::optional<FileWritten> RemovePlainFileAsSeen(const std::string& path,
                                                   const FileWritten& seen) override;

  win::Memo memo_;
  // Shared by Open and the two program insertions, so each proposes the
  // path last chosen by any of them.
  win::FileDialog openDialog_{win::FileDialog::Kind::Open};
  win::FileDialog saveDialog_{win::FileDialog::Kind::Save};
  win::Win32AnsiCodePage codePage_;
  Document document_;
  std::function<void()> firstShowAction_;
};

}  // namespace pns
