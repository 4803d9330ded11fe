// The entry point: the application object, its title, the main form
// created hidden, then the message loop until the tool ends.
#include <windows.h>

#include "editor/fscrpt.h"
#include "platform/texts.h"
#include "platform/win/application.h"

namespace {

// DLLs loaded later (by the file dialogs, for one) come from the system
// folder only, never from the exe's folder, where a download may have put
// a DLL of the same name. Looked up by name: older systems lack it.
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
  using pns::win::Application;
  Application& app = Application::Instance();
  app.Initialize(instance);
  app.SetTitle(pns::texts::kAppTitle);

  pns::TFScrpt form;
  pns::FScrpt = &form;
  app.SetMainForm(&form);
  form.Create();

  return app.Run();
}
