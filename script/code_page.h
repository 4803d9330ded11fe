// The system's ANSI code page, as the tool's byte rules and conversions
// need it. Scripts, paths and the editor's text are bytes in that code page
// (Shift-JIS on a Japanese system): a trail byte may equal a backslash, a
// colon or a bar, so text is walked by characters, never by bytes, and the
// one code page decides both where characters begin and how Unicode text
// becomes bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pns {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // True for a byte that begins a two-byte character. Never true in UTF-8
  // or in a single-byte code page, whose characters need no pairing.
  virtual bool IsLeadByte(unsigned char b) const = 0;
  // Converts UTF-16 exactly: nothing when a character has no form of its
  // own here. A look-alike is never taken, as one can change what a path
  // names (U+00A5 would become a backslash). text holds no lone surrogate.
  virtual std::optional<std::string> FromUtf16(std::u16string_view text) const = 0;
  // The UTF-16 units that the bytes become, as the system counts them when
  // it converts a command line or a path (what its limits are measured in).
  virtual std::size_t Utf16Length(std::string_view bytes) const = 0;
  // The length of the character that begins text (1 or 2 bytes), or 0 when
  // its first byte begins none here: a byte the code page leaves unassigned,
  // a lead byte without a trail byte it takes. text is not empty.
  virtual std::size_t CharacterLength(std::string_view text) const = 0;
  // Whether bytes are well-formed text here: every byte belongs to a
  // character the code page has. How a script saved as UTF-8 without a
  // signature is told from one in the code page.
  virtual bool IsText(std::string_view bytes) const = 0;
};

// The bytes of the character that begins at text[at]: 2 for a lead byte
// with a byte after it, else 1. Every walk through a path or a line steps
// by it. at < text.size().
inline std::size_t CharacterStep(std::string_view text, std::size_t at, const CodePage& codePage) {
  return codePage.IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Calls visit(at, length) for each character of text, in order.
template <class Visit>
void ForEachCharacter(std::string_view text, const CodePage& codePage, Visit&& visit) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterStep(text, at, codePage);
    visit(at, length);
    at += length;
  }
}

// The file's name without its folder, in the two ways a path is cut.
// FileNamePart: after the last backslash or colon, as the system names a
// file it hands over (a dialog's choice, a full path); a slash stays part
// of the name. FileNamePartAlsoAtSlash: after the last backslash, slash
// or colon, for a path as a script writes it, where the system also takes
// a slash for a backslash.
std::string_view FileNamePart(std::string_view path, const CodePage& codePage);
std::string_view FileNamePartAlsoAtSlash(std::string_view path, const CodePage& codePage);

// text with each byte that begins no character of the code page replaced
// by `replacement`, appended to out; returns how many were replaced.
std::size_t AppendWellFormed(std::string& out, std::string_view text, const CodePage& codePage,
                             std::string_view replacement);

// A filter written as "label|pattern|..." in the form the file dialogs
// take: each part ended by a NUL, the list by a second one. A trail byte
// equal to '|' (as in Shift-JIS "ポ") is not a bar.
std::string DialogFilter(std::string_view filter, const CodePage& codePage);

}  // namespace pns
