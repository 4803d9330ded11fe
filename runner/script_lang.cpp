#include "runner/script_lang.h"

namespace pns {

std::vector<std::string> ReadLines(std::string_view text) {
  const std::vector<std::string_view> views = ReadLineViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string_view> ReadLineViews(std::string_view text) {
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    lines.emplace_back(text.substr(start, pos - start));
    // One CR, then one LF: so LF CR and CR CR LF each end two lines.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::string_view CommandWord(std::string_view line) {
  const auto space = line.find(' ');
  return space == std::string_view::npos ? line : line.substr(0, space);
}

std::string LowerAscii(std::string_view word) {
  std::string lowered(word);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lowered;
}

Command ParseCommand(std::string_view line) {
  static const struct {
    std::string_view keyword;
    Command command;
  } kKeywords[] = {
      {"run", Command::Run},
      {"runwait", Command::RunWait},
      {"windowsreboot", Command::WindowsReboot},
      {"windowsshutdown", Command::WindowsShutdown},
      {"windowssuspend", Command::WindowsSuspend},
  };
  const std::string word = LowerAscii(CommandWord(line));
  for (const auto& k : kKeywords) {
    if (word == k.keyword) return k.command;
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
