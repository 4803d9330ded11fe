#include "app/command_line.h"

#include "script/language.h"

namespace pns {
namespace {

constexpr char16_t kQuote = u'"';

bool IsBlank(char16_t unit) { return unit >= 0x01 && unit <= 0x20; }

// Reads one token at pos; returns false when only blanks were left.
bool NextToken(std::u16string_view line, size_t& pos, std::u16string& token) {
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos + 1 < line.size() && line[pos] == kQuote && line[pos + 1] == kQuote) {
      pos += 2;
    } else {
      break;
    }
  }
  if (pos >= line.size()) return false;

  token.clear();
  while (pos < line.size() && !IsBlank(line[pos])) {
    if (line[pos] == kQuote) {
      ++pos;
      while (pos < line.size() && line[pos] != kQuote) token += line[pos++];
      if (pos < line.size()) ++pos;
    } else {
      token += line[pos++];
    }
  }
  return true;
}

// A switch, known or not: what a script name may not begin with.
bool LooksLikeSwitch(std::u16string_view arg) {
  return !arg.empty() && (arg[0] == u'/' || arg[0] == u'-');
}

// The script: the arguments from first on, provided the first does not
// look like a switch (another switch, or one misspelt, is no script).
bool TakeScript(const std::vector<std::u16string>& args, size_t first, ToolCommand& command) {
  if (first >= args.size() || LooksLikeSwitch(args[first])) return false;
  command.script =
      JoinArguments(std::vector<std::u16string>(args.begin() + static_cast<std::ptrdiff_t>(first),
                                                args.end()));
  return true;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
  const auto nul = commandLine.find(char16_t(0));
  if (nul != std::u16string_view::npos) commandLine = commandLine.substr(0, nul);

  std::vector<std::u16string> args;
  size_t pos = 0;
  std::u16string token;
  if (!NextToken(commandLine, pos, token)) return args;  // the program name
  while (NextToken(commandLine, pos, token)) {
    // Only a lone quote at the very end reads as an empty token; it is no
    // argument, or it would turn edit mode into a run of an empty path.
    if (token.empty()) break;
    args.push_back(token);
  }
  return args;
}

std::u16string JoinArguments(const std::vector<std::u16string>& args) {
  std::u16string joined;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += u' ';
    joined += args[i];
  }
  return joined;
}

ToolCommand ReadCommandLine(std::u16string_view commandLine) {
  const std::vector<std::u16string> args = SplitCommandLine(commandLine);
  ToolCommand command;
  if (args.empty()) return command;
  const std::u16string& first = args[0];
  if (EqualAsciiCaseAside(first, u"/?")) {
    command.mode = ToolMode::Usage;
  } else if (EqualAsciiCaseAside(first, u"/check")) {
    command.mode = TakeScript(args, 1, command) ? ToolMode::Check : ToolMode::UsageError;
  } else if (EqualAsciiCaseAside(first, u"/log")) {
    // The record's file is one argument; a switch there is a mistake, not
    // a file's name.
    if (args.size() > 1 && !LooksLikeSwitch(args[1]) && TakeScript(args, 2, command)) {
      command.mode = ToolMode::Run;
      command.logFile = args[1];
    } else {
      command.mode = ToolMode::UsageError;
      command.script.clear();
    }
  } else if (EqualAsciiCaseAside(first, u"/task")) {
    // FILE, then /at and its time if given, then the script; /at's value
    // is taken as written even when it looks like a switch ("-1:00"), so
    // that the time's own check names it.
    size_t next = 2;
    bool fits = args.size() > 1 && !LooksLikeSwitch(args[1]);
    if (fits && args.size() > 2 && EqualAsciiCaseAside(args[2], u"/at")) {
      fits = args.size() > 3;
      if (fits) command.taskAt = args[3];
      next = 4;
    }
    if (fits && TakeScript(args, next, command)) {
      command.mode = ToolMode::Task;
      command.taskFile = args[1];
    } else {
      command = ToolCommand();
      command.mode = ToolMode::UsageError;
    }
  } else if (LooksLikeSwitch(first)) {
    command.mode = ToolMode::UsageError;
  } else {
    command.mode = ToolMode::Run;
    command.script = JoinArguments(args);
  }
  return command;
}

}  // namespace pns
