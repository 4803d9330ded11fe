#include "script/language.h"

namespace pns {

std::string_view KeywordOf(Command command) {
  for (const CommandKeyword& k : kCommandKeywords) {
    if (k.command == command) return k.spelling;
  }
  return {};
}

std::string_view CommandWord(std::string_view line) {
  const auto space = line.find(' ');
  return space == std::string_view::npos ? line : line.substr(0, space);
}

Command ParseCommand(std::string_view line) {
  // Compared in place: a run parses every line of the script.
  const std::string_view word = CommandWord(line);
  for (const CommandKeyword& k : kCommandKeywords) {
    if (EqualAsciiCaseAside(word, k.spelling)) return k.command;
  }
  return Command::None;
}

std::string_view Argument(std::string_view line) {
  const auto space = line.find(' ');
  return space == std::string_view::npos ? line : line.substr(space + 1);
}

RunWaitTarget SplitRunWait(std::string_view argument) {
  std::string rest(argument);
  const auto open = rest.find('"');
  if (open != std::string::npos) rest.erase(open, 1);
  const auto close = rest.find('"');
  if (close == std::string::npos) return {std::string(), rest};
  return {rest.substr(0, close), rest.substr(close + 1)};
}

}  // namespace pns
