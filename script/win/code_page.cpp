#include "script/win/code_page.h"

#include "platform/win/ansi.h"

namespace pns::win {

Win32AnsiCodePage::Win32AnsiCodePage() : lead_(&AnsiLeadBytes()) {}

std::optional<std::string> Win32AnsiCodePage::FromUtf16(std::u16string_view text) const {
  return AnsiFromUtf16(text);
}

std::size_t Win32AnsiCodePage::Utf16Length(std::string_view bytes) const {
  return AnsiUtf16Length(bytes);
}

std::size_t Win32AnsiCodePage::CharacterLength(std::string_view text) const {
  return AnsiCharacterLength(text);
}
bool Win32AnsiCodePage::IsText(std::string_view bytes) const { return IsAnsiText(bytes); }

}  // namespace pns::win
