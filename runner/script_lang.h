// The script language: how a script's bytes become lines, and how a line
// becomes a command and its argument. Everything here works on bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pns {

enum class Command { None, Run, RunWait, WindowsReboot, WindowsShutdown, WindowsSuspend };

// Lines end at CR LF, lone CR or lone LF; the first NUL ends the text.
std::vector<std::string> ReadLines(std::string_view text);

// The same lines as views into text, which must outlive them: a run of a
// large script then holds the file once, not a copy of every line.
std::vector<std::string_view> ReadLineViews(std::string_view text);

// The bytes before the line's first space (the whole line without one).
std::string_view CommandWord(std::string_view line);

// ASCII A-Z become a-z; every other byte stays.
std::string LowerAscii(std::string_view word);

// The command a line holds, matched whole against the lowered word.
Command ParseCommand(std::string_view line);

// The bytes after the line's first space (the whole line without one).
std::string_view Argument(std::string_view line);

struct RunWaitTarget {
  std::string path;
  std::string params;
};

// Cuts a "runwait" argument into the quoted program path and what follows.
RunWaitTarget SplitRunWait(std::string_view argument);

}  // namespace pns
