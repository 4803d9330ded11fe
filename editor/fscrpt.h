// The tool's one window: the editor in edit mode, and the host of a run.
#pragma once

#include <optional>
#include <string>

#include "editor/document.h"
#include "platform/win/ansi_code_page.h"
#include "platform/win/file_dialog.h"
#include "platform/win/form.h"
#include "platform/win/memo.h"

namespace pns {

class TFScrpt : public win::Form, private DocumentView, private DocumentDialogs, private DocumentFiles {
 public:
  TFScrpt();
  ~TFScrpt() override;

  void ExecuteScript();

  void FormCreate();
  void FormShow();
  bool FormCloseQuery();

  void New1Click();
  void Open1Click();
  void SaveAs1Click();
  void Save1Click();
  void Exit1Click();
  void N3Click();
  void N4Click();
  void Windows2Click();
  void Windows1Click();
  void N5Click();

 protected:
  void OnCreate() override { FormCreate(); }
  void OnShow() override { FormShow(); }
  bool OnCloseQuery() override { return FormCloseQuery(); }
  void OnCommand(int id) override;
  void OnResize(int width, int height) override { Editor.Resize(width, height); }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // DocumentView
  std::string Text() const override { return Editor.Text(); }
  void SetText(const std::string& text) override { Editor.SetText(text); }
  bool Modified() const override { return Editor.Modified(); }
  void SetModified(bool modified) override { Editor.SetModified(modified); }
  void SetCaption(const std::string& caption) override { Form::SetCaption(caption); }
  void AppendAtEnd(const std::string& added) override { Editor.AppendAtEnd(added); }
  // DocumentDialogs
  Answer Confirm(const std::string& text) override;
  std::optional<std::string> ChooseOpen(const char* defaultExt, const char* filter) override;
  std::optional<std::string> ChooseSave(const char* defaultExt, const char* filter,
                                        const std::string& proposedName) override;
  // DocumentFiles
  std::string Read(const std::string& path) override;
  void Write(const std::string& path, const std::string& bytes) override;

  win::Memo Editor;
  win::FileDialog OpenDialog1{win::FileDialog::Kind::Open};
  win::FileDialog SaveDialog1{win::FileDialog::Kind::Save};
  HMENU MainMenu1 = nullptr;
  win::Win32AnsiCodePage codePage_;
  Document document_;
};

extern TFScrpt* FScrpt;

}  // namespace pns
