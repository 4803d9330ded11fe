// The forming of the messages the tool shows: the error box's rule, and
// each message that takes values. The texts themselves are in texts.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pns {

// The text an error box shows for an error's message.
std::string ErrorBoxText(const std::string& message);

// Replaces the first "%s" of a message format with arg.
std::string FormatMessage1(const char* format, const std::string& arg);

// The format with %1 to %9 replaced by args, in one pass: an argument that
// holds "%2" stays as it is. The texts of the check use it; the tool's
// older texts keep their "%s" and "%d".
std::string FormatText(const char* format, std::initializer_list<std::string_view> args);
void AppendFormat(std::string& out, const char* format,
                  std::initializer_list<std::string_view> args);

// A "RunWait" program that could not be started: "Exec Error " and the
// system's code.
std::string ExecErrorMessage(std::int32_t code);

// A line that holds a character the code page lacks.
std::string UnusableCharacterMessage(const std::string& path, std::size_t line);

// A date and time as the tool shows and records them: 2026-12-13 09:05:00.
std::string DateTimeWords(int year, int month, int day, int hour, int minute, int second);

// A system call that failed: the call (and what it was for) and the
// system's error code. Windows the system would not make say so too.
std::string SystemCallErrorMessage(const std::string& call, unsigned long code);

}  // namespace pns
