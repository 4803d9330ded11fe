// Words that are near a command word without being it: the slips that turn
// a command into a comment, which the run passes over in silence.
#pragma once

#include <cstddef>
#include <string_view>

#include "check/characters.h"
#include "script/code_page.h"
#include "script/language.h"

namespace pns::check {

// Damerau (adjacent swaps) edit distance of two ASCII words, compared
// without case; at most limit + 1 (counting stops beyond limit).
std::size_t WordDistance(std::string_view a, std::string_view b, std::size_t limit);

// The command that a word which is none resembles closely enough to be a
// misspelling of it, or Command::None (the rule is beside the code).
// argument: the rest of the line after the word.
Command ResembledCommand(std::string_view word, std::string_view argument,
                         const CodePage& codePage);
Command ResembledCommand(std::string_view word, std::string_view argument,
                         const Characters& chars);

}  // namespace pns::check
