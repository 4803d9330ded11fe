#include "check/analysis.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "script/lines.h"
#include "script/start.h"
#include "script/success_codes.h"
#include "script/read.h"

namespace pns::check {
namespace {

using Keyword = CommandKeyword;

// A path that holds %NAME%, which only a command prompt would expand ('%'
// is never a trail byte).
bool HasVariable(std::string_view path) {
  const std::size_t open = path.find('%');
  if (open == std::string_view::npos) return false;
  const std::size_t close = path.find('%', open + 1);
  return close != std::string_view::npos && close > open + 1;
}

class Analyzer {
 public:
  Analyzer(const Characters& chars, const CodePage& codePage, FileProbe& files, Analysis& out)
      : chars_(chars), codePage_(codePage), files_(files), out_(out), search_(chars, codePage, files) {}

  void Line(std::size_t number, std::string_view line) {
    number_ = number;
    const Command command = ParseCommand(line);
    if (command == Command::None) {
      NoCommand(line);
      return;
    }
    // A rule, not a command: no step, and nothing about a shutdown before it.
    if (command == Command::SuccessCodes) return SuccessCodesLine(line);
    if (shutdownLine_ != 0) {
      Add(Problem::AfterShutdown, shutdownCommand_, {}, shutdownLine_);
      shutdownLine_ = 0;
    }
    const std::string_view argument = Argument(line);
    out_.steps.push_back(
        {number, command, static_cast<std::size_t>(argument.data() - out_.text.data()),
         argument.size()});
    switch (command) {
      case Command::RunWait:
        RunWaitLine(line, argument);
        break;
      case Command::Run:
        RunLine(line, argument);
        break;
      case Command::WindowsShutdown:
      case Command::WindowsReboot:
        shutdownLine_ = number;
        shutdownCommand_ = command;
        break;
      case Command::WindowsSuspend:
      case Command::None:
      case Command::SuccessCodes:
        break;
    }
    if (command == Command::RunWait) RobocopyCodes(argument);
  }

 private:
  // Read by the run's own reader: what it calls malformed, so does this.
  void SuccessCodesLine(std::string_view line) {
    const std::string_view list = SuccessCodesListOf(line);
    const CodesParse parsed = ParseSuccessCodes(list);
    rule_.reset();
    if (!parsed.list) return Add(Problem::SuccessCodesMalformed, Command::SuccessCodes, list);
    out_.rules.push_back({number_, parsed.list->IsAll(), std::string(TrimmedList(list))});
    if (!parsed.list->IsAll()) {
      rule_ = parsed.list;
      ruleLine_ = number_;
    }
  }

  // robocopy ends with 1 to 7 when it copied files or found extra ones:
  // success, which a list such as "0" would stop the run at.
  void RobocopyCodes(std::string_view argument) {
    if (!rule_) return;
    const RunWaitTarget target = SplitRunWait(argument);
    const std::string_view name = std::string_view(target.path).substr(chars_.NameStart(target.path));
    if (!EqualAsciiCaseAside(name, "robocopy.exe")) return;
    for (std::uint32_t code = 1; code <= 7; ++code) {
      if (!rule_->Counts(code)) {
        return Add(Problem::RobocopyCodesMissing, Command::RunWait, out_.rules.back().list,
                   ruleLine_);
      }
    }
  }

  void Add(Problem problem, Command command = Command::None, std::string_view word = {},
           std::size_t otherLine = 0) {
    out_.findings.push_back({number_, problem, command, std::string(word), otherLine, 0});
  }

  void AddLength(Problem problem, Command command, std::string_view word, std::size_t length) {
    out_.findings.push_back({number_, problem, command, std::string(word), 0, length});
  }

  // What the run cannot know of a program that is there: a drive letter
  // that a task may not have.
  void OnNetworkDrive(Command command, std::string_view path) {
    if (path.size() < 2 || !IsAsciiLetter(path[0]) || path[1] != ':') return;
    const std::size_t drive = static_cast<std::size_t>(LowerAsciiUnit(path[0]) - 'a');
    if (drives_[drive] == 0) {
      drives_[drive] = files_.IsNetworkDrive(static_cast<char>('A' + drive)) ? 2 : 1;
    }
    if (drives_[drive] == 2) Add(Problem::NetworkDrive, command, path);
  }

  // A batch file's parameters, which the command prompt reads.
  void BatchParameters(Command command, std::string_view path, std::string_view params) {
    if (!IsBatchFile(path)) return;
    const std::string read = chars_.CommandPromptCharacters(params);
    if (!read.empty()) Add(Problem::BatchSpecialCharacters, command, read);
  }

