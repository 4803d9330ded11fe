#include "editor/text_rules.h"

#include "platform/texts.h"

namespace pns {

bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string NormaliseLineEnds(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);

  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < bytes.size()) {
      // The byte after a lead byte belongs to its character, whatever it
      // is, so it is copied without being looked at.
      text += c;
      text += bytes[++i];
    } else if (c == '\r') {
      text += "\r\n";
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  return text;
}

std::string AppendedLine(std::string_view text, std::string_view line) {
  if (text.empty() || text.back() == '\n' || text.back() == '\r') {
    return std::string(line) + "\r\n";
  }
  return "\r\n" + std::string(line);
}

std::string_view FileNamePart(std::string_view path) {
  // Walk by characters: a trail byte may be 0x5C, the backslash's byte.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\' || path[i] == ':') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

std::string CaptionFor(std::string_view path) {
  return std::string(FileNamePart(path)) + texts::kCaptionSuffix;
}

}  // namespace pns

namespace pns {

std::string DialogFilter(std::string_view filter) {
  if (filter.empty()) return std::string();
  std::string pairs;
  for (size_t i = 0; i < filter.size(); ++i) {
    const char c = filter[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < filter.size()) {
      pairs += c;
      pairs += filter[++i];
    } else {
      pairs += c == '|' ? '\0' : c;
    }
  }
  pairs += '\0';
  pairs += '\0';
  return pairs;
}

}  // namespace pns
