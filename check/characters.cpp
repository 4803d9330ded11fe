#include "check/characters.h"

#include <algorithm>
#include <array>

namespace pns::check {
namespace {

bool IsFolderMark(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualAsciiCaseAside(text.substr(0, prefix.size()), prefix);
}

bool AllAsciiLetters(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), IsAsciiLetter);
}

Characters::Characters(const CodePage& codePage) : codePage_(codePage) {
  if (auto space = codePage.FromUtf16(u"\u3000")) fullWidthSpace_ = std::move(*space);
  for (char16_t i = 0; i < 26; ++i) {
    const char16_t pair[] = {static_cast<char16_t>(u'\uFF21' + i),
                             static_cast<char16_t>(u'\uFF41' + i)};
    for (const char16_t c : pair) {
      if (auto bytes = codePage.FromUtf16(std::u16string_view(&c, 1))) {
        letters_.push_back({std::move(*bytes), static_cast<char>('a' + i)});
      }
    }
  }
}

std::size_t Characters::BlankAt(std::string_view text) const {
  if (text.empty()) return 0;
  if (text[0] == ' ' || text[0] == '\t') return 1;
  if (IsFullWidthSpace(text)) return fullWidthSpace_.size();
  return 0;
}

bool Characters::IsFullWidthSpace(std::string_view text) const {
  return !fullWidthSpace_.empty() && text.substr(0, fullWidthSpace_.size()) == fullWidthSpace_;
}

std::string_view Characters::SkipBlanks(std::string_view text) const {
  while (const std::size_t blank = BlankAt(text)) text.remove_prefix(blank);
  return text;
}

std::string_view Characters::WordAt(std::string_view text) const {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '"') break;
    if (!fullWidthSpace_.empty() && c == fullWidthSpace_[0] && IsFullWidthSpace(text.substr(i))) {
      break;
    }
    i += Length(text, i);
  }
  return text.substr(0, i);
}

const CommandKeyword* Characters::FullWidthKeyword(std::string_view word) const {
  std::array<char, 16> folded;
  std::size_t length = 0;
  bool wide = false;
  for (std::size_t i = 0; i < word.size(); ++length) {
    if (length == folded.size()) return nullptr;
    if (IsAsciiLetter(word[i])) {
      folded[length] = word[i++];
      continue;
    }
    const std::string_view character = word.substr(i, Length(word, i));
    const auto letter = std::find_if(letters_.begin(), letters_.end(),
                                     [&](const auto& l) { return l.first == character; });
    if (letter == letters_.end()) return nullptr;
    folded[length] = letter->second;
    wide = true;
    i += character.size();
  }
  if (!wide) return nullptr;
  const std::string_view ascii(folded.data(), length);
  for (const CommandKeyword& k : kCommandKeywords) {
    if (EqualAsciiCaseAside(ascii, k.spelling)) return &k;
  }
  return nullptr;
}

std::size_t Characters::NameStart(std::string_view path) const {
  return path.size() - FileNamePartAlsoAtSlash(path, codePage_).size();
}

bool Characters::EndsWithSlash(std::string_view path) const {
  std::size_t last = path.size();
  for (std::size_t i = 0; i < path.size(); i += Length(path, i)) last = i;
  return last < path.size() && (path[last] == '\\' || path[last] == '/');
}

std::string Characters::CommandPromptCharacters(std::string_view params) const {
  std::string found;
  bool quoted = false;
  for (std::size_t i = 0; i < params.size(); i += Length(params, i)) {
    const char c = params[i];
    if (Length(params, i) != 1) continue;
    if (c == '"') quoted = !quoted;
    const bool read =
        c == '%' || (!quoted && (c == '&' || c == '|' || c == '<' || c == '>' || c == '^'));
    if (!read || found.find(c) != std::string::npos) continue;
    if (!found.empty()) found += ' ';
    found += c;
  }
  return found;
}

bool Characters::HasFolder(std::string_view name) const {
  for (std::size_t i = 0; i < name.size(); i += Length(name, i)) {
    if (IsFolderMark(name[i])) return true;
  }
  return false;
}

bool Characters::HasExtension(std::string_view name) const {
  return name.substr(NameStart(name)).find('.') != std::string_view::npos;
}

bool Characters::NamesAProgram(std::string_view argument) const {
  argument = SkipBlanks(argument);
  if (argument.empty()) return false;
  if (argument[0] == '"') return true;
  const std::string_view first = WordAt(argument);
  if (HasFolder(first)) return true;
  for (const std::string_view extension : {".exe", ".bat", ".cmd", ".com"}) {
    if (first.size() > extension.size() && EndsWithAsciiCaseAside(first, extension)) return true;
  }
  return false;
}

}  // namespace pns::check
