// pnscript.exe /check SCRIPT and pnscript.exe /?: the report, or the usage,
// where the user can see it. To the standard output when the tool was given
// one (a file or a pipe), in the ANSI code page with CR LF; else in a window
// of its own; where nobody can see a window, the summary in the event log.
// Nothing of the script is run.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pns::win {

enum class CheckOutcome {
  NoProblem,
  Problems,  // the script has problems, or could not be read
  NoScript,  // the path names no file
};

// A text for the user, where the user can see it, as the check's report
// goes: the output, else a window, else the event log.
struct Delivery {
  const char* title;
  // The text in full (limit 0) for the output, or cut to a window's
  // measure.
  std::function<std::string(std::size_t limit)> text;
  // What the event log gets where nobody sees a window; nothing: no entry.
  std::vector<std::string> event;
  unsigned long eventId;
  bool error;
};
void Deliver(HINSTANCE instance, const Delivery& d);

// Reads the script at path as a run would, checks it and reports; eventId:
// the id of the event log text for the summary, as the exe's message table
// has it.
CheckOutcome CheckScript(HINSTANCE instance, const std::string& path, unsigned long eventId);

// For a script path the code page cannot hold: shown is the name with '?'
// in place of what it lacks. Nothing was checked, as for a missing script.
CheckOutcome ReportScriptNameUnusable(HINSTANCE instance, const std::string& shown,
                                      unsigned long eventId);

void ShowUsage(HINSTANCE instance);

// A command line refused before anything ran: reason, then the usage,
// where the usage goes; where nobody can see a window, the event log gets
// reason and the command line (eventId).
void ShowRefusal(HINSTANCE instance, const std::string& reason, const std::string& commandLine,
                 unsigned long eventId);

// The usage for a command line that does not fit it; where nobody can see
// a window, the event log says so with the command line (eventId).
void ShowUsageError(HINSTANCE instance, const std::string& commandLine, unsigned long eventId);

}  // namespace pns::win