  // A line that is no command: silent, unless it looks like a command that
  // a slip turned into a comment.
  void NoCommand(std::string_view line) {
    if (line.empty()) return;
    const std::string_view rest = chars_.SkipBlanks(line);
    if (rest.size() != line.size()) {
      const Command command = ParseCommand(rest);
      if (command != Command::None && LooksLikeCommandLine(command, Argument(rest), rest)) {
        Add(Problem::IndentedCommand, command, CommandWord(rest));
      }
      return;
    }

    // A command word begins with a letter, ASCII or full-width: most
    // comments are done with here.
    if (!IsAsciiLetter(line[0]) && !chars_.IsLead(line[0])) return;

    // The keyword, then what should have been a space.
    const char initial = LowerAsciiUnit(line[0]);
    const bool keywordInitial =
        std::any_of(std::begin(kCommandKeywords), std::end(kCommandKeywords),
                    [&](const Keyword& k) { return LowerAsciiUnit(k.spelling[0]) == initial; });
    for (auto k = std::rbegin(kCommandKeywords); keywordInitial && k != std::rend(kCommandKeywords);
         ++k) {
      if (!StartsWithNoCase(line, k->spelling)) continue;
      const std::string_view after = line.substr(k->spelling.size());
      const std::string_view word = line.substr(0, k->spelling.size());
      if (!after.empty() && after[0] == '\t') {
        return Add(Problem::TabAfterCommand, k->command, word);
      }
      if (chars_.IsFullWidthSpace(after)) {
        return Add(Problem::FullWidthSpaceAfterCommand, k->command, word);
      }
      if (!after.empty() && after[0] == '"') {
        return Add(Problem::QuoteAfterCommand, k->command, word);
      }
    }

    const std::string_view word = chars_.WordAt(line);
    if (const Keyword* k = chars_.FullWidthKeyword(word)) {
      return Add(Problem::FullWidthCommand, k->command, word);
    }
    if (!AllAsciiLetters(word)) return;
    const std::string_view after = line.substr(word.size());

    // "Windows Shutdown": the two halves of a command word that takes no
    // argument, alone on the line.
    const auto beginsAKeyword = [&] {
      return std::any_of(std::begin(kCommandKeywords), std::end(kCommandKeywords),
                         [&](const Keyword& k) { return StartsWithNoCase(k.spelling, word); });
    };
    if (keywordInitial && !after.empty() && after[0] == ' ' && beginsAKeyword()) {
      const std::string_view second = chars_.WordAt(after.substr(1));
      const std::string_view beyond = after.substr(1 + second.size());
      if (AllAsciiLetters(second)) {
        for (const Keyword& k : kCommandKeywords) {
          // A rule's list may follow its word ("Success Codes 0-7").
          const bool alone = k.command == Command::SuccessCodes ? LooksLikeCodeList(beyond)
                                                                : chars_.IsBlank(beyond);
          if (alone && k.spelling.size() == word.size() + second.size() &&
              StartsWithNoCase(k.spelling, word) &&
              EqualAsciiCaseAside(k.spelling.substr(word.size()), second)) {
            return Add(Problem::SpaceInCommand, k.command,
                       line.substr(0, word.size() + 1 + second.size()));
          }
        }
      }
    }

    const Command resembled = ResembledCommand(word, after, chars_);
    if (resembled != Command::None) Add(Problem::MisspeltCommand, resembled, word);
  }

  // A command line pushed off the start of the line, as against a comment
  // that is indented: a Run or RunWait line names a program, the others
  // stand alone.
  bool LooksLikeCommandLine(Command command, std::string_view argument,
                            std::string_view line) const {
    if (command == Command::Run || command == Command::RunWait) {
      return chars_.NamesAProgram(argument);
    }
    if (command == Command::SuccessCodes) return LooksLikeCodeList(line.substr(CommandWord(line).size()));
    return chars_.IsBlank(line.substr(CommandWord(line).size()));
  }

  // What follows a rule's word, as against the words of a comment
  // ("Success codes are listed below"): a code, a sign, "all", or nothing.
  bool LooksLikeCodeList(std::string_view rest) const {
    rest = chars_.SkipBlanks(rest);
    return rest.empty() || (rest[0] >= '0' && rest[0] <= '9') || rest[0] == '-' ||
           StartsWithNoCase(rest, "all");
  }

