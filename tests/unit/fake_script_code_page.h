// A script's code page for the check, in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/analysis.h"
#include "tests/unit/fake_code_page.h"

namespace pns::check {

// The fake code page, with Shift-JIS's full-width space and letters, and
// its text: what it has a character for.
class FakeScriptCodePage : public ScriptCodePage {
 public:
  bool IsLeadByte(unsigned char b) const override { return codePage_.IsLeadByte(b); }
  std::optional<std::string> FromUtf16(std::u16string_view text) const override {
    if (text.size() == 1 && text[0] == u'\u3000') return "\x81\x40";
    if (text.size() == 1 && text[0] >= u'\uFF21' && text[0] <= u'\uFF3A') {
      return std::string{'\x82', static_cast<char>(0x60 + (text[0] - u'\uFF21'))};
    }
    if (text.size() == 1 && text[0] >= u'\uFF41' && text[0] <= u'\uFF5A') {
      return std::string{'\x82', static_cast<char>(0x81 + (text[0] - u'\uFF41'))};
    }
    return codePage_.FromUtf16(text);
  }
  bool IsText(std::string_view bytes) const override {
    return FakeCodePage::ToUtf16(bytes).find(u'\uFFFD') == std::u16string::npos;
  }

 private:
  FakeCodePage codePage_;
};

}  // namespace pns::check
