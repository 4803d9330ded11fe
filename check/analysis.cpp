#include "check/analysis.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

#include "script/lines.h"
#include "script/start.h"
#include "script/success_codes.h"
#include "script/read.h"

namespace pns::check {
namespace {

using Keyword = CommandKeyword;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualAsciiCaseAside(text.substr(0, prefix.size()), prefix);
}

bool AllAsciiLetters(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsAsciiLetter);
}

// A path that names one place whatever the working folder: a drive and its
// root, or a UNC name.
bool IsFullPath(std::string_view path) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
      (path[2] == '\\' || path[2] == '/')) {
    return true;
  }
  return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/');
}

bool IsFolderMark(char c) { return c == '\\' || c == '/' || c == ':'; }

// A path that holds %NAME%, which only a command prompt would expand ('%'
// is never a trail byte).
bool HasVariable(std::string_view path) {
  const std::size_t open = path.find('%');
  if (open == std::string_view::npos) return false;
  const std::size_t close = path.find('%', open + 1);
  return close != std::string_view::npos && close > open + 1;
}

// The script's characters as its code page has them: where each begins (a
// trail byte may equal a backslash or a quote), and the full-width space
// and letters that an input method left on types instead of ASCII ones.
class Characters {
 public:
  explicit Characters(const CodePage& codePage) : codePage_(codePage) {
    if (auto space = codePage.FromUtf16(u"\u3000")) fullWidthSpace_ = std::move(*space);
    for (char16_t i = 0; i < 26; ++i) {
      const char16_t pair[] = {static_cast<char16_t>(u'\uFF21' + i),
                               static_cast<char16_t>(u'\uFF41' + i)};
      for (const char16_t c : pair) {
        if (auto bytes = codePage.FromUtf16(std::u16string_view(&c, 1))) {
          letters_.push_back({std::move(*bytes), static_cast<char>('a' + i)});
        }
      }
    }
  }

  bool IsLead(char c) const { return codePage_.IsLeadByte(static_cast<unsigned char>(c)); }

  std::size_t Length(std::string_view text, std::size_t at) const {
    return CharacterStep(text, at, codePage_);
  }

  // The length of the blank that begins text (a space, a tab or a
  // full-width space), or 0.
  std::size_t BlankAt(std::string_view text) const {
    if (text.empty()) return 0;
    if (text[0] == ' ' || text[0] == '\t') return 1;
    if (IsFullWidthSpace(text)) return fullWidthSpace_.size();
    return 0;
  }

  bool IsFullWidthSpace(std::string_view text) const {
    return !fullWidthSpace_.empty() && text.substr(0, fullWidthSpace_.size()) == fullWidthSpace_;
  }

  std::string_view SkipBlanks(std::string_view text) const {
    while (const std::size_t blank = BlankAt(text)) text.remove_prefix(blank);
    return text;
  }

  bool IsBlank(std::string_view text) const { return SkipBlanks(text).empty(); }

