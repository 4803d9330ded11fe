#include "editor/text_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace pns {
namespace {

using namespace std::string_literals;

struct NormaliseCase {
  const char* name;
  std::string file;
  std::string text;
};

const NormaliseCase kNormaliseCases[] = {
    {"empty", "", ""},
    {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
    {"lone CR", "a\rb\r", "a\r\nb\r\n"},
    {"lone LF", "a\nb\n", "a\r\nb\r\n"},
    {"LF CR is two ends", "a\n\rb", "a\r\n\r\nb"},
    {"CR CR LF is two ends", "a\r\r\nb", "a\r\n\r\nb"},
    {"only CR LF", "\r\n", "\r\n"},
    {"no line end", "abc", "abc"},
    {"first NUL ends the text", "a\r\nb\0c\nd"s, "a\r\nb"},
    {"NUL first", "\0a"s, ""},
    // 0x95 0x5C is 表, 0x83 0x5C is ソ: the trail byte is never a line end,
    // nor is a CR or LF that follows a lead byte.
    {"trail byte 0x5C", "表\n", "表\r\n"},
    {"CR after a lead byte", "\x81\r\n", "\x81\r\r\n"},
    {"LF after a lead byte", "\xE0\nx\n", "\xE0\nx\r\n"},
    {"half-width katakana is one byte", "\xB1\n", "\xB1\r\n"},
    {"lead byte as the last byte", "ab\x81", "ab\x81"},
    {"lead byte before the NUL", "a\x81\0\n"s, "a\x81"},
    {"Japanese lines", "実行\nRun x\r", "実行\r\nRun x\r\n"},
    {"0x1A and 0x80 kept", "\x1A\x80\xA0\xFD\xFF\n", "\x1A\x80\xA0\xFD\xFF\r\n"},
};

TEST(NormaliseLineEnds, MakesCrLf) {
  for (const NormaliseCase& c : kNormaliseCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormaliseLineEnds(c.file), c.text);
  }
}

TEST(AppendedLine, AddsOneLineAtTheEnd) {
  const struct {
    const char* name;
    std::string text;
    std::string added;
  } cases[] = {
      {"empty text", "", "WindowsReboot\r\n"},
      {"ends in CR LF", "Run a\r\n", "WindowsReboot\r\n"},
      {"no final line end", "Run a", "\r\nWindowsReboot"},
      {"ends in a lone CR", "Run a\r", "WindowsReboot\r\n"},
      {"ends in a lone LF", "Run a\n", "WindowsReboot\r\n"},
      {"ends in a blank", "Run a ", "\r\nWindowsReboot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AppendedLine(c.text, "WindowsReboot"), c.added);
  }
}

TEST(CaptionFor, NamesTheFileWithoutItsFolder) {
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"C:\\Scripts\\night.pns", "night.pns"},
      {"C:night.pns", "night.pns"},
      {"night.pns", "night.pns"},
      {"\\\\server\\share\\a b.pns", "a b.pns"},
      {"C:\\Scripts\\", ""},
      {"C:\\a/b.pns", "a/b.pns"},  // only the backslash and the colon count
      // 0x5C trail bytes are not folders: 表 is 0x95 0x5C, ソ is 0x83 0x5C.
      {"C:\\表.pns", "表.pns"},
      {"C:\\表\\ソフト.pns", "ソフト.pns"},
      {"表", "表"},
      {"C:\\\x81", "\x81"},          // a lead byte as the last byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.name);
    EXPECT_EQ(CaptionFor(c.path), c.name + " - ポロネクスクリプト･エディター");
  }
}

}  // namespace
}  // namespace pns
