#include "script/win/code_page.h"

#include "platform/win/ansi.h"

namespace pns::win {

bool Win32AnsiCodePage::IsLeadByte(unsigned char b) const { return IsAnsiLeadByte(b); }

std::optional<std::string> Win32AnsiCodePage::FromUtf16(std::u16string_view text) const {
  return AnsiFromUtf16(text);
}

std::size_t Win32AnsiCodePage::Utf16Length(std::string_view bytes) const {
  return AnsiUtf16Length(bytes);
}

std::size_t Win32AnsiCodePage::CharacterLength(std::string_view text) const {
  return AnsiCharacterLength(text);
}

}  // namespace pns::win