  void RunWaitLine(std::string_view line, std::string_view argument) {
    if (CommandWord(line).size() == line.size()) {
      return Add(Problem::RunWaitUnquoted, Command::RunWait);
    }
    const std::size_t open = argument.find('"');
    if (open == std::string_view::npos) return Add(Problem::RunWaitUnquoted, Command::RunWait);
    if (argument.find('"', open + 1) == std::string_view::npos) {
      return Add(Problem::RunWaitUnclosed, Command::RunWait);
    }
    if (open != 0) {
      return Add(Problem::RunWaitTextBeforePath, Command::RunWait, argument.substr(0, open));
    }
    const RunWaitTarget target = SplitRunWait(argument);
    if (target.path.empty()) return Add(Problem::RunWaitEmptyPath, Command::RunWait);
    // What the run hands the system, refused as the run refuses it.
    const std::string commandLine = StartCommandLine(target.path, target.params);
    if (CommandLineTooLong(commandLine, codePage_)) {
      return AddLength(Problem::CommandLineTooLong, Command::RunWait, {},
                       codePage_.Utf16Length(commandLine));
    }
    if (ProgramPathTooLong(target.path, codePage_)) {
      return AddLength(Problem::ProgramPathTooLong, Command::RunWait, target.path,
                       codePage_.Utf16Length(target.path));
    }
    if (!IsFullPath(target.path)) {
      return Add(HasVariable(target.path) ? Problem::VariableInPath : Problem::RelativeProgram,
                 Command::RunWait, target.path);
    }
    switch (search_.Look(target.path)) {
      case FileKind::Missing:
        return Add(HasVariable(target.path) ? Problem::VariableInPath : Problem::ProgramMissing,
                   Command::RunWait, target.path);
      case FileKind::Folder:
        return Add(Problem::ProgramIsFolder, Command::RunWait, target.path);
      case FileKind::NotProgram:
        return Add(Problem::NotProgram, Command::RunWait, target.path);
      case FileKind::Program:
        break;
    }
    OnNetworkDrive(Command::RunWait, target.path);
    const std::string_view lost = LostParameter(target.path, target.params);
    if (!lost.empty()) Add(Problem::ParameterLost, Command::RunWait, lost);
    BatchParameters(Command::RunWait, target.path, target.params);
  }

  // Run hands its argument to the system as a command line; the system
  // takes the program's name from its head: the quoted part, or else the
  // shortest run of words up to a space that names a file.
  void RunLine(std::string_view line, std::string_view argument) {
    // The whole argument is the command line the run hands over.
    if (CommandLineTooLong(argument, codePage_)) {
      return AddLength(Problem::CommandLineTooLong, Command::Run, {},
                       codePage_.Utf16Length(argument));
    }
    while (!argument.empty() && (argument[0] == ' ' || argument[0] == '\t')) {
      argument.remove_prefix(1);
    }
    if (CommandWord(line).size() == line.size() || argument.empty()) {
      return Add(Problem::RunEmpty, Command::Run);
    }
    const std::string_view first = chars_.WordAt(argument);
    if (EqualAsciiCaseAside(first, "wait")) {
      return Add(Problem::SpaceInCommand, Command::RunWait,
                 line.substr(0, CommandWord(line).size() + 1 + first.size()));
    }

    RunVerdict(search_.FindRunProgram(argument));
  }

  // What the program a Run line would start tells: what the run cannot
  // know of one found, or what is wrong with the one the user meant.
  void RunVerdict(const ProgramSearch::RunProgram& program) {
    const std::string_view meant = program.name;
    const bool variable = HasVariable(meant);
    switch (program.where) {
      case Where::Found:
        OnNetworkDrive(Command::Run, program.path);
        return BatchParameters(Command::Run, program.path, program.params);
      case Where::TooLong:
        return AddLength(Problem::ProgramPathTooLong, Command::Run, program.path,
                         codePage_.Utf16Length(program.path));
      case Where::NotProgram:
        return Add(Problem::NotProgram, Command::Run, meant);
      case Where::Folder:
        return Add(Problem::ProgramIsFolder, Command::Run, meant);
      case Where::Relative:
        return Add(variable ? Problem::VariableInPath : Problem::RelativeProgram, Command::Run, meant);
      case Where::Missing:
        return Add(variable ? Problem::VariableInPath : Problem::ProgramMissing, Command::Run, meant);
      case Where::NotFound:
        return Add(variable ? Problem::VariableInPath : Problem::RunNotFound, Command::Run, meant);
    }
  }

  const Characters& chars_;
  const CodePage& codePage_;
  FileProbe& files_;
  Analysis& out_;
  ProgramSearch search_;
  std::size_t number_ = 0;
  std::size_t shutdownLine_ = 0;
  Command shutdownCommand_ = Command::None;
  // The SuccessCodes rule in force (none: every exit code goes on).
  std::optional<SuccessCodeList> rule_;
  std::size_t ruleLine_ = 0;
  // Per drive letter: 0 not asked yet, 1 local, 2 network.
  std::array<unsigned char, 26> drives_{};
};

}  // namespace

Analysis AnalyzeScript(std::string bytes, const CodePage& codePage, FileProbe& files) {
  Analysis out;
  ScriptText read = ReadScript(std::move(bytes), codePage);
  out.text = std::move(read.text);
  bool utf8 = read.looksLikeUtf8;

  const std::vector<std::string_view> lines = ReadLineViews(out.text);
  out.lineCount = lines.size();
  const Characters chars(codePage);
  Analyzer analyzer(chars, codePage, files, out);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The cause first: the line where the UTF-8 shows.
    if (utf8 && std::any_of(lines[i].begin(), lines[i].end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      out.findings.push_back({i + 1, Problem::Utf8WithoutSignature, Command::None, {}, 0, 0});
      utf8 = false;
    }
    analyzer.Line(i + 1, lines[i]);
  }
  if (read.unusableLine != 0) {
    out.findings.push_back({read.unusableLine, Problem::UnusableCharacter, Command::None, {}, 0, 0});
  }
  return out;
}

}  // namespace pns::check
