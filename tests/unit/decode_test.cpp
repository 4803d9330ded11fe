#include "script/decode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "script/read.h"
#include "tests/unit/fake_code_page.h"
#include "tests/unit/unicode_bytes.h"

namespace pns {
namespace {

using namespace std::string_literals;

// The text as each editor saves it, with its signature.
std::string Utf8(std::u16string_view text) { return "\xEF\xBB\xBF" + Utf8Bytes(text); }

std::string Utf16(std::u16string_view text, bool bigEndian) {
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16Bytes(text, bigEndian);
}

const struct Encoding {
  const char* name;
  std::string (*encode)(std::u16string_view);
} kEncodings[] = {
    {"UTF-8", Utf8},
    {"UTF-16 LE", [](std::u16string_view t) { return Utf16(t, false); }},
    {"UTF-16 BE", [](std::u16string_view t) { return Utf16(t, true); }},
};

constexpr char16_t kHigh = 0xD800;
constexpr char16_t kLow = 0xDC00;

// The same text under each signature: the code page text that the same
// script saved in Shift-JIS holds, up to the first line that cannot be.
TEST(ScriptText, EverySignatureGivesTheCodePageText) {
  const struct {
    const char* name;
    std::u16string text;
    std::string expected;
    size_t badLine;
  } cases[] = {
      {"empty", u"", "", 0},
      {"Japanese, trail bytes 0x5C, half-width katakana",
       u"RunWait \"C:\\\u8868\\\u30BD.exe\" \uFF71\u3042\r\nRun \u65E5", "RunWait \"C:\\表\\ソ.exe\" ｱあ\r\nRun 日", 0},
      {"line ends as they stand", u"a\n\rb\r\r\nc\r\n", "a\n\rb\r\r\nc\r\n", 0},
      {"a NUL ends the text", u"a\r\nb\0c\r\n\u00A5"s, "a\r\nb", 0},
      {"a NUL first", u"\0Run a"s, "", 0},
      {"a character the code page lacks, first line", u"Run C:\\a\u00A5b.pns\r\nRun b", "", 1},
      {"a character the code page lacks, fifth line",
       u"a\n\rb\r\r\nRun C:\\a\u00A5b.pns\r\nRun d", "a\n\rb\r\r\n", 5},
      {"a pair the code page lacks", u"a\r\n\U0001F600\r\nb", "a\r\n", 2},
      {"a lone high surrogate", u"a\r\nb"s + kHigh + u"c\r\nd", "a\r\n", 2},
      {"a lone low surrogate", u"a\r\n"s + kLow + u"\r\nd", "a\r\n", 2},
      {"a high surrogate before a line end", u"a"s + kHigh + u"\r\nb", "", 1},
      {"a high surrogate last", u"a\r\n"s + kHigh, "a\r\n", 2},
  };
  for (const Encoding& e : kEncodings) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ": " + c.name);
      const FakeCodePage codePage;
      const std::optional<DecodedText> decoded = DecodeScriptText(e.encode(c.text), codePage);
      ASSERT_TRUE(decoded.has_value());
      EXPECT_EQ(decoded->text, c.expected);
      EXPECT_EQ(decoded->badLine, c.badLine);
      EXPECT_FALSE(codePage.sawLoneSurrogate);
    }
  }
}

