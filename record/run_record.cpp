#include "record/run_record.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "check/report.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {
namespace {

// The record opens in Notepad on every Windows version: UTF-8 with a
// signature, lines ended by CR LF.
constexpr char kSignature[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";

// The record needs only the check's reading of the lines, not its look at
// the programs: every program counts as there.
class NoFiles : public check::FileProbe {
 public:
  check::FileKind Look(const std::string&) override { return check::FileKind::Program; }
  std::vector<std::string> SearchFolders() override { return {}; }
  bool IsNetworkDrive(char) override { return false; }
};

std::string Stamp(const LocalTime& t) {
  return DateTimeWords(t.year, t.month, t.day, t.hour, t.minute, t.second) + ' ';
}

// An exit code as programs give it: a large one (an NTSTATUS such as
// 0xC0000005) reads better in hexadecimal too.
std::string ExitCodeWords(std::uint32_t code) {
  std::string words = std::to_string(code);
  if (code > 0xFFFF) {
    char hex[16];
    std::snprintf(hex, sizeof hex, " (0x%08X)", static_cast<unsigned>(code));
    words += hex;
  }
  return words;
}

// A record's beginning: the signature, then "2026-12-13 02:00:00 ". '0'
// stands for any digit.
constexpr char kRecordHead[] = "\xEF\xBB\xBF" "0000-00-00 00:00:00 ";
static_assert(sizeof kRecordHead - 1 == kRecordHeadSize);

bool MatchesRecordHead(std::string_view head) {
  for (std::size_t i = 0; i < head.size() && i < kRecordHeadSize; ++i) {
    const char c = head[i];
    if (kRecordHead[i] == '0' ? (c < '0' || c > '9') : c != kRecordHead[i]) return false;
  }
  return true;
}

const char* RequestWords(Command command) {
  switch (command) {
    case Command::WindowsReboot:
      return texts::kRecordReboot;
    case Command::WindowsShutdown:
      return texts::kRecordShutdown;
    default:
      return texts::kRecordSuspend;
  }
}

}  // namespace

bool MayAppendTo(std::string_view head) { return MatchesRecordHead(head); }

bool BeginsAsRecord(std::string_view head) {
  return head.size() >= kRecordHeadSize && MatchesRecordHead(head);
}

std::string DurationWords(std::uint64_t milliseconds, const RecordSystem& system) {
  const auto say = [&system](const char* format, std::initializer_list<std::string_view> args) {
    return FormatText(system.Utf8FromCp932(format).c_str(), args);
  };
  if (milliseconds < 10000) {
    const std::uint64_t tenths = milliseconds / 100;
    return say(texts::kRecordSeconds, {std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)});
  }
  const std::uint64_t seconds = milliseconds / 1000;
  if (seconds < 60) return say(texts::kRecordSeconds, {std::to_string(seconds)});
  if (seconds < 3600) {
    return say(texts::kRecordMinutes, {std::to_string(seconds / 60), std::to_string(seconds % 60)});
  }
  return say(texts::kRecordHours, {std::to_string(seconds / 3600), std::to_string(seconds / 60 % 60),
                                   std::to_string(seconds % 60)});
}

RunRecord::RunRecord(RecordFile& file, RecordSystem& system, const CodePage& codePage,
                     std::function<void(RecordTrouble, std::uint32_t)> trouble)
    : file_(file), system_(system), codePage_(codePage), trouble_(std::move(trouble)) {}

std::string RunRecord::Words(std::string_view text) const { return system_.Utf8FromCp932(text); }

std::string RunRecord::ScriptWords(std::string_view text) const { return system_.Utf8FromScript(text); }

std::string RunRecord::Say(const char* format, std::initializer_list<std::string_view> args) const {
  return FormatText(Words(format).c_str(), args);
}

// Each line goes to disk whole before the run goes on. One that cannot is
// lost, said once; the next is tried again (the disk may have room again).
// A file that is no record, or one held past the wait, ends the record for
// the run: the run must not wait on every line, and a line written without
// the lock could overwrite another writer's.
void RunRecord::Write(std::string_view line) {
  if (stopped_) return;
  std::uint32_t error = 0;
  AppendResult result = AppendResult::Failed;
  try {
    std::string bytes = Stamp(system_.Now());
    bytes += line;
    bytes += kLineEnd;
    result = file_.Append(kSignature, bytes, error);
  } catch (const std::exception&) {
    error = 14;  // ERROR_OUTOFMEMORY: the only way forming a line fails
  }
  RecordTrouble trouble = RecordTrouble::CannotWrite;
  switch (result) {
    case AppendResult::Written:
      return;
    case AppendResult::NotADiskFile:
      stopped_ = true;
      return;
    case AppendResult::NotARecord:
      stopped_ = true;
      trouble = RecordTrouble::NotARecord;
      break;
    case AppendResult::Held:
      stopped_ = true;
      trouble = RecordTrouble::Held;
      break;
    case AppendResult::Failed:
      break;
  }
  if (!reported_) {
    reported_ = true;
    if (trouble_) trouble_(trouble, error);
  }
}

