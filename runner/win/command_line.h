// The tool's arguments, taken from the command line exactly as Windows
// holds it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pns::win {

// The tool's arguments after the program name, from the Unicode command line, split by the tool's rules,
// each converted to the ANSI code page exactly; nullopt when one cannot be represented exactly.
std::optional<std::vector<std::string>> ToolArguments();

}  // namespace pns::win
