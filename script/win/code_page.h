// The code page the tool's byte rules and conversions follow on Windows:
// the system's ANSI code page.
#pragma once

#include "script/code_page.h"

namespace pns::win {

class Win32AnsiCodePage : public CodePage {
 public:
  bool IsLeadByte(unsigned char b) const override;
  std::optional<std::string> FromUtf16(std::u16string_view text) const override;
  std::size_t Utf16Length(std::string_view bytes) const override;
  std::size_t CharacterLength(std::string_view text) const override;
};

}  // namespace pns::win
