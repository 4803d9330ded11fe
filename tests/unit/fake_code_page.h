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

  // Code page 932's characters are all one unit each; 1252's too.
  std::size_t Utf16Length(std::string_view bytes) const override {
    if (number_ != 65001) {
      std::size_t units = 0;
      for (std::size_t i = 0; i < bytes.size(); ++units) {
        i += IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
      }
      return units;
    }
    std::size_t units = 0;
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if ((b & 0xC0) != 0x80) ++units;  // a sequence begins
      if (b >= 0xF0) ++units;           // beyond the BMP: a pair
    }
    return units;
  }

  // 932: single bytes but 0x80, 0xA0 and 0xFD-0xFF; a lead byte with a
  // trail byte of 0x40-0x7E or 0x80-0xFC. 65001: a sequence of the right
  // shape (enough here). 1252: every byte.
  std::size_t CharacterLength(std::string_view text) const override {
    const auto b = static_cast<unsigned char>(text[0]);
    if (number_ == 1252) return 1;
    if (number_ == 65001) {
      const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
      if (length == 0 || length > text.size()) return 0;
      for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
      }
      return length;
    }
    if (IsLeadByte(b)) {
      if (text.size() < 2) return 0;
      const auto t = static_cast<unsigned char>(text[1]);
      return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC) ? 2 : 0;
    }
    return b == 0x80 || b == 0xA0 || b >= 0xFD ? 0 : 1;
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