  // The word that begins text: up to a blank, a quote or the end.
  std::string_view WordAt(std::string_view text) const {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == '"') break;
      if (!fullWidthSpace_.empty() && c == fullWidthSpace_[0] && IsFullWidthSpace(text.substr(i))) {
        break;
      }
      i += Length(text, i);
    }
    return text.substr(0, i);
  }

  // The keyword a word spells in letters of which at least one is
  // full-width (ＲｕｎＷａｉｔ, ＲｕｎWait).
  const Keyword* FullWidthKeyword(std::string_view word) const {
    std::array<char, 16> folded;
    std::size_t length = 0;
    bool wide = false;
    for (std::size_t i = 0; i < word.size(); ++length) {
      if (length == folded.size()) return nullptr;
      if (IsAsciiLetter(word[i])) {
        folded[length] = word[i++];
        continue;
      }
      const std::string_view character = word.substr(i, Length(word, i));
      const auto letter = std::find_if(letters_.begin(), letters_.end(),
                                       [&](const auto& l) { return l.first == character; });
      if (letter == letters_.end()) return nullptr;
      folded[length] = letter->second;
      wide = true;
      i += character.size();
    }
    if (!wide) return nullptr;
    const std::string_view ascii(folded.data(), length);
    for (const Keyword& k : kCommandKeywords) {
      if (EqualAsciiCaseAside(ascii, k.spelling)) return &k;
    }
    return nullptr;
  }

  // Where the file's name begins, after its folder.
  std::size_t NameStart(std::string_view path) const {
    return path.size() - FileNamePartAlsoAtSlash(path, codePage_).size();
  }

  // Whether the last character is a backslash or a slash: a trail byte may
  // equal a backslash ("C:\ツール表" ends in one byte 0x5C, and no folder mark).
  bool EndsWithSlash(std::string_view path) const {
    std::size_t last = path.size();
    for (std::size_t i = 0; i < path.size(); i += Length(path, i)) last = i;
    return last < path.size() && (path[last] == '\\' || path[last] == '/');
  }

  // The characters of a batch file's parameters that the command prompt
  // reads, each once, in order, parted by spaces: & | < > ^ outside quotes,
  // and % anywhere (it expands variables inside quotes too). Walked by
  // character: '|' and '^' may be trail bytes.
  std::string CommandPromptCharacters(std::string_view params) const {
    std::string found;
    bool quoted = false;
    for (std::size_t i = 0; i < params.size(); i += Length(params, i)) {
      const char c = params[i];
      if (Length(params, i) != 1) continue;
      if (c == '"') quoted = !quoted;
      const bool read =
          c == '%' || (!quoted && (c == '&' || c == '|' || c == '<' || c == '>' || c == '^'));
      if (!read || found.find(c) != std::string::npos) continue;
      if (!found.empty()) found += ' ';
      found += c;
    }
    return found;
  }

  bool HasFolder(std::string_view name) const {
    for (std::size_t i = 0; i < name.size(); i += Length(name, i)) {
      if (IsFolderMark(name[i])) return true;
    }
    return false;
  }

  // Whether the file's name has an extension: CreateProcess adds ".exe"
  // to one that has none.
  bool HasExtension(std::string_view name) const {
    return name.substr(NameStart(name)).find('.') != std::string_view::npos;
  }

  // Whether the rest of a line names a program as a Run line would: a
  // quoted path, or a first word with a folder in it or a program's
  // extension. A comment that happens to begin with a word like "Runs" does
  // neither.
  bool NamesAProgram(std::string_view argument) const {
    argument = SkipBlanks(argument);
    if (argument.empty()) return false;
    if (argument[0] == '"') return true;
    const std::string_view first = WordAt(argument);
    if (HasFolder(first)) return true;
    for (const std::string_view extension : {".exe", ".bat", ".cmd", ".com"}) {
      if (first.size() > extension.size() && EndsWithAsciiCaseAside(first, extension)) return true;
    }
    return false;
  }

 private:
  const CodePage& codePage_;
  std::string fullWidthSpace_;
  std::vector<std::pair<std::string, char>> letters_;  // bytes, and the ASCII letter
};

// A slip, not a word of a comment: one letter wrong, missing, extra or two
// swapped in a word of five letters or more ("RunWiat", "WindowsShutdwn"),
// or two such slips in a word of eight or more that resembles one of the
// long Windows commands ("WindosShutdwon"). Short English words lie one
// letter from "Run" ("Rum", "Ran", "Runs", "Sun"), so a word near "Run" is
// taken for it only when the rest of the line names a program, as a Run
// line would ("Runs "C:\Tools\a.exe"", not "Runs the backup first").
Command Resembled(std::string_view word, std::string_view argument, const Characters& chars) {
  if (word.size() < 2 || !AllAsciiLetters(word)) return Command::None;
  Command best = Command::None;
  std::size_t bestDistance = 3;
  for (const Keyword& k : kCommandKeywords) {
    // Only a word that the rule could take is measured: most are too short
    // or too long for it.
    const bool run = k.command == Command::Run;
    if (run ? word.size() > k.spelling.size() + 1 : word.size() < 5) continue;
    const std::size_t d = WordDistance(word, k.spelling, run ? 1 : 2);
    if (d == 0) return Command::None;
    const bool close = run ? d == 1 && chars.NamesAProgram(argument)
                           : (d == 1 || (d == 2 && word.size() >= 8 && k.spelling.size() >= 8));
    if (close && d < bestDistance) {
      best = k.command;
      bestDistance = d;
    }
  }
  return best;
}

