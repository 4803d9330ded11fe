// The words of a check: the report that a user reads to know what to
// change, its summary, and the tool's usage. Text in the code page, lines
// ended by CR LF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

// For a script path that holds a character the code page lacks (shown
// with '?' in its place): no file the tool could open by that name.
std::string ScriptNameUnusableReport(const std::string& shownPath);

// For a script that could not be read: the message of the error, as the
// run's error box would show it.
std::string UnreadableReport(const std::string& message);

// What is wrong, in words: the problem line without its number and what
// it means for the run; bytes that are no text in codePage replaced, as
// the report replaces them.
std::string Describe(const Finding& finding, const CodePage& codePage);

// The same formed in another encoding: each of the tool's texts through
// text, each piece of the script through script.
std::string Describe(const Finding& finding, const std::function<std::string(const char*)>& text,
                     const std::function<std::string(std::string_view)>& script);

// Whether the run passes the finding's line over as a comment: a command
// word mistyped or followed by the wrong blank.
bool PassesLineOver(const Finding& finding);

// The usage that /? shows.
std::string UsageText();

}  // namespace pns::check
