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
    char old[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(name, old, sizeof old);
    had_ = length > 0 && length < sizeof old;
    if (had_) old_.assign(old, length);
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~EnvironmentVariable() { SetEnvironmentVariableA(name_, had_ ? old_.c_str() : nullptr); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  // The value it had before, "" for none.
  const std::string& Old() const { return old_; }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Adds bytes to the end of a file (made if missing).
void Append(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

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
  const std::string requests = Exists(powerLog) ? ReadBytes(powerLog) : "";
  EXPECT_EQ(requests, "ExitWindowsEx 0x2 0x0\r\nExitWindowsEx 0x1 0x0\r\nSetSystemPowerState 0x0 0x0\r\n");
  // The kit's runner counts the requests recorded in its own file.
  if (!recorded.Old().empty()) Append(recorded.Old(), requests);
  EXPECT_EQ(ProbeCommandLines(probeLog), std::vector<std::string>{" after"});
}

}  // namespace
}  // namespace e2e