// What became of a name that a Run line's program may have.
enum class Where { Found, Relative, NotProgram, Folder, Missing, NotFound, TooLong };

class Analyzer {
 public:
  Analyzer(const Characters& chars, const CodePage& codePage, FileProbe& files, Analysis& out)
      : chars_(chars), codePage_(codePage), files_(files), out_(out) {}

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

    const Command resembled = Resembled(word, after, chars_);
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
    switch (Look(target.path)) {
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

    // The names the system tries, in order: the quoted one; or each run of
    // words up to a space (a few are enough), then the whole argument.
    std::array<std::string_view, 8> names;
    std::size_t count = 0;
    const bool quoted = argument[0] == '"';
    if (quoted) {
      const std::string_view inside = argument.substr(1);
      names[count++] = inside.substr(0, inside.find('"'));
    } else {
      for (std::size_t at = argument.find(' ');
           at != std::string_view::npos && count + 1 < names.size();
           at = argument.find(' ', at + 1)) {
        names[count++] = argument.substr(0, at);
      }
      names[count++] = argument;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Found& found = Find(names[i]);
      if (found.where != Where::Found) continue;
      OnNetworkDrive(Command::Run, found.path);
      const std::size_t end = std::min(argument.size(), names[i].size() + (quoted ? 2 : 0));
      BatchParameters(Command::Run, found.path, argument.substr(end));
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Found& found = Find(names[i]);
      if (found.where == Where::TooLong) {
        return AddLength(Problem::ProgramPathTooLong, Command::Run, found.path,
                         codePage_.Utf16Length(found.path));
      }
    }

    // None is a program. The one the user meant tells what is wrong: the
    // first with an extension of its own, or else the first.
    std::string_view meant = names[0];
    for (std::size_t i = 0; i < count; ++i) {
      if (chars_.HasExtension(names[i])) {
        meant = names[i];
        break;
      }
    }
    const Where where = Find(meant).where;
    if (HasVariable(meant) &&
        (where == Where::Relative || where == Where::Missing || where == Where::NotFound)) {
      return Add(Problem::VariableInPath, Command::Run, meant);
    }
    switch (where) {
      case Where::Relative:
        return Add(Problem::RelativeProgram, Command::Run, meant);
      case Where::NotProgram:
        return Add(Problem::NotProgram, Command::Run, meant);
      case Where::Folder:
        return Add(Problem::ProgramIsFolder, Command::Run, meant);
      case Where::Missing:
        return Add(Problem::ProgramMissing, Command::Run, meant);
      case Where::NotFound:
        return Add(Problem::RunNotFound, Command::Run, meant);
      case Where::Found:
      case Where::TooLong:
        return;
    }
  }

  // Where a name was found, and the full path it names there.
  struct Found {
    Where where;
    std::string path;
  };

  // The answer lives until the next call (most names are known already,
  // and a script of a million lines asks a million times).
  const Found& Find(std::string_view name) {
    Found& out = answer_;
    if (name.empty()) {
      out = {Where::Missing, {}};
      return out;
    }
    std::string& completed = out.path;
    completed.assign(name.data(), name.size());
    if (!chars_.HasExtension(name)) completed += ".exe";
    if (IsFullPath(completed)) {
      out.where = Where::Missing;
      if (ProgramPathTooLong(completed, codePage_)) {
        out.where = Where::TooLong;
        return out;
      }
      switch (Look(completed)) {
        case FileKind::Program:
          out.where = Where::Found;
          break;
        case FileKind::NotProgram:
          out.where = Where::NotProgram;
          break;
        case FileKind::Folder:
          out.where = Where::Folder;
          break;
        case FileKind::Missing:
          break;
      }
      return out;
    }
    if (chars_.HasFolder(completed)) {
      out.where = Where::Relative;
      return out;
    }
    const auto known = searched_.find(completed);
    if (known != searched_.end()) return known->second;
    if (!folders_) folders_ = files_.SearchFolders();
    Found found = {Where::NotFound, {}};
    for (const std::string& folder : *folders_) {
      if (folder.empty()) continue;
      std::string full = folder;
      if (!chars_.EndsWithSlash(folder)) full += '\\';
      full += completed;
      const FileKind kind = Look(full);
      if (kind == FileKind::Program) {
        found = {ProgramPathTooLong(full, codePage_) ? Where::TooLong : Where::Found, full};
        break;
      }
      if (kind == FileKind::NotProgram) {
        found = {Where::NotProgram, full};
        break;
      }
    }
    return searched_.emplace(completed, std::move(found)).first->second;
  }

