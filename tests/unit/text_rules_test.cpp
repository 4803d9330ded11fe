#include "editor/text_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_code_page.h"
#include "script/lines.h"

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
    // 0x95 0x5C is 表, 0x83 0x5C is ソ. A CR or LF after a lead byte (no
    // valid Shift-JIS has one) ends the line, as in the run.
    {"trail byte 0x5C", "表\n", "表\r\n"},
    {"CR LF after a lead byte", "a\x81\r\nb", "a\x81\r\nb"},
    {"lone CR after a lead byte", "\x81\rb", "\x81\r\nb"},
    {"LF after a lead byte", "\xE0\nx\n", "\xE0\r\nx\r\n"},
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

// The editor's line numbers are the run's (and so /check's and the
// record's), whatever bytes come before a line end.
TEST(NormaliseLineEnds, KeepsTheRunsLines) {
  for (const NormaliseCase& c : kNormaliseCases) {
    SCOPED_TRACE(c.name);
    const std::string text = NormaliseLineEnds(c.file);
    EXPECT_EQ(ReadLineViews(text), ReadLineViews(c.file));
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

// The caption cuts at a backslash or a colon; a path as a script writes it
// is cut at a slash too.
TEST(CaptionFor, NamesTheFileWithoutItsFolder) {
  const struct {
    std::string path;
    std::string name;
    std::string nameAlsoAtSlash;
  } cases[] = {
      {"C:\\Scripts\\night.pns", "night.pns", "night.pns"},
      {"C:night.pns", "night.pns", "night.pns"},
      {"night.pns", "night.pns", "night.pns"},
      {"\\\\server\\share\\a b.pns", "a b.pns", "a b.pns"},
      {"C:\\Scripts\\", "", ""},
      {"C:\\a/b.pns", "a/b.pns", "b.pns"},
      {"C:/Tools/", "/Tools/", ""},
      // 0x5C trail bytes are not folders: 表 is 0x95 0x5C, ソ is 0x83 0x5C.
      {"C:\\表.pns", "表.pns", "表.pns"},
      {"C:\\表\\ソフト.pns", "ソフト.pns", "ソフト.pns"},
      {"C:/表/ソ", "/表/ソ", "ソ"},
      {"表", "表", "表"},
      {"C:\\\x81", "\x81", "\x81"},  // a lead byte as the last byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path, FakeCodePage()), c.name);
    EXPECT_EQ(FileNamePartAlsoAtSlash(c.path, FakeCodePage()), c.nameAlsoAtSlash);
    EXPECT_EQ(CaptionFor(c.path, FakeCodePage()), c.name + " - ポロネクスクリプト･エディター");
  }
}

// The byte rules follow the code page the text is in: a byte that begins a
// character in Shift-JIS is a whole character, or part of one, elsewhere.
TEST(TextRules, FollowTheCodePage) {
  const struct {
    unsigned codePage;
    std::string file;
    std::string text;  // what the editor shows
    std::string path;
    std::string name;  // the caption's file name
  } cases[] = {
      // 表 (95 5C) and ソ (83 5C) hold a backslash's byte; 0x81 0x0D is no
      // character, and the CR ends the line.
      {932, "\x95\x5C\n\x81\r\n", "\x95\x5C\r\n\x81\r\n", "C:\\\x95\x5C\\\x83\x5C.pns",
       "\x83\x5C.pns"},
      // あ (E3 81 82): read as Shift-JIS, 0x82 would take the backslash.
      {65001, "\xE3\x81\x82\r\n", "\xE3\x81\x82\r\n", "C:\\\xE3\x81\x82\\x.pns", "x.pns"},
      {65001, "\xE8\xA1\xA8\n", "\xE8\xA1\xA8\r\n", "C:\\\xE8\xA1\xA8\\\xE3\x82\xBD.pns",
       "\xE3\x82\xBD.pns"},
      // 0xE9 (an e with an acute accent) is a letter of its own.
      {1252, "caf\xE9\r\n", "caf\xE9\r\n", "C:\\caf\xE9\\x.pns", "x.pns"},
      {1252, "\x81\n\x9F\r", "\x81\r\n\x9F\r\n", "C:\\\x81\\\x9F.pns", "\x9F.pns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code page " << c.codePage << ": " << c.path);
    const FakeCodePage codePage(c.codePage);
    EXPECT_EQ(NormaliseLineEnds(c.file), c.text);
    EXPECT_EQ(FileNamePart(c.path, codePage), c.name);
  }
}

}  // namespace
}  // namespace pns
