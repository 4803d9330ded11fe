#include "editor/win/editor_window.h"

#include <windows.h>

#include "editor/win/menu_ids.h"
#include "editor/win/safe_save.h"
#include "platform/win/application.h"
#include "platform/win/checked.h"
#include "platform/win/confirm_dialog.h"
#include "platform/win/files.h"
#include "platform/win/handle.h"
#include "words/texts.h"

namespace pns {

namespace {

// The window as a form designer would describe it. The class name is the
// one the window has always been registered under, which other programs
// may look for.
const win::FormDescription kFormDescription = {
    "TFScrpt",
    texts::kEditorTitle,
    195, 174, 489, 255,
    {texts::kEditorFont, -12, SHIFTJIS_CHARSET},
};

constexpr int kMemoId = 1;

using Handler = void (EditorWindow::*)();

// The menu tree, each command in one row: its caption, its id, and what it
// does: a handler of the window, or the line of a command to insert. A
// submenu has neither id nor action; its items follow it up to the next
// submenu. "-" is a separator.
const struct MenuItem {
  const char* caption;
  int id;
  Handler handler;
  Command inserts;
} kMenu[] = {
    {texts::kMenuFile, 0, nullptr, Command::None},
    {texts::kMenuNew, kCmdNew, &EditorWindow::OnNew, Command::None},
    {texts::kMenuOpen, kCmdOpen, &EditorWindow::OnOpen, Command::None},
    {texts::kMenuSaveAs, kCmdSaveAs, &EditorWindow::OnSaveAs, Command::None},
    {texts::kMenuSave, kCmdSave, &EditorWindow::OnSave, Command::None},
    {"-", 0, nullptr, Command::None},
    {texts::kMenuExit, kCmdExit, &EditorWindow::OnExit, Command::None},
    {texts::kMenuInsert, 0, nullptr, Command::None},
    {texts::kMenuInsertRun, kCmdInsertRun, nullptr, Command::Run},
    {texts::kMenuInsertRunWait, kCmdInsertRunWait, nullptr, Command::RunWait},
    {texts::kMenuInsertReboot, kCmdInsertReboot, nullptr, Command::WindowsReboot},
    {texts::kMenuInsertShutdown, kCmdInsertShutdown, nullptr, Command::WindowsShutdown},
    {texts::kMenuInsertSuspend, kCmdInsertSuspend, nullptr, Command::WindowsSuspend},
};

bool IsSubmenu(const MenuItem& item) { return item.id == 0 && item.caption[0] != '-'; }

// Each step is checked: a menu with items missing would ignore commands
// without a word. A submenu is the bar's once appended to it, and the bar
// the window's once set; until then they are freed on a failure.
win::UniqueMenu BuildMenu() {
  win::UniqueMenu bar(win::ThrowIfNull(CreateMenu(), "CreateMenu"));
  HMENU popup = nullptr;
  for (const MenuItem& item : kMenu) {
    if (IsSubmenu(item)) {
      win::UniqueMenu made(win::ThrowIfNull(CreatePopupMenu(), "CreatePopupMenu"));
      win::ThrowIfFalse(AppendMenuA(bar.Get(), MF_POPUP | MF_STRING,
                                    reinterpret_cast<UINT_PTR>(made.Get()), item.caption),
                        "AppendMenu");
      popup = made.Release();
    } else if (item.caption[0] == '-') {
      win::ThrowIfFalse(AppendMenuA(popup, MF_SEPARATOR, 0, nullptr), "AppendMenu");
    } else {
      win::ThrowIfFalse(AppendMenuA(popup, MF_STRING, item.id, item.caption), "AppendMenu");
    }
  }
  return bar;
}

}  // namespace

EditorWindow::EditorWindow() : Form(kFormDescription), document_(*this, *this, *this, codePage_) {}

EditorWindow::~EditorWindow() = default;

void EditorWindow::OnCreate() {
  win::UniqueMenu menu = BuildMenu();
  win::ThrowIfFalse(SetMenu(Handle(), menu.Get()), "SetMenu");
  menu.Release();
  memo_.Create(Handle(), kMemoId, Font());
  RECT client;
  GetClientRect(Handle(), &client);
  memo_.Resize(client.right, client.bottom);
  SetFocus(memo_.Handle());
}

void EditorWindow::OnShow() {
  if (firstShowAction_) firstShowAction_();
  win::Application::Instance().SetTitle(texts::kEditorTitle);
}

void EditorWindow::OnCommand(int id) {
  for (const MenuItem& item : kMenu) {
    if (item.id != id || id == 0) continue;
    if (item.handler) {
      (this->*item.handler)();
    } else if (item.inserts != Command::None) {
      document_.Insert(item.inserts);
    }
    return;
  }
}

LRESULT EditorWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETFOCUS) {
    SetFocus(memo_.Handle());
    return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

void EditorWindow::OnNew() { document_.New(); }
void EditorWindow::OnOpen() { document_.Open(); }
void EditorWindow::OnSaveAs() { document_.SaveAs(); }
void EditorWindow::OnSave() { document_.Save(); }
void EditorWindow::OnExit() { Close(); }

Answer EditorWindow::Confirm(const std::string& text) {
  switch (win::ConfirmYesNoCancel(Handle(), text, Font())) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

std::optional<std::string> EditorWindow::ChooseOpen(const char* defaultExt, const char* filter) {
  openDialog_.defaultExt = defaultExt;
  openDialog_.filter = DialogFilter(filter, codePage_);
  if (!openDialog_.Execute(Handle())) return std::nullopt;
  return openDialog_.fileName;
}

std::optional<std::string> EditorWindow::ChooseSave(const char* defaultExt, const char* filter,
                                               const std::string& proposedName) {
  saveDialog_.defaultExt = defaultExt;
  saveDialog_.filter = DialogFilter(filter, codePage_);
  saveDialog_.fileName = proposedName;
  if (!saveDialog_.Execute(Handle())) return std::nullopt;
  return saveDialog_.fileName;
}

void EditorWindow::ShowError(const std::string& message) {
  win::Application::Instance().ShowError(message);
}

std::string EditorWindow::Read(const std::string& path) { return win::ReadWholeFile(path); }

void EditorWindow::Write(const std::string& path, const std::string& bytes) {
  win::ReplaceFileContents(path, bytes);
}

}  // namespace pns
