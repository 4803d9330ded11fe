// The script's characters as the check reads them: where each begins in
// its code page, the blanks and words of a line, and what a program's name
// is made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/code_page.h"
#include "script/language.h"

namespace pns::check {

bool IsAsciiLetter(char c);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool AllAsciiLetters(std::string_view word);

// The script's characters as its code page has them: where each begins (a
// trail byte may equal a backslash or a quote), and the full-width space
// and letters that an input method left on types instead of ASCII ones.
class Characters {
 public:
  explicit Characters(const CodePage& codePage);

  bool IsLead(char c) const { return codePage_.IsLeadByte(static_cast<unsigned char>(c)); }

  std::size_t Length(std::string_view text, std::size_t at) const {
    return CharacterStep(text, at, codePage_);
  }

  // The length of the blank that begins text (a space, a tab or a
  // full-width space), or 0.
  std::size_t BlankAt(std::string_view text) const;
  bool IsFullWidthSpace(std::string_view text) const;
  std::string_view SkipBlanks(std::string_view text) const;
  bool IsBlank(std::string_view text) const { return SkipBlanks(text).empty(); }

  // The word that begins text: up to a blank, a quote or the end.
  std::string_view WordAt(std::string_view text) const;

  // The keyword a word spells in letters of which at least one is
  // full-width (ＲｕｎＷａｉｔ, ＲｕｎWait).
  const CommandKeyword* FullWidthKeyword(std::string_view word) const;

  // Where the file's name begins, after its folder.
  std::size_t NameStart(std::string_view path) const;

  // Whether the last character is a backslash or a slash: a trail byte may
  // equal a backslash ("C:\ツール表" ends in one byte 0x5C, and no folder mark).
  bool EndsWithSlash(std::string_view path) const;

  // The characters of a batch file's parameters that the command prompt
  // reads, each once, in order, parted by spaces: & | < > ^ outside quotes,
  // and % anywhere (it expands variables inside quotes too). Walked by
  // character: '|' and '^' may be trail bytes.
  std::string CommandPromptCharacters(std::string_view params) const;

  bool HasFolder(std::string_view name) const;

  // Whether the file's name has an extension: CreateProcess adds ".exe"
  // to one that has none.
  bool HasExtension(std::string_view name) const;

  // Whether the rest of a line names a program as a Run line would: a
  // quoted path, or a first word with a folder in it or a program's
  // extension. A comment that happens to begin with a word like "Runs" does
  // neither.
  bool NamesAProgram(std::string_view argument) const;

 private:
  const CodePage& codePage_;
  std::string fullWidthSpace_;
  std::vector<std::pair<std::string, char>> letters_;  // bytes, and the ASCII letter
};

}  // namespace pns::check
