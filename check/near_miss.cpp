#include "check/near_miss.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pns::check {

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

// A slip, not a word of a comment: one letter wrong, missing, extra or two
// swapped in a word of five letters or more ("RunWiat", "WindowsShutdwn"),
// or two such slips in a word of eight or more that resembles one of the
// long Windows commands ("WindosShutdwon"). Short English words lie one
// letter from "Run" ("Rum", "Ran", "Runs", "Sun"), so a word near "Run" is
// taken for it only when the rest of the line names a program, as a Run
// line would ("Runs "C:\Tools\a.exe"", not "Runs the backup first").
Command ResembledCommand(std::string_view word, std::string_view argument,
                         const Characters& chars) {
  if (word.size() < 2 || !AllAsciiLetters(word)) return Command::None;
  Command best = Command::None;
  std::size_t bestDistance = 3;
  for (const CommandKeyword& k : kCommandKeywords) {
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

Command ResembledCommand(std::string_view word, std::string_view argument,
                         const CodePage& codePage) {
  return ResembledCommand(word, argument, Characters(codePage));
}

}  // namespace pns::check
