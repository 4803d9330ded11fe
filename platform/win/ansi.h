// The system's ANSI code page on Win32: the conversions between its bytes
// and UTF-16 that the wide functions and the Unicode command line need.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pns::win {

// UTF-16 to the ANSI code page exactly, without best fit: nothing when a
// character has no form of its own there. text holds no lone surrogate.
std::optional<std::string> AnsiFromUtf16(std::u16string_view text);

// The lead bytes of the ANSI code page (none in UTF-8), asked of the
// system once: the one table of them, which every walk by character uses.
const std::bitset<256>& AnsiLeadBytes();
bool IsAnsiLeadByte(unsigned char b);

// The UTF-16 units that ANSI bytes become, as the system converts them.
std::size_t AnsiUtf16Length(std::string_view text);

// The length of the well-formed ANSI character that begins text, or 0 when
// its first byte begins none (CodePage::CharacterLength). text is not empty.
std::size_t AnsiCharacterLength(std::string_view text);
// Whether bytes are well-formed text in the ANSI code page.
bool IsAnsiText(std::string_view bytes);

// A name for a message only, never one to open: a character the code page
// lacks shows as '?'.
std::string ShownName(std::u16string_view name);

// ANSI text as UTF-16, for the wide functions.
std::wstring ToWide(std::string_view text);

// UTF-16 text as the wide functions take it (a wchar_t is a UTF-16 unit on
// Windows). Ended by a NUL where text is a whole std::u16string or a
// literal.
inline const wchar_t* Wide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

}  // namespace pns::win