  FileKind Look(const std::string& path) {
    const auto known = looked_.find(path);
    if (known != looked_.end()) return known->second;
    const FileKind kind = files_.Look(path);
    looked_.emplace(path, kind);
    return kind;
  }

  const Characters& chars_;
  const CodePage& codePage_;
  FileProbe& files_;
  Analysis& out_;
  std::size_t number_ = 0;
  std::size_t shutdownLine_ = 0;
  Command shutdownCommand_ = Command::None;
  // The SuccessCodes rule in force (none: every exit code goes on).
  std::optional<SuccessCodeList> rule_;
  std::size_t ruleLine_ = 0;
  std::unordered_map<std::string, FileKind> looked_;
  std::unordered_map<std::string, Found> searched_;
  std::optional<std::vector<std::string>> folders_;
  Found answer_;
  // Per drive letter: 0 not asked yet, 1 local, 2 network.
  std::array<unsigned char, 26> drives_{};
};

}  // namespace

std::size_t WordDistance(std::string_view a, std::string_view b, std::size_t limit) {
  constexpr std::size_t kLongest = 32;
  const std::size_t beyond = limit + 1;
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > limit || b.size() > kLongest) return beyond;
  // Three rows of the table: two back (for a swap), one back, this one;
  // turned round by pointer, not copied.
  // Only the cells up to b's length are ever read, each after it is set.
  std::array<std::size_t, kLongest + 1> rows[3];
  std::size_t* before = rows[0].data();
  std::size_t* previous = rows[1].data();
  std::size_t* current = rows[2].data();
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t rowLeast = current[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = LowerAsciiUnit(a[i - 1]) == LowerAsciiUnit(b[j - 1]);
      std::size_t d =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && LowerAsciiUnit(a[i - 1]) == LowerAsciiUnit(b[j - 2]) &&
          LowerAsciiUnit(a[i - 2]) == LowerAsciiUnit(b[j - 1])) {
        d = std::min(d, before[j - 2] + 1);
      }
      current[j] = d;
      rowLeast = std::min(rowLeast, d);
    }
    if (rowLeast > limit) return beyond;
    std::size_t* const oldest = before;
    before = previous;
    previous = current;
    current = oldest;
  }
  return std::min(previous[b.size()], beyond);
}

Command ResembledCommand(std::string_view word, std::string_view argument,
                         const CodePage& codePage) {
  return Resembled(word, argument, Characters(codePage));
}

FileKind ImageKind(const ReadAt& read) {
  // The MS-DOS header, whose last field (at 0x3C) is where the PE header
  // begins: its signature, then the file header, whose last field (at 22)
  // holds the image's characteristics.
  constexpr std::size_t kDosHeader = 64;
  constexpr std::size_t kPeOffsetField = 0x3C;
  constexpr std::size_t kPeHeader = 24;
  constexpr std::size_t kCharacteristics = 22;
  constexpr unsigned kImageFileDll = 0x2000;  // IMAGE_FILE_DLL
  const auto byte = [](const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  const std::optional<std::string> dos = read(0, kDosHeader);
  if (!dos) return FileKind::Program;
  if (dos->size() < kDosHeader || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return FileKind::NotProgram;
  const std::uint32_t peAt = byte(*dos, kPeOffsetField) | byte(*dos, kPeOffsetField + 1) << 8 |
                             byte(*dos, kPeOffsetField + 2) << 16 | byte(*dos, kPeOffsetField + 3) << 24;
  const std::optional<std::string> pe = read(peAt, kPeHeader);
  if (!pe) return FileKind::Program;
  if (pe->size() < kPeHeader || pe->compare(0, 4, std::string("PE\0\0", 4)) != 0) {
    return FileKind::NotProgram;
  }
  const std::uint32_t characteristics = byte(*pe, kCharacteristics) | byte(*pe, kCharacteristics + 1) << 8;
  return characteristics & kImageFileDll ? FileKind::NotProgram : FileKind::Program;
}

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
