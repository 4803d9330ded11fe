// How the tool comes up: the show state it was started with, and the
// application title that its task-bar button carries.
#include <gtest/gtest.h>

#include "driver.h"

namespace e2e {
namespace {

TEST(StartupTest, ShowStateDecidesHowTheEditorComesUp) {
  const struct {
    const char* name;
    int showCommand;
    bool maximised;
  } cases[] = {
      {"none given", -1, false},
      {"normal", SW_SHOWNORMAL, false},
      {"maximised", SW_SHOWMAXIMIZED, true},
      // Any other state is not looked at: a normal window.
      {"hidden", SW_HIDE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pnscript app("", "", c.showCommand);
    const HWND form = app.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(IsZoomed(form) != 0, c.maximised);
    const HWND appWindow = app.WaitWindow(kAppWindowClass);
    ASSERT_NE(appWindow, nullptr);
    EXPECT_EQ(WindowText(appWindow), kEditorTitle);
    EXPECT_EQ(WindowText(form), kEditorTitle);
  }
}

// Started minimised, the tool shows only its task-bar button, and a script
// waits until the user restores it, or is never run when they close it.
class MinimisedRunTest : public ::testing::Test {
 protected:
  TempDir dir{"minimised"};
  const std::string log = dir / "probe.log";
  const std::string script = dir / "night.pns";

  void SetUp() override { WriteBytes(script, "RunWait \"" + ProbeExe() + "\" restored\r\n"); }

  // The task-bar button, after a while in which nothing may have run.
  HWND WaitMinimisedAndIdle(Pnscript& app) {
    const HWND appWindow = app.WaitWindow(kAppWindowClass);
    if (!appWindow) return nullptr;
    Sleep(500);
    EXPECT_TRUE(IsIconic(appWindow));
    EXPECT_EQ(app.Form(0), nullptr) << "the window showed before the restore";
    EXPECT_TRUE(ReadProbeLog(log).empty()) << "the script ran before the restore";
    EXPECT_TRUE(app.Running());
    return appWindow;
  }
};

TEST_F(MinimisedRunTest, RestoringRunsTheScript) {
  Pnscript app(" \"" + script + "\"", log, SW_SHOWMINNOACTIVE);
  const HWND appWindow = WaitMinimisedAndIdle(app);
  ASSERT_NE(appWindow, nullptr);

  PostMessageA(appWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code));
  EXPECT_EQ(code, 0u);
  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].commandLine, " restored");
}

TEST_F(MinimisedRunTest, ClosingFromTheTaskBarEndsWithoutRunning) {
  Pnscript app(" \"" + script + "\"", log, SW_SHOWMINNOACTIVE);
  const HWND appWindow = WaitMinimisedAndIdle(app);
  ASSERT_NE(appWindow, nullptr);

  PostMessageA(appWindow, WM_CLOSE, 0, 0);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(10000, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(ReadProbeLog(log).empty());
}

}  // namespace
}  // namespace e2e
