#include "words/messages.h"

#include <cstdio>

#include "words/texts.h"

namespace pns {

// A full stop is added only after a byte that sorts above '.': digits,
// letters and double-byte characters (whose bytes are all above 0x2E) get
// one; a message already ending in punctuation, a blank or a control byte
// does not.
std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

std::string FormatMessage1(const char* format, const std::string& arg) {
  std::string text(format);
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

void AppendFormat(std::string& out, const char* format,
                  std::initializer_list<std::string_view> args) {
  std::string_view rest(format);
  for (std::size_t at; (at = rest.find('%')) != std::string_view::npos;) {
    out += rest.substr(0, at);
    const std::size_t n = at + 1 < rest.size() ? static_cast<unsigned char>(rest[at + 1]) - '1' : 9;
    if (n < args.size()) {
      out += *(args.begin() + n);
      rest.remove_prefix(at + 2);
    } else {
      out += '%';
      rest.remove_prefix(at + 1);
    }
  }
  out += rest;
}

std::string FormatText(const char* format, std::initializer_list<std::string_view> args) {
  std::string out;
  AppendFormat(out, format, args);
  return out;
}

std::string ExecErrorMessage(std::int32_t code) { return texts::kExecError + std::to_string(code); }

namespace {

// A format with "%s" and "%d": the number goes in first, so that what arg
// holds ("%d" in a path, say) is not formatted again.
std::string FormatMessage2(const char* format, const std::string& arg, unsigned long long number) {
  std::string withNumber = format;
  const auto at = withNumber.find("%d");
  if (at != std::string::npos) withNumber.replace(at, 2, std::to_string(number));
  return FormatMessage1(withNumber.c_str(), arg);
}

}  // namespace

std::string UnusableCharacterMessage(const std::string& path, std::size_t line) {
  return FormatMessage2(texts::kUnusableCharacterError, path, line);
}

std::string SystemCallErrorMessage(const std::string& call, unsigned long code) {
  return FormatMessage2(texts::kSystemCallError, call, code);
}

std::string DateTimeWords(int year, int month, int day, int hour, int minute, int second) {
  char shown[48];
  std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return shown;
}

}  // namespace pns
