#include "runner/execute.h"

#include <utility>
#include <vector>

#include "script/language.h"
#include "script/lines.h"
#include "script/start.h"
#include "script/success_codes.h"
#include "script/read.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {

namespace {

// For a run that nobody records.
class NoObserver : public RunObserver {
 public:
  void ScriptRead(std::string_view) override {}
  void Carrying(std::size_t, Command, std::string_view) override {}
  void Carried(std::size_t, Command, const CommandResult&) override {}
};

CommandResult Requested(const SystemActions::RequestResult& result) {
  CommandResult done;
  done.done = result.accepted;
  done.error = result.error;
  return done;
}

}  // namespace

RunOutcome RunScript(const std::string& path, SystemActions& system, const CodePage& codePage,
                     RunObserver* observer, RunStop* stop) {
  NoObserver nobody;
  RunObserver& seen = observer ? *observer : nobody;
  if (!system.FileExists(path)) return RunOutcome::NoScript;

  // The lines are views into the script's text, which lives until the end.
  // Only a file with a signature is converted first: a Shift-JIS script
  // is its own text, read without a copy.
  std::string bytes = system.ReadFile(path);
  seen.ScriptRead(bytes);
  const ScriptText script = ReadScript(std::move(bytes), codePage);
  const std::vector<std::string_view> lines = ReadLineViews(script.text);
  // A rule that cannot be read fails the run before it starts anything: a
  // night half run (the backup skipped, the shutdown made) is worse than
  // none.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (ParseCommand(lines[i]) != Command::SuccessCodes) continue;
    const CodesParse parsed = ParseSuccessCodes(SuccessCodesListOf(lines[i]));
    if (!parsed.list) {
      throw Exception(FormatText(texts::kCodesRunError,
                                 {path, std::to_string(i + 1), CodesProblemText(parsed.problem)}));
    }
  }
  // The rule in force: none before the first SuccessCodes line and after
  // "SuccessCodes all", where the run is as it always was.
  std::optional<SuccessCodeList> rule;
  std::size_t ruleLine = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t number = i + 1;
    const Command command = ParseCommand(line);
    if (command == Command::None) continue;
    if (command == Command::SuccessCodes) {
      rule = ParseSuccessCodes(SuccessCodesListOf(line)).list;
      if (rule && rule->IsAll()) rule.reset();
      ruleLine = number;
      continue;
    }
    seen.Carrying(number, command, line);
    CommandResult result;
    switch (command) {
      case Command::Run: {
        const auto started = system.WinExec(std::string(Argument(line)), kShowNormal);
        result.done = started.started;
        result.error = started.error;
        break;
      }
      case Command::RunWait: {
        const RunWaitTarget target = SplitRunWait(Argument(line));
        const auto started =
            system.StartAndWait(target.path, StartCommandLine(target.path, target.params));
        result.done = started.started;
        result.error = started.error;
        result.exitCode = started.exitCode;
        result.milliseconds = started.milliseconds;
        result.exitCodeKnown = started.exitCodeKnown;
        result.exitCodeError = started.exitCodeError;
        break;
      }
      case Command::WindowsReboot:
        system.EnableShutdownPrivilege();
        result = Requested(system.ExitWindowsEx(kEwxReboot, 0));
        break;
      case Command::WindowsShutdown:
        system.EnableShutdownPrivilege();
        result = Requested(system.ExitWindowsEx(kEwxShutdown, 0));
        break;
      case Command::WindowsSuspend:
        system.EnableShutdownPrivilege();
        result = Requested(system.SetSystemPowerState(false, false));
        break;
      case Command::None:
      case Command::SuccessCodes:
        break;
    }
    seen.Carried(number, command, result);
    // A RunWait that could not start stops the run, once it is recorded.
    if (command == Command::RunWait && !result.done) throw Exception(ExecErrorMessage(result.error));
    // An exit code Windows could not tell counts as a failure under every
    // list but all.
    const std::optional<std::uint32_t> exitCode =
        result.exitCodeKnown ? std::optional<std::uint32_t>(result.exitCode) : std::nullopt;
    if (command == Command::RunWait && rule && !rule->Counts(exitCode)) {
      RunStop stopped;
      stopped.line = number;
      stopped.program = SplitRunWait(Argument(line)).path;
      stopped.exitCode = exitCode;
      stopped.ruleLine = ruleLine;
      stopped.list = std::string(TrimmedList(SuccessCodesListOf(lines[ruleLine - 1])));
      seen.Stopped(stopped);
      if (stop) *stop = std::move(stopped);
      return RunOutcome::Stopped;
    }
  }
  // The converted text ends before the line that could not be converted.
  if (script.unusableLine != 0) throw Exception(UnusableCharacterMessage(path, script.unusableLine));
  return RunOutcome::Completed;
}

}  // namespace pns
