#include "script/code_page.h"

namespace pns {

namespace {

std::string_view NameAfterLast(std::string_view path, const CodePage& codePage, std::string_view marks) {
  std::size_t start = 0;
  ForEachCharacter(path, codePage, [&](std::size_t at, std::size_t length) {
    if (length == 1 && marks.find(path[at]) != std::string_view::npos) start = at + 1;
  });
  return path.substr(start);
}

}  // namespace

std::string_view FileNamePart(std::string_view path, const CodePage& codePage) {
  return NameAfterLast(path, codePage, "\\:");
}

std::string_view FileNamePartAlsoAtSlash(std::string_view path, const CodePage& codePage) {
  return NameAfterLast(path, codePage, "\\/:");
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
  ForEachCharacter(filter, codePage, [&](std::size_t at, std::size_t length) {
    if (length == 1 && filter[at] == '|') {
      pairs += '\0';
    } else {
      pairs.append(filter, at, length);
    }
  });
  pairs += '\0';
  pairs += '\0';
  return pairs;
}

}  // namespace pns
