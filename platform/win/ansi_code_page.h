// The system's ANSI code page, reached from UTF-16 without best fit.
#pragma once

#include <string>
#include <string_view>

#include "platform/script_text.h"

namespace pns::win {

class Win32AnsiCodePage : public AnsiCodePage {
 public:
  std::optional<std::string> FromUtf16(std::u16string_view text) const override;
};

// A name for a message only, never one to open: a character the code page
// lacks shows as '?'.
std::string ShownName(std::u16string_view name);

// ANSI text as UTF-16, for the wide functions.
std::wstring ToWide(std::string_view text);

}  // namespace pns::win
