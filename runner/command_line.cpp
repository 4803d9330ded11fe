#include "runner/command_line.h"

namespace pns {
namespace {

bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x01 && b <= 0x20;
}

// Reads one token at pos; returns false when only blanks were left.
bool NextToken(std::string_view line, size_t& pos, std::string& token) {
  for (;;) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos + 1 < line.size() && line[pos] == '"' && line[pos + 1] == '"') {
      pos += 2;
    } else {
      break;
    }
  }
  if (pos >= line.size()) return false;

  token.clear();
  while (pos < line.size() && !IsBlank(line[pos])) {
    if (line[pos] == '"') {
      ++pos;
      while (pos < line.size() && line[pos] != '"') token += line[pos++];
      if (pos < line.size()) ++pos;
    } else {
      token += line[pos++];
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  const auto nul = commandLine.find('\0');
  if (nul != std::string_view::npos) commandLine = commandLine.substr(0, nul);

  std::vector<std::string> args;
  size_t pos = 0;
  std::string token;
  if (!NextToken(commandLine, pos, token)) return args;  // the program name
  while (NextToken(commandLine, pos, token)) {
    // Only a lone quote at the very end reads as an empty token; it is no
    // argument, or it would turn edit mode into a run of an empty path.
    if (token.empty()) break;
    args.push_back(token);
  }
  return args;
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  return joined;
}

}  // namespace pns
