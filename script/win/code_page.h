// The code page the tool's byte rules and conversions follow on Windows:
// the system's ANSI code page.
#pragma once

#include <bitset>

#include "script/code_page.h"

namespace pns::win {

class Win32AnsiCodePage : public CodePage {
 public:
  Win32AnsiCodePage();
  bool IsLeadByte(unsigned char b) const override { return (*lead_)[b]; }
  std::optional<std::string> FromUtf16(std::u16string_view text) const override;
  std::size_t Utf16Length(std::string_view bytes) const override;
  std::size_t CharacterLength(std::string_view text) const override;
  bool IsText(std::string_view bytes) const override;

 private:
  // platform/win's table, asked of the system once: the byte rules ask
  // for every character of a script or a path.
  const std::bitset<256>* lead_;
};

}  // namespace pns::win
