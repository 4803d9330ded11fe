// The command language: how a line becomes a command and its argument.
// Everything here works on the line's bytes; the lines come from
// script/lines.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pns {

enum class Command {
  None,
  Run,
  RunWait,
  WindowsReboot,
  WindowsShutdown,
  WindowsSuspend,
  // Not a command but a rule for the RunWait lines after it: which exit
  // codes count as success (script/success_codes.h). It starts nothing,
  // and the editor's menu does not insert it.
  SuccessCodes,
};

// The one table of the language's words: the run matches a line's first
// word against them (case aside), the editor inserts them as spelt here.
struct CommandKeyword {
  Command command;
  std::string_view spelling;
};
inline constexpr CommandKeyword kCommandKeywords[] = {
    {Command::Run, "Run"},
    {Command::RunWait, "RunWait"},
    {Command::WindowsReboot, "WindowsReboot"},
    {Command::WindowsShutdown, "WindowsShutdown"},
    {Command::WindowsSuspend, "WindowsSuspend"},
    {Command::SuccessCodes, "SuccessCodes"},
};

// How a command is written in a script; empty for Command::None.
std::string_view KeywordOf(Command command);

// The bytes before the line's first space (the whole line without one).
// Only the ASCII space ends the word: a tab or a full-width space is part
// of it.
std::string_view CommandWord(std::string_view line);

// ASCII A-Z become a-z; every other unit stays: a byte of the code page
// (a trail byte in A-Z too, which is compared as it stands anyway), or a
// UTF-16 unit of a command-line argument.
template <class Char>
constexpr Char LowerAsciiUnit(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// Whether a and b are the same units, ASCII case aside: how a line's word
// is matched against the keywords, an extension against ".exe", a switch
// against "/check". The one comparison for bytes and for UTF-16.
template <class Char>
constexpr bool EqualAsciiCaseAside(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAsciiUnit(a[i]) != LowerAsciiUnit(b[i])) return false;
  }
  return true;
}
// Strings, literals and views of either kind, without naming the type.
constexpr bool EqualAsciiCaseAside(std::string_view a, std::string_view b) {
  return EqualAsciiCaseAside<char>(a, b);
}
constexpr bool EqualAsciiCaseAside(std::u16string_view a, std::u16string_view b) {
  return EqualAsciiCaseAside<char16_t>(a, b);
}

// Whether text ends with suffix, ASCII case aside (an extension: ".BAT").
constexpr bool EndsWithAsciiCaseAside(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualAsciiCaseAside(text.substr(text.size() - suffix.size()), suffix);
}

// The command a line holds: its word matched whole against the keywords,
// ASCII case aside.
Command ParseCommand(std::string_view line);

// The bytes after the line's first space (the whole line without one).
std::string_view Argument(std::string_view line);

struct RunWaitTarget {
  std::string path;
  std::string params;
};

// Cuts a "RunWait" argument into the quoted program path and what follows.
RunWaitTarget SplitRunWait(std::string_view argument);

}  // namespace pns
