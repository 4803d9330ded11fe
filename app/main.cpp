// The entry point: the application object, its title, the main form
// created hidden, then the message loop until the tool ends.
#include <windows.h>

#include "editor/fscrpt.h"
#include "platform/texts.h"
#include "platform/win/application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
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
