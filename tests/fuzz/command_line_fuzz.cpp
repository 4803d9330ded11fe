// The tool's command line: split into arguments and joined into a path.
// The split is checked against a plain byte-by-byte reading of the rules:
// a quote toggles a quoted stretch and is dropped; a blank (0x01-0x20)
// outside a stretch ends a token; tokens left empty (only quotes) are no
// tokens; the first token is the program name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "app/command_line.h"

namespace {

bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x01 && b <= 0x20;
}

std::vector<std::string> ReferenceSplit(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  if (!tokens.empty()) tokens.erase(tokens.begin());
  return tokens;
}

// The tool splits its command line in UTF-16; each byte here stands for a
// unit of the same value.
std::u16string Widen(std::string_view line) {
  std::u16string wide;
  for (const char c : line) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> args;
  for (const std::u16string& arg : pns::SplitCommandLine(Widen(line))) {
    std::string narrow;
    for (const char16_t unit : arg) narrow += static_cast<char>(unit);
    args.push_back(narrow);
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = Split(line);

  for (const std::string& arg : args) {
    FUZZ_CHECK(!arg.empty());
    FUZZ_CHECK(arg.find_first_of(std::string_view("\"\0", 2)) == std::string::npos);
  }
  FUZZ_CHECK(args == ReferenceSplit(line));

  std::string joined;
  for (const char16_t unit : pns::JoinArguments(pns::SplitCommandLine(Widen(line)))) {
    joined += static_cast<char>(unit);
  }
  size_t expectedSize = args.empty() ? 0 : args.size() - 1;
  for (const std::string& arg : args) expectedSize += arg.size();
  FUZZ_CHECK(joined.size() == expectedSize);

  // Each argument quoted and passed again comes back unchanged.
  std::string requoted = "p";
  for (const std::string& arg : args) requoted += " \"" + arg + "\"";
  FUZZ_CHECK(Split(requoted) == args);
  // Arguments without blanks need no quotes to come back.
  bool blankFree = true;
  for (const std::string& arg : args) {
    for (const char c : arg) blankFree = blankFree && !IsBlank(c);
  }
  if (blankFree) FUZZ_CHECK(Split("p " + joined) == args);
  return 0;
}
