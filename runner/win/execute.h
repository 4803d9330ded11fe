// The system operations of a run, passed to Win32 as they stand.
#pragma once

#include "runner/execute.h"

namespace pns::win {

class Win32SystemActions : public SystemActions {
 public:
  bool FileExists(const std::string& path) override;
  std::string ReadFile(const std::string& path) override;
  Launched WinExec(const std::string& commandLine, int showCommand) override;
  StartResult StartAndWait(const std::string& path, const std::string& commandLine) override;
  void EnableShutdownPrivilege() override;
  RequestResult ExitWindowsEx(unsigned flags, unsigned reserved) override;
  RequestResult SetSystemPowerState(bool suspend, bool force) override;
};

}  // namespace pns::win
