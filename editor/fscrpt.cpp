#include "editor/fscrpt.h"

#include <windows.h>

#include "editor/menu_ids.h"
#include "platform/win/ansi_code_page.h"
#include "platform/win/application.h"
#include "platform/win/confirm_dialog.h"
#include "platform/win/files.h"
#include "runner/arguments_win.h"
#include "runner/command_line.h"
#include "runner/execute.h"
#include "runner/script.h"
#include "runner/system_actions_win.h"
#include "platform/texts.h"

namespace pns {

TFScrpt* FScrpt = nullptr;

namespace {

const win::FormDescription kFormDescription = {
    "TFScrpt",
    "ポロネクスクリプト･エディター",
    195, 174, 489, 255,
    {"ＭＳ Ｐゴシック", -12, SHIFTJIS_CHARSET},
};

constexpr int kEditorId = 1;

using Handler = void (TFScrpt::*)();

// The menu tree. A submenu has no id and no handler; its items follow it
// up to the next submenu. "-" is a separator.
const struct MenuItem {
  const char* name;
  const char* caption;
  int id;
  Handler handler;
} kMenu[] = {
    {"File1", "ファイル(&F)", 0, nullptr},
    {"New1", "新規作成(&N)", kCmdNew1, &TFScrpt::New1Click},
    {"Open1", "開く(&O)...", kCmdOpen1, &TFScrpt::Open1Click},
    {"SaveAs1", "名前を付けて保存(&A)...", kCmdSaveAs1, &TFScrpt::SaveAs1Click},
    {"Save1", "上書き保存(&S)", kCmdSave1, &TFScrpt::Save1Click},
    {"N1", "-", 0, nullptr},
    {"Exit1", "終了(&X)", kCmdExit1, &TFScrpt::Exit1Click},
    {"N2", "スクリプト挿入(&I)", 0, nullptr},
    {"N3", "実行ファイル(&R)...", kCmdN3, &TFScrpt::N3Click},
    {"N4", "実行ファイル(終了待ち)(&W)...", kCmdN4, &TFScrpt::N4Click},
    {"Windows2", "Windows再起動(&R)", kCmdWindows2, &TFScrpt::Windows2Click},
    {"Windows1", "Windows終了(&X)", kCmdWindows1, &TFScrpt::Windows1Click},
    {"N5", "サスペンド(&S)", kCmdN5, &TFScrpt::N5Click},
};

bool IsSubmenu(const MenuItem& item) { return item.id == 0 && item.handler == nullptr && item.caption[0] != '-'; }

HMENU BuildMenu() {
  const HMENU bar = CreateMenu();
  HMENU popup = nullptr;
  for (const MenuItem& item : kMenu) {
    if (IsSubmenu(item)) {
      popup = CreatePopupMenu();
      AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), item.caption);
    } else if (item.caption[0] == '-') {
      AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(popup, MF_STRING, item.id, item.caption);
    }
  }
  return bar;
}

}  // namespace

TFScrpt::TFScrpt()
    : Form(kFormDescription), document_(*this, *this, *this, codePage_) {}

TFScrpt::~TFScrpt() = default;

void TFScrpt::FormCreate() {
  MainMenu1 = BuildMenu();
  SetMenu(Handle(), MainMenu1);
  Editor.Create(Handle(), kEditorId, Font());
  RECT client;
  GetClientRect(Handle(), &client);
  Editor.Resize(client.right, client.bottom);
  SetFocus(Editor.Handle());
}

void TFScrpt::FormShow() {
  const std::optional<std::vector<std::string>> args = win::ToolArguments();
  if (!args) {
    // A name that the code page cannot hold names no file the tool could
    // open: as for a missing script.
    win::Application::Instance().SetExitCode(ERROR_FILE_NOT_FOUND);
    Close();
  } else if (!args->empty()) {
    ScriptFileName = JoinArguments(*args);
    ExecuteScript();
  }
  win::Application::Instance().SetTitle(texts::kEditorTitle);
}

void TFScrpt::ExecuteScript() {
  win::Win32SystemActions system;
  if (RunScript(ScriptFileName, system, codePage_) == RunOutcome::NoScript) {
    // Nothing ran, but a scheduler or a batch file must be able to see it.
    win::Application::Instance().SetExitCode(ERROR_FILE_NOT_FOUND);
  }
  Close();
}

bool TFScrpt::FormCloseQuery() { return document_.CanClose(); }

void TFScrpt::OnCommand(int id) {
  for (const MenuItem& item : kMenu) {
    if (item.id == id && item.handler) {
      (this->*item.handler)();
      return;
    }
  }
}

LRESULT TFScrpt::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETFOCUS) {
    SetFocus(Editor.Handle());
    return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

void TFScrpt::New1Click() { document_.New(); }
void TFScrpt::Open1Click() { document_.Open(); }
void TFScrpt::SaveAs1Click() { document_.SaveAs(); }
void TFScrpt::Save1Click() { document_.Save(); }
void TFScrpt::Exit1Click() { Close(); }
void TFScrpt::N3Click() { document_.InsertProgram(InsertedProgram::Run); }
void TFScrpt::N4Click() { document_.InsertProgram(InsertedProgram::RunWait); }
void TFScrpt::Windows2Click() { document_.InsertWord(InsertedWord::Reboot); }
void TFScrpt::Windows1Click() { document_.InsertWord(InsertedWord::Shutdown); }
void TFScrpt::N5Click() { document_.InsertWord(InsertedWord::Suspend); }

Answer TFScrpt::Confirm(const std::string& text) {
  switch (win::ConfirmYesNoCancel(Handle(), text, Font())) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

std::optional<std::string> TFScrpt::ChooseOpen(const char* defaultExt, const char* filter) {
  OpenDialog1.defaultExt = defaultExt;
  OpenDialog1.filter = filter;
  if (!OpenDialog1.Execute(Handle())) return std::nullopt;
  return OpenDialog1.fileName;
}

std::optional<std::string> TFScrpt::ChooseSave(const char* defaultExt, const char* filter,
                                               const std::string& proposedName) {
  SaveDialog1.defaultExt = defaultExt;
  SaveDialog1.filter = filter;
  SaveDialog1.fileName = proposedName;
  if (!SaveDialog1.Execute(Handle())) return std::nullopt;
  return SaveDialog1.fileName;
}

std::string TFScrpt::Read(const std::string& path) { return win::ReadWholeFile(path); }

void TFScrpt::Write(const std::string& path, const std::string& bytes) {
  win::ReplaceFileContents(path, bytes);
}

}  // namespace pns
