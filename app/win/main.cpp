// The entry point: the command line read once, the application object and
// its title, the main window created hidden, and, when the command line
// names a script, the run as the window's first-show action; then the
// message loop until the tool ends.
#include <windows.h>

#include <memory>

#include "app/exit_codes.h"
#include "app/win/run_mode.h"
#include "app/win/switches.h"
#include "record/win/run_record.h"
#include "editor/win/editor_window.h"
#include "platform/win/ansi.h"
#include "platform/win/application.h"
#include "platform/win/code_page_notice.h"
#include "platform/win/unattended.h"
#include "app/command_line.h"
#include "words/messages.h"
#include "words/texts.h"

namespace {

// DLLs loaded later come from the system folder only, never from the exe's
// folder, where a download may have put a DLL of the same name. Looked up
// by name: older systems lack it.
void RestrictDllSearch() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  const auto set = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  if (set) set(kSearchSystem32);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();
  // Read from the Unicode command line, so that a name the code page lacks
  // is never taken for a look-alike ("a¥b.pns" as "a\b.pns").
  const pns::ToolCommand command =
      pns::ReadCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  // "/check SCRIPT", "/?" and a command line that fits no usage look or
  // answer, and end.
  if (const std::optional<int> code = pns::RunSwitch(instance, command)) return *code;
  const bool editMode = command.mode == pns::ToolMode::Edit;
  // An editor on a window station that nobody sees could never be closed.
  if (editMode && !pns::win::WindowStationIsVisible()) return pns::EndUnseenEditor();
  // An editor whose menus would read as garbage says why first, in words
  // any locale reads; then it opens all the same: a script without Japanese
  // can still be edited there, as it can still be run.
  if (editMode) pns::win::NoticeMissingCodePage();
  // The script's name in the code page, exactly; nothing when the code
  // page cannot hold it: no file the tool could open.
  const std::optional<std::string> named =
      editMode ? std::optional<std::string>(std::string()) : pns::win::AnsiFromUtf16(command.script);
  const std::string script = named ? *named : pns::win::ShownName(command.script);
  // A record that would be written into the script, or a script that is a
  // record: nothing runs, nothing is written.
  if (!command.logFile.empty() && named && !editMode) {
    if (const std::optional<int> code = pns::RefuseRecordOverScript(instance, command.logFile, *named)) {
      return *code;
    }
  }
  std::unique_ptr<pns::win::RunLog> log;
  if (!command.logFile.empty()) {
    log = std::make_unique<pns::win::RunLog>(command.logFile, command.script, script);
  }

  using pns::win::Application;
  Application& app = Application::Instance();
  pns::EditorWindow window;
  try {
    app.Initialize(instance);
    app.SetTitle(pns::texts::kAppTitle);
    app.SetMainForm(&window);
    window.Create(app);
  } catch (const std::exception& e) {
    // Without its windows the tool can neither run nor edit.
    if (log) {
      log->Begin();
      log->Record().Failed(pns::ErrorBoxText(e.what()), pns::kExitRunFailed);
    }
    pns::ReportStartFailure(e.what(), script);
    return pns::kExitRunFailed;
  }
  if (log) {
    pns::win::RunLog* const kept = log.get();
    app.SetSessionEndAction([kept](int exitCode) { kept->SessionEnded(exitCode); });
  }

  if (!named) {
    window.SetFirstShowAction([&window, &log] { pns::CloseAsNoScript(window, log.get()); });
  } else if (!editMode) {
    window.SetFirstShowAction(
        [script, &window, &log] { pns::RunScriptThenClose(script, window, log.get()); });
  }
  return app.Run();
}
