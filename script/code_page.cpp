#include "script/code_page.h"

namespace pns {

std::string_view FileNamePart(std::string_view path, const CodePage& codePage) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\' || path[i] == ':') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

std::size_t AppendWellFormed(std::string& out, std::string_view text, const CodePage& codePage,
                             std::string_view replacement) {
  std::size_t replaced = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII is a character in every code page the tool runs on: runs of it
    // are copied without asking.
    std::size_t ascii = i;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    out.append(text, i, ascii - i);
    i = ascii;
    if (i == text.size()) break;
    const std::size_t length = codePage.CharacterLength(text.substr(i));
    if (length == 0) {
      out += replacement;
      ++replaced;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return replaced;
}

std::string DialogFilter(std::string_view filter, const CodePage& codePage) {
  if (filter.empty()) return std::string();
  std::string pairs;
  for (size_t i = 0; i < filter.size(); ++i) {
    const char c = filter[i];
    if (codePage.IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < filter.size()) {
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
