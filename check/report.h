// The words of a check: the report that a user reads to know what to
// change, its summary, and the tool's usage. Text in the code page, lines
// ended by CR LF.
#pragma once

#include <cstddef>
#include <string>

#include "check/analysis.h"

namespace pns::check {

// The report: a heading; one line per problem, each beginning with its
// line number and 「行目:」 (no other line of the report begins so); what
// the run would do, command by command, indented; the summary.
// Text of the script that the code page cannot show is marked (said once,
// after the summary), and a last line says whose eyes the check looked
// with. limit: at most that many problem lines and that many step lines,
// the rest counted in one line (a window cannot show millions); 0: all.
std::string Report(const Analysis& analysis, const std::string& scriptPath,
                   const CodePage& codePage, std::size_t limit = 0);

// The summary line alone, without its line end.
std::string Summary(const Analysis& analysis);

// For a script path that names no file.
std::string NoScriptReport(const std::string& scriptPath);

// For a script that could not be read: the message of the error, as the
// run's error box would show it.
std::string UnreadableReport(const std::string& message);

// The usage that /? shows.
std::string UsageText();

}  // namespace pns::check
