#include "script/win/code_page.h"

#include "platform/win/ansi.h"

namespace pns::win {

bool Win32AnsiCodePage::IsLeadByte(unsigned char b) const { return IsAnsiLeadByte(b); }

std::optional<std::string> Win32AnsiCodePage::FromUtf16(std::u16string_view text) const {
  return AnsiFromUtf16(text);
}

}  // namespace pns::win
