// The tool's own command line: split the way the tool has always split it
// (not the C runtime's rules), then read as the tool's grammar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pns {

// The arguments after the program name, from the command line as Windows
// keeps it, in UTF-16. Blanks are units 0x01-0x20 outside quotes; a quote
// opens a stretch to the next quote or the end; quotes are dropped; an
// empty pair at a token's start is skipped like a blank.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// The arguments joined by single spaces: the script path to run.
std::u16string JoinArguments(const std::vector<std::u16string>& args);

enum class ToolMode {
  Edit,        // no argument
  Run,         // SCRIPT, or /log LOGFILE SCRIPT
  Check,       // /check SCRIPT
  Task,        // /task FILE [/at HH:MM] SCRIPT
  Usage,       // /?
  UsageError,  // a switch the tool does not know, or one without its script
};

struct ToolCommand {
  ToolMode mode = ToolMode::Edit;
  // Run and Check: the arguments after the switches, joined by single
  // spaces, as a script path has always been given.
  std::u16string script;
  // Run with /log: the record's file, one argument; empty without /log.
  std::u16string logFile;
  // Task: the definition's file, one argument, and the time /at gave, as
  // written (the task's own rules read it); empty without /at.
  std::u16string taskFile;
  std::u16string taskAt;
};

// What the command line asks for. Switches come first, in any case:
//   /?                     the usage
//   /check SCRIPT...       a check
//   /log LOGFILE SCRIPT... a run that keeps a record
//   /task FILE [/at TIME] SCRIPT...
//                          a task definition for the script, into FILE
// Any other first argument that begins with '/' or '-' (and a /check,
// /log or /task that lacks its file or script, or meets another) is a
// usage error: a
// script whose name begins so is named by its path (.\-x.pns). Without a
// switch every argument names the script.
ToolCommand ReadCommandLine(std::u16string_view commandLine);

}  // namespace pns