void RunRecord::Begin(std::string_view scriptPath, std::string_view account, bool desktopSeen) {
  const std::string desktop = Words(desktopSeen ? texts::kRecordDesktopSeen : texts::kRecordDesktopUnseen);
  Write(Say(texts::kRecordStart, {scriptPath, account, desktop}));
}

void RunRecord::ScriptRead(std::string_view bytes) {
  NoFiles files;
  const check::Analysis analysis = check::AnalyzeScript(std::string(bytes), codePage_, files);
  for (const check::Finding& finding : analysis.findings) {
    if (!check::PassesLineOver(finding)) continue;
    // The tool's words as 932, the script's as the run reads them.
    const std::string described = check::Describe(
        finding, [this](const char* text) { return Words(text); },
        [this](std::string_view text) { return ScriptWords(text); });
    Write(Say(texts::kRecordSkippedLine, {std::to_string(finding.line), described}));
  }
}

void RunRecord::Carrying(std::size_t line, Command, std::string_view text) {
  Write(Say(texts::kRecordCommand, {std::to_string(line), ScriptWords(text)}));
}

void RunRecord::Carried(std::size_t line, Command command, const CommandResult& result) {
  const std::string number = std::to_string(line);
  switch (command) {
    case Command::RunWait:
      if (result.done && !result.exitCodeKnown) {
        Write(Say(texts::kRecordRunWaitEndedNoExitCode,
                  {number, DurationWords(result.milliseconds, system_), std::to_string(result.exitCodeError)}));
      } else if (result.done) {
        Write(Say(texts::kRecordRunWaitEnded,
                  {number, ExitCodeWords(result.exitCode), DurationWords(result.milliseconds, system_)}));
      } else {
        stoppedAt_ = line;
        Write(Say(texts::kRecordNotStarted, {number, Words(ErrorBoxText(ExecErrorMessage(result.error)))}));
      }
      break;
    case Command::Run:
      if (result.done) {
        Write(Say(texts::kRecordRunStarted, {number}));
      } else {
        Write(Say(texts::kRecordRunNotStarted,
                  {number, Words(ErrorBoxText(ExecErrorMessage(result.error)))}));
      }
      break;
    case Command::WindowsReboot:
    case Command::WindowsShutdown:
    case Command::WindowsSuspend: {
      const std::string request = Words(RequestWords(command));
      if (!result.done) {
        Write(Say(texts::kRecordRequestRefused, {number, request, std::to_string(result.error)}));
      } else if (command == Command::WindowsSuspend) {
        // The request returns only once the PC has woken.
        Write(Say(texts::kRecordResumed, {number}));
      } else {
        Write(Say(texts::kRecordRequestAccepted, {number, request}));
      }
      break;
    }
    case Command::None:
    case Command::SuccessCodes:
      break;
  }
}

void RunRecord::Stopped(const RunStop& stop) {
  stoppedAt_ = stop.line;
  const std::string number = std::to_string(stop.line);
  const std::string rule = std::to_string(stop.ruleLine);
  if (stop.exitCode) {
    Write(Say(texts::kRecordStopped, {number, Words(stop.program), ExitCodeText(stop.exitCode),
                                      rule, Words(stop.list)}));
  } else {
    Write(Say(texts::kRecordStoppedUnknown, {number, Words(stop.program), rule, Words(stop.list)}));
  }
}

void RunRecord::RuleStopped(int exitCode) {
  ended_ = true;
  Write(Say(texts::kRecordEndStopped, {std::to_string(stoppedAt_), std::to_string(exitCode)}));
}

std::string ExitCodeText(std::optional<std::uint32_t> code) {
  return code ? ExitCodeWords(*code) : std::string(texts::kExitCodeUnknown);
}

void RunRecord::Completed(int exitCode) {
  ended_ = true;
  Write(Say(texts::kRecordCompleted, {std::to_string(exitCode)}));
}

void RunRecord::NoScript(int exitCode) {
  ended_ = true;
  Write(Say(texts::kRecordNoScript, {std::to_string(exitCode)}));
}

void RunRecord::NameUnusable(int exitCode) {
  ended_ = true;
  Write(Say(texts::kRecordScriptNameUnusable, {std::to_string(exitCode)}));
}

void RunRecord::Failed(const std::string& message, int exitCode, std::string_view scriptPath) {
  ended_ = true;
  // A message that names the script ("ﾌｧｲﾙ C:\Café\a.pns の 2 行目…") is
  // the tool's words around the run's bytes: each converted as what it is.
  const std::size_t at = scriptPath.empty() ? std::string::npos : message.find(scriptPath);
  const std::string words =
      at == std::string::npos
          ? Words(message)
          : Words(std::string_view(message).substr(0, at)) + ScriptWords(scriptPath) +
                Words(std::string_view(message).substr(at + scriptPath.size()));
  if (stoppedAt_ != 0) {
    Write(Say(texts::kRecordFailedAtLine, {std::to_string(stoppedAt_), words, std::to_string(exitCode)}));
  } else {
    Write(Say(texts::kRecordFailed, {words, std::to_string(exitCode)}));
  }
}

void RunRecord::SessionEnded(int exitCode) {
  ended_ = true;
  Write(Say(texts::kRecordSessionEnded, {std::to_string(exitCode)}));
}

}  // namespace pns
