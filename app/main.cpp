// The entry point: the application object and its title, the main window
// created hidden, and, when the command line names a script, the run as the
// window's first-show action; then the message loop until the tool ends.
#include <windows.h>

#include "app/switches.h"
#include "app/exit_codes.h"
#include "app/run_mode.h"
#include "editor/win/editor_window.h"
#include "platform/win/application.h"
#include "platform/win/code_page_notice.h"
#include "platform/win/unattended.h"
#include "runner/command_line.h"
#include "runner/win/command_line.h"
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
  // "/check SCRIPT" and "/?" look at a script or show the usage, and end.
  if (const std::optional<int> code = pns::RunSwitch(instance)) return *code;
  // Every argument, rejoined with single spaces, names the script; none
  // means edit mode. The arguments come from the Unicode command line, so
  // that a name the code page lacks is never taken for a look-alike.
  const std::optional<std::vector<std::string>> args = pns::win::ToolArguments();
  const bool editMode = args && args->empty();
  // An editor on a window station that nobody sees could never be closed.
  if (editMode && !pns::win::WindowStationIsVisible()) return pns::EndUnseenEditor();
  // An editor whose menus would read as garbage says why first, in words
  // any locale reads; then it opens all the same: a script without Japanese
  // can still be edited there, as it can still be run.
  if (editMode) pns::win::NoticeMissingCodePage();
  const std::string script = args && !editMode ? pns::JoinArguments(*args) : std::string();

  using pns::win::Application;
  Application& app = Application::Instance();
  pns::EditorWindow window;
  try {
    app.Initialize(instance);
    app.SetTitle(pns::texts::kAppTitle);
    app.SetMainForm(&window);
    window.Create();
  } catch (const std::exception& e) {
    // Without its windows the tool can neither run nor edit.
    pns::ReportStartFailure(e.what(), script);
    return pns::kExitRunFailed;
  }

  if (!args) {
    window.SetFirstShowAction([&window] { pns::CloseAsNoScript(window); });
  } else if (!editMode) {
    window.SetFirstShowAction([script, &window] { pns::RunScriptThenClose(script, window); });
  }
  return app.Run();
}
