// A stand-in for the ANSI code page (Shift-JIS) in tests: ASCII and a few
// characters, with their code page 932 bytes; every other character has no
// form. U+00A5 (¥) has none, as Windows maps it only by best fit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/script_text.h"

namespace pns {

class FakeCodePage : public AnsiCodePage {
 public:
  // Set when a caller broke the promise of well-formed UTF-16.
  mutable bool sawLoneSurrogate = false;

  std::optional<std::string> FromUtf16(std::u16string_view text) const override {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c >= 0xD800 && c <= 0xDFFF) {
        // Pairs have no form here either; a lone one must never arrive.
        const bool paired = c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                            text[i + 1] <= 0xDFFF;
        if (!paired) sawLoneSurrogate = true;
        return std::nullopt;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      const char* bytes = BytesOf(c);
      if (!bytes) return std::nullopt;
      out += bytes;
    }
    return out;
  }

  // The inverse, for text that FromUtf16 gave.
  static std::u16string ToUtf16(std::string_view ansi) {
    std::u16string out;
    size_t i = 0;
    while (i < ansi.size()) {
      if (static_cast<unsigned char>(ansi[i]) < 0x80) {
        out += static_cast<char16_t>(ansi[i++]);
        continue;
      }
      bool found = false;
      for (const Entry& e : kEntries) {
        const std::string_view bytes(e.bytes);
        if (ansi.substr(i, bytes.size()) == bytes) {
          out += e.unit;
          i += bytes.size();
          found = true;
          break;
        }
      }
      if (!found) return out + u'\uFFFD';
    }
    return out;
  }

 private:
  struct Entry {
    char16_t unit;
    const char* bytes;
  };
  static constexpr Entry kEntries[] = {
      {u'\u3042', "\x82\xA0"},  // hiragana a
      {u'\u8868', "\x95\x5C"},  // "table": trail byte 0x5C
      {u'\u30BD', "\x83\x5C"},  // katakana so: trail byte 0x5C
      {u'\u65E5', "\x93\xFA"},  // "day"
      {u'\uFF71', "\xB1"},      // half-width katakana a
  };

  static const char* BytesOf(char16_t c) {
    for (const Entry& e : kEntries) {
      if (e.unit == c) return e.bytes;
    }
    return nullptr;
  }
};

}  // namespace pns
