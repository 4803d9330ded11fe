// A stand-in for the ANSI code page in tests. Code page 932 (Shift-JIS, the
// default): its lead bytes, and ASCII and a few characters with their
// bytes; every other character has no form, and other bytes are no text.
// U+00A5 (¥) has none, as Windows maps it only by best fit. Code pages
// 65001 (UTF-8) and 1252 (Western): no lead bytes, and every character of
// theirs converts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "script/code_page.h"
#include "script/decode.h"
#include "unicode_bytes.h"

namespace pns {

class FakeCodePage : public CodePage {
 public:
  explicit FakeCodePage(unsigned number = 932) : number_(number) {}

  // Set when a caller broke the promise of well-formed UTF-16.
  mutable bool sawLoneSurrogate = false;

  bool IsLeadByte(unsigned char b) const override {
    return number_ == 932 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
  }

  std::optional<std::string> FromUtf16(std::u16string_view text) const override {
    if (number_ == 65001) return Utf8Bytes(text);
    if (number_ == 1252) return Latin(text);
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

  bool IsText(std::string_view bytes) const override {
    if (number_ == 65001) return IsUtf8BeyondAscii(bytes) || IsAscii(bytes);
    if (number_ == 1252) return bytes.find_first_of("\x81\x8D\x8F\x90\x9D") == std::string_view::npos;
    return ToUtf16(bytes).find(u'\uFFFD') == std::u16string::npos;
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
  static bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  }

  // Latin-1's characters, less the C1 controls, whose bytes 1252 uses for
  // others (enough for these tests).
  static std::optional<std::string> Latin(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
      if (c >= 0x100 || (c >= 0x80 && c < 0xA0)) return std::nullopt;
      out += static_cast<char>(c);
    }
    return out;
  }

  unsigned number_;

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