// Bytes as they stand on disk: no signature, a broken UTF-8 sequence, an
// odd byte count in UTF-16.
TEST(ScriptText, BytesThatEncodeNothingMakeTheirLineUnusable) {
  const struct {
    const char* name;
    std::string bytes;
    std::optional<std::string> expected;  // nothing: no signature
    size_t badLine;
  } cases[] = {
      {"no signature", "Run a\r\n", std::nullopt, 0},
      {"empty file", "", std::nullopt, 0},
      {"UTF-8 without a signature stays Shift-JIS", "Run \xE8\xA1\xA8", std::nullopt, 0},
      {"half-width katakana", "Run \xB1\xB2\xB3", std::nullopt, 0},
      {"part of a signature", "\xEF\xBB" "a", std::nullopt, 0},
      {"a lone FF", "\xFF", std::nullopt, 0},
      {"signature alone, UTF-8", "\xEF\xBB\xBF", "", 0},
      {"signature alone, UTF-16 LE", "\xFF\xFE", "", 0},
      {"signature alone, UTF-16 BE", "\xFE\xFF", "", 0},
      {"a UTF-32 LE signature reads as UTF-16 LE and a NUL", "\xFF\xFE\0\0a\0\0\0"s, "", 0},
      {"truncated UTF-8 before a line end", "\xEF\xBB\xBF" "a\r\nb\xE3\x81\r\nc", "a\r\n", 2},
      {"truncated UTF-8 last", "\xEF\xBB\xBF" "a\r\nb\xE8\xA1", "a\r\n", 2},
      {"a stray continuation byte", "\xEF\xBB\xBF" "\x80" "a", "", 1},
      {"an overlong slash", "\xEF\xBB\xBF" "Run C:\\a\xC0\xAF" "b.exe", "", 1},
      {"an overlong NUL does not end the text", "\xEF\xBB\xBF" "a\r\nb\xC0\x80", "a\r\n", 2},
      {"an overlong three-byte form", "\xEF\xBB\xBF" "a\r\n\xE0\x80\xAF", "a\r\n", 2},
      {"an encoded surrogate", "\xEF\xBB\xBF" "\xED\xA0\x80\xED\xB0\x80", "", 1},
      {"past U+10FFFF", "\xEF\xBB\xBF" "\xF4\x90\x80\x80", "", 1},
      {"bytes no UTF-8 uses", "\xEF\xBB\xBF" "a\n\xFE\xFF\xF5\xC1", "a\n", 2},
      {"odd byte count, UTF-16 LE", "\xFF\xFE" "a\0\r\0\n\0b"s, "a\r\n", 2},
      {"odd byte count, UTF-16 BE", "\xFE\xFF" "\0a\0\r\0\n\0"s, "a\r\n", 2},
      {"an odd byte after a NUL is not read", "\xFF\xFE" "a\0\0\0x"s, "a", 0},
      {"a 0x0D byte inside a unit is no line end", "\xFF\xFE" "a\0\x0D\x30"s, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeCodePage codePage;
    const std::optional<DecodedText> decoded = DecodeScriptText(c.bytes, codePage);
    ASSERT_EQ(decoded.has_value(), c.expected.has_value());
    if (!decoded) continue;
    EXPECT_EQ(decoded->text, *c.expected);
    EXPECT_EQ(decoded->badLine, c.badLine);
    EXPECT_FALSE(codePage.sawLoneSurrogate);
  }
}

// The one reader of the run, the check and the editor: the text with its
// encoding, where it cannot go on, and a file that was saved as UTF-8
// without a signature (which is read in the code page all the same).
TEST(ReadScript, TextEncodingUnusableLineAndUtf8WithoutSignature) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
    ScriptEncoding encoding;
    size_t unusableLine;
    bool looksLikeUtf8;
  } cases[] = {
      {"Shift-JIS", "Run \x82\xA0\r\nRun \x95\x5C", "Run \x82\xA0\r\nRun \x95\x5C",
       ScriptEncoding::CodePage, 0, false},
      {"ASCII", "Run a\r\n", "Run a\r\n", ScriptEncoding::CodePage, 0, false},
      {"empty", "", "", ScriptEncoding::CodePage, 0, false},
      {"UTF-8 without a signature", "REM\r\nRun \xE3\x81\x82", "REM\r\nRun \xE3\x81\x82",
       ScriptEncoding::CodePage, 0, true},
      {"a NUL ends the text, and what follows it is not looked at", "Run a\0\xE3\x81\x82"s,
       "Run a", ScriptEncoding::CodePage, 0, false},
      {"broken UTF-8 is no UTF-8", "Run \xE3\x81", "Run \xE3\x81", ScriptEncoding::CodePage, 0,
       false},
      {"UTF-8", "\xEF\xBB\xBFRun \xE3\x81\x82", "Run \x82\xA0", ScriptEncoding::Utf8, 0, false},
      {"UTF-16 LE", "\xFF\xFE" "a\0"s, "a", ScriptEncoding::Utf16Le, 0, false},
      {"UTF-16 BE", "\xFE\xFF" "\0a"s, "a", ScriptEncoding::Utf16Be, 0, false},
      {"a character the code page lacks", "\xEF\xBB\xBF" "a\r\n\xC2\xA5\r\nb", "a\r\n",
       ScriptEncoding::Utf8, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptText read = ReadScript(c.bytes, FakeCodePage());
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.encoding, c.encoding);
    EXPECT_EQ(read.unusableLine, c.unusableLine);
    EXPECT_EQ(read.looksLikeUtf8, c.looksLikeUtf8);
  }
}

}  // namespace
}  // namespace pns
