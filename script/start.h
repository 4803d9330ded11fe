// What a start hands the system, and the limits the system holds it to:
// the run builds its starts with these, and the check judges a script's
// lines with the same ones, so that the two cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/code_page.h"

namespace pns {

// The system's code for a start it refuses because a name or a command line
// is too long (ERROR_FILENAME_EXCED_RANGE): "Exec Error 206.".
constexpr std::int32_t kNameTooLongError = 206;

// The longest command line the system takes: 32,767 UTF-16 units with its
// NUL, so 32,766 characters.
constexpr std::size_t kLongestCommandLine = 32766;
// The longest full path of a program that starts: MAX_PATH (260) with its
// NUL, so 259 characters; from 260 on the start fails.
constexpr std::size_t kLongestProgramPath = 259;

// The command line a "runwait" start hands over with path: the parameters
// alone, as programs that scripts start have always got them; for a batch
// file (.bat or .cmd, in any case), its quoted path and then the
// parameters, since Windows runs it as cmd /c followed by that line, and a
// line without the path would run its first parameter instead.
std::string StartCommandLine(const std::string& path, const std::string& params);

// Whether path names a batch file (.bat or .cmd, in any case).
bool IsBatchFile(std::string_view path);

// Whether the system refuses the command line (counted in UTF-16 units).
bool CommandLineTooLong(std::string_view line, const CodePage& codePage);

// Whether a program's full path is too long to start.
bool ProgramPathTooLong(std::string_view path, const CodePage& codePage);

// The word of a "runwait" command line that the program never gets as a
// parameter: a program's C runtime takes the line's first word for the
// program's own name (argv[0]), so parameters that do not begin with a
// blank lose their first word ("RunWait "C:\x.exe"/all" loses "/all").
// Empty when none is lost; a batch file's line begins with its path.
std::string_view LostParameter(std::string_view path, std::string_view params);

}  // namespace pns
