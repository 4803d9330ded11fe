// The test kit's copy of the tool records its restart, shutdown and
// hibernation requests (PNS_POWER_LOG) instead of sending them: on a
// tester's PC a request would end the session. This proves the script's
// power lines reach the system interface with Windows' flags, in order,
// and that the run goes on after them.
#include <gtest/gtest.h>

#include "driver.h"

namespace e2e {
namespace {

// Sets a variable of this process for the tool it starts; restored after.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~EnvironmentVariable() { SetEnvironmentVariableA(name_, nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
};

TEST(PowerStandInTest, PowerLinesAreRecordedInOrderAndTheRunGoesOn) {
  TempDir dir("power");
  const std::string probeLog = dir / "probe.log";
  const std::string powerLog = dir / "power.log";
  const std::string script = dir / "night.pns";
  WriteBytes(script, "WindowsReboot\r\nWindowsShutdown\r\nwindowssuspend\r\nRunWait \"" +
                         ProbeExe() + "\" after\r\n");
  const EnvironmentVariable recorded("PNS_POWER_LOG", powerLog);
  Pnscript app(" \"" + script + "\"", probeLog);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  // EWX_REBOOT, EWX_SHUTDOWN; SetSystemPowerState(FALSE, FALSE).
  EXPECT_EQ(ReadBytes(powerLog),
            "ExitWindowsEx 0x2 0x0\r\nExitWindowsEx 0x1 0x0\r\nSetSystemPowerState 0x0 0x0\r\n");
  EXPECT_EQ(ProbeCommandLines(probeLog), std::vector<std::string>{" after"});
}

}  // namespace
}  // namespace e2e
