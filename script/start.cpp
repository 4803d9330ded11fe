#include "script/start.h"

#include "script/language.h"

namespace pns {

bool IsBatchFile(std::string_view path) {
  // A "." is never a trail byte, so the last one starts the extension.
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = path.substr(dot);
  return EqualAsciiCaseAside(extension, ".bat") || EqualAsciiCaseAside(extension, ".cmd");
}

std::string StartCommandLine(const std::string& path, const std::string& params) {
  if (!IsBatchFile(path)) return params;
  return "\"" + path + "\"" + params;
}

bool CommandLineTooLong(std::string_view line, const CodePage& codePage) {
  // A byte is at most one unit in every code page; no bound holds the other
  // way for all of them (in UTF-8 three bytes may be one unit), so a longer
  // line is counted.
  if (line.size() <= kLongestCommandLine) return false;
  return codePage.Utf16Length(line) > kLongestCommandLine;
}

bool ProgramPathTooLong(std::string_view path, const CodePage& codePage) {
  if (path.size() <= kLongestProgramPath) return false;
  return codePage.Utf16Length(path) > kLongestProgramPath;
}

std::string_view LostParameter(std::string_view path, std::string_view params) {
  if (params.empty() || IsBatchFile(path)) return {};
  // The runtime's first word: up to a blank outside quotes.
  bool quoted = false;
  std::size_t end = 0;
  for (; end < params.size(); ++end) {
    const char c = params[end];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) break;
  }
  return params.substr(0, end);
}

}  // namespace pns
