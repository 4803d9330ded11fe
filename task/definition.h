// A Task Scheduler task definition that runs one script every night, made
// from plain facts: the paths, the time, whether the script powers the PC
// off. Task Scheduler's XML, in UTF-16 LE with a signature and CR LF, as
// Task Scheduler itself exports and schtasks /XML reads on every Windows.
// It decides nothing about files: the Win32 side finds the facts and
// writes the bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "check/analysis.h"

namespace pns::task {

struct TimeOfDay {
  int hour = 2;
  int minute = 0;
};

// "H:MM" or "HH:MM", 0:00 to 23:59, ASCII digits only; nothing otherwise.
std::optional<TimeOfDay> ReadTimeOfDay(std::u16string_view text);

// A local date and time on the PC's clock, without a zone.
struct LocalTime {
  int year = 2000;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
};

// The first time at `at` after now: today if it is still ahead, else
// tomorrow (the month and the year roll over, leap years counted).
LocalTime NextStart(const LocalTime& now, TimeOfDay at);

// The parts of a script's full path that the definition names.
struct ScriptPlace {
  std::u16string folder;  // without a trailing backslash, except a root ("C:\")
  std::u16string name;    // the file's name without its last extension
  std::u16string log;     // NAME.log in the folder
};
ScriptPlace PlaceOf(std::u16string_view fullPath);

// The schema's limit for Command and WorkingDirectory, in characters.
inline constexpr std::size_t kMaxPathCharacters = 260;
// Characters, as the schema counts them: a surrogate pair is one.
std::size_t CharacterCount(std::u16string_view text);

struct DefinitionFacts {
  std::u16string exePath;     // the full path of the pnscript.exe that runs it
  std::u16string scriptPath;  // the script's full path
  LocalTime start;            // the first run
  // The script holds a WindowsShutdown, WindowsReboot or WindowsSuspend
  // line: a night missed must not be caught up the morning after.
  bool powerLine = false;
};

enum class DefinitionProblem {
  None,
  CommandTooLong,           // the exe's path is over the schema's limit
  WorkingDirectoryTooLong,  // the script's folder is
};
DefinitionProblem Examine(const DefinitionFacts& facts);

// The definition as text (no signature), lines ended by CR LF. Facts that
// Examine refuses are written all the same; the caller asks first.
std::u16string DefinitionXml(const DefinitionFacts& facts);

// The file's bytes: UTF-16 LE with its signature.
std::string DefinitionBytes(const DefinitionFacts& facts);

// The path in the task's folder: "pnscript\NAME", as schtasks /TN takes it.
std::u16string TaskName(std::u16string_view scriptName);

// Whether a file's first bytes are a task definition's: a UTF-16 LE
// signature, then, among the first lines, the Task namespace. What a file
// must be for the tool to write over it.
bool LooksLikeDefinition(std::string_view firstBytes);
// How many first bytes LooksLikeDefinition needs at most.
inline constexpr std::size_t kDefinitionProbeBytes = 4096;

// Whether the run would power the PC off: a WindowsShutdown,
// WindowsReboot or WindowsSuspend line the run carries out, or one that a
// finding names (misspelt, indented: the user will mend it, and may not
// run /task again).
bool HasPowerLine(const check::Analysis& analysis);

}  // namespace pns::task
