#include "editor/win/editor_window.h"

#include <windows.h>

#include <cstdint>

#include "editor/win/menu_ids.h"
#include "editor/win/safe_save.h"
#include "platform/win/application.h"
#include "platform/win/checked.h"
#include "platform/win/confirm_dialog.h"
#include "platform/win/files.h"
#include "platform/win/handle.h"
#include "words/messages.h"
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

// The words for why a document command stopped.
std::string FailureMessage(const Failure& failure) {
  switch (failure.kind) {
    case Failure::Kind::CannotRead:
      return FormatMessage1(texts::kFileOpenError, failure.path);
    case Failure::Kind::UnusableCharacter:
      // As a run of the same file names it.
      return UnusableCharacterMessage(failure.path, failure.line);
    case Failure::Kind::TooLarge:
      return texts::kMemoTooLarge;
    case Failure::Kind::CannotCreate:
      return FormatMessage1(texts::kFileCreateError, failure.path);
    case Failure::Kind::WriteFailed:
      return texts::kStreamWriteError;
  }
  return texts::kUnknownError;
}

// The leftovers of killed saves, one line each: the name beside the file,
// and when it was last written.
std::string LeftoverLines(const std::vector<LeftoverFile>& leftovers, const CodePage& codePage) {
  std::string lines;
  for (const LeftoverFile& leftover : leftovers) {
    AppendFormat(lines, texts::kLeftoverListed, {FileNamePart(leftover.path, codePage), leftover.written});
  }
  return lines;
}

// The words of what the document asks.
std::string QuestionText(const Question& question, const CodePage& codePage) {
  switch (question.kind) {
    case Question::Kind::SaveChanges:
      return FormatMessage1(texts::kSaveChangesPrompt, question.file);
    case Question::Kind::OpenLeftover: {
      const LeftoverFile& newest = question.leftovers.at(question.newest);
      return FormatText(texts::kLeftoverPrompt,
                        {question.file, LeftoverLines(question.leftovers, codePage),
                         FileNamePart(newest.path, codePage), newest.written,
                         FileNamePart(question.file, codePage)});
    }
  }
  return texts::kUnknownError;
}

// The words of what the document tells.
std::string NoticeText(const Notice& notice, const CodePage& codePage) {
  switch (notice.kind) {
    case Notice::Kind::OpenedUtf8WithoutSignature:
      return FormatText(texts::kOpenedUtf8WithoutSignature, {notice.file});
    case Notice::Kind::LeftoversKept:
      return FormatText(texts::kLeftoverKept,
                        {notice.file, LeftoverLines(notice.leftovers, codePage)});
  }
  return texts::kUnknownError;
}

// A file's stamp as the document sees it, its time in local time.
FileWritten WrittenOf(const win::FileStamp& stamp) {
  FILETIME utc = {static_cast<DWORD>(stamp.written), static_cast<DWORD>(stamp.written >> 32)};
  FILETIME local;
  SYSTEMTIME t;
  std::string shown = "?";
  if (FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &t)) {
    shown = DateTimeWords(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  }
  return {stamp.written, shown, stamp.size};
}

// Why a command stopped, in the error box; nothing when it did not fail.
void ShowFailure(const Outcome& outcome) {
  if (outcome.failure) win::Application::Instance().ShowError(FailureMessage(*outcome.failure));
}

FileChoice ChoiceOf(const win::FileDialog& dialog, win::FileDialog::Result result) {
  switch (result) {
    case win::FileDialog::Result::Chosen:
      return {FileChoice::Kind::Chosen, dialog.fileName};
    case win::FileDialog::Result::NameUnusable:
      return {FileChoice::Kind::NameUnusable, dialog.shownName};
    case win::FileDialog::Result::Cancelled:
      break;
  }
  return {FileChoice::Kind::Cancelled, {}};
}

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
      ShowFailure(document_.Insert(item.inserts));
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

void EditorWindow::OnNew() { ShowFailure(document_.New()); }
void EditorWindow::OnOpen() { ShowFailure(document_.Open()); }
void EditorWindow::OnSaveAs() { ShowFailure(document_.SaveAs()); }
void EditorWindow::OnSave() { ShowFailure(document_.Save()); }
void EditorWindow::OnExit() { Close(); }

bool EditorWindow::OnCloseQuery() {
  const Outcome outcome = document_.CanClose();
  ShowFailure(outcome);
  return outcome.ended == Outcome::Ended::Done;
}

Answer EditorWindow::Confirm(const Question& question) {
  switch (win::ConfirmYesNoCancel(Handle(), QuestionText(question, codePage_), Font())) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

void EditorWindow::Inform(const Notice& notice) {
  win::Application::Instance().ShowInformation(NoticeText(notice, codePage_));
}

FileChoice EditorWindow::ChooseOpen(const char* defaultExt, const char* filter) {
  openDialog_.defaultExt = defaultExt;
  openDialog_.filter = DialogFilter(filter, codePage_);
  return ChoiceOf(openDialog_, openDialog_.Execute(Handle()));
}

FileChoice EditorWindow::ChooseSave(const char* defaultExt, const char* filter,
                                    const std::string& proposedName) {
  saveDialog_.defaultExt = defaultExt;
  saveDialog_.filter = DialogFilter(filter, codePage_);
  saveDialog_.fileName = proposedName;
  return ChoiceOf(saveDialog_, saveDialog_.Execute(Handle()));
}

std::optional<std::string> EditorWindow::Read(const std::string& path) {
  return win::ReadFileBytes(path);
}

SaveResult EditorWindow::Write(const std::string& path, const std::string& bytes,
                               const std::vector<std::string>& tempNames) {
  return win::ReplaceFileContents(path, bytes, tempNames);
}

std::optional<FileWritten> EditorWindow::PlainFileWritten(const std::string& path) {
  const std::optional<win::FileStamp> stamp = win::PlainFileStamp(path);
  if (!stamp) return std::nullopt;
  return WrittenOf(*stamp);
}

std::optional<FileWritten> EditorWindow::RemovePlainFileAsSeen(const std::string& path,
                                                               const FileWritten& seen) {
  const std::optional<win::FileStamp> kept = win::RemoveSaveLeftover(path, {seen.time, seen.size});
  if (!kept) return std::nullopt;
  return WrittenOf(*kept);
}

}  // namespace pns
