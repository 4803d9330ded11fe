// The run's system operations, recorded: every call as a line such as
// "WinExec(a.exe,1)", with the answers a test sets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runner/execute.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {

using Calls = std::vector<std::string>;

class FakeSystem : public SystemActions {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::int32_t> failingPrograms;  // path -> error code
  bool readFails = false;
  int reads = 0;
  Calls calls;

  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  std::string ReadFile(const std::string& path) override {
    ++reads;
    if (readFails) throw Exception(FormatMessage1(texts::kFileOpenError, path));
    return files.at(path);
  }
  // Run: the command lines that do not start, with the system's error
  // (every other one starts).
  std::map<std::string, std::int32_t> runErrors;
  // RunWait: a program's exit code and time (else 0 and 0).
  std::map<std::string, StartResult> endings;
  // The power requests: refused with this code (else accepted).
  std::int32_t refusal = 0;

  Launched WinExec(const std::string& commandLine, int showCommand) override {
    calls.push_back("WinExec(" + commandLine + "," + std::to_string(showCommand) + ")");
    const auto error = runErrors.find(commandLine);
    return error == runErrors.end() ? Launched{true, 0} : Launched{false, error->second};
  }
  StartResult StartAndWait(const std::string& path, const std::string& commandLine) override {
    calls.push_back("StartAndWait(" + path + "," + commandLine + ")");
    const auto failing = failingPrograms.find(path);
    if (failing != failingPrograms.end()) return {false, failing->second};
    const auto ending = endings.find(path);
    return ending == endings.end() ? StartResult{true, 0} : ending->second;
  }
  void EnableShutdownPrivilege() override { calls.push_back("EnableShutdownPrivilege"); }
  RequestResult ExitWindowsEx(unsigned flags, unsigned reserved) override {
    calls.push_back("ExitWindowsEx(" + std::to_string(flags) + "," + std::to_string(reserved) + ")");
    return {refusal == 0, refusal};
  }
  RequestResult SetSystemPowerState(bool suspend, bool force) override {
    calls.push_back(std::string("SetSystemPowerState(") + (suspend ? "true" : "false") + "," +
                    (force ? "true" : "false") + ")");
    return {refusal == 0, refusal};
  }
};

}  // namespace pns
