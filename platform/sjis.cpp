#include "platform/sjis.h"

namespace pns {

bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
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
