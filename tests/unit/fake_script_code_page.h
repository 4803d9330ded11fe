// A script's code page for the check, in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tests/unit/fake_code_page.h"

namespace pns::check {

// The fake code page, with Shift-JIS's full-width space and letters.
class FakeScriptCodePage : public FakeCodePage {
 public:
  std::optional<std::string> FromUtf16(std::u16string_view text) const override {
    if (text.size() == 1 && text[0] == u'\u3000') return "\x81\x40";
    if (text.size() == 1 && text[0] >= u'\uFF21' && text[0] <= u'\uFF3A') {
      return std::string{'\x82', static_cast<char>(0x60 + (text[0] - u'\uFF21'))};
    }
    if (text.size() == 1 && text[0] >= u'\uFF41' && text[0] <= u'\uFF5A') {
      return std::string{'\x82', static_cast<char>(0x81 + (text[0] - u'\uFF41'))};
    }
    return FakeCodePage::FromUtf16(text);
  }
};

}  // namespace pns::check
