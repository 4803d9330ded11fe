#include "words/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "words/texts.h"

namespace pns {
namespace {

struct BoxCase {
  std::string message;
  std::string shown;
};

// A full stop follows only a last byte above '.' (0x2E).
const BoxCase kBoxCases[] = {
    {"Exec Error 2", "Exec Error 2."},
    {"Exec Error -5", "Exec Error -5."},
    {"abc", "abc."},
    {"ABC", "ABC."},
    {"a/", "a/."},                          // 0x2F, the first byte above '.'
    {"a:", "a:."},
    {"a~", "a~."},
    {"a\x7F", "a\x7F."},
    {"ﾌｧｲﾙ", "ﾌｧｲﾙ."},                     // half-width katakana bytes
    {"ｽﾄﾘｰﾑへの書き込みｴﾗｰ", "ｽﾄﾘｰﾑへの書き込みｴﾗｰ."},
    {"開けません", "開けません."},
    {"\x95\x5C", "\x95\x5C."},              // a double-byte character ending in 0x5C
    {"a\xFF", "a\xFF."},
    {"", ""},
    {"done.", "done."},
    {"what?", "what?."},                    // 0x3F is above '.', so it gets one too
    {"a ", "a "},
    {"a\t", "a\t"},
    {"a\r\n", "a\r\n"},
    {"a\x01", "a\x01"},
    {"a!", "a!"},
    {"a\"", "a\""},
    {"a)", "a)"},
    {"a,", "a,"},
    {"a-", "a-"},
};

TEST(ErrorBoxText, FullStopRule) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorBoxText(c.message), c.shown);
  }
}

TEST(FormatMessage1, ReplacesTheFirstPlaceholder) {
  const struct {
    const char* format;
    std::string arg;
    std::string text;
  } cases[] = {
      {texts::kFileOpenError, "C:\\a b\\x.pns", "ﾌｧｲﾙ C:\\a b\\x.pns は開けません"},
      {texts::kFileCreateError, "C:\\表.pns", "ﾌｧｲﾙ C:\\表.pns を作成できません"},
      {texts::kSaveChangesPrompt, "Untitled", "Untitled の変更を保存しますか?"},
      {"%s", "", ""},
      {"%s and %s", "a", "a and %s"},
      {"x %s", "%s", "x %s"},               // the argument is not formatted again
      {"no placeholder", "a", "no placeholder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatMessage1(c.format, c.arg), c.text);
  }
}

TEST(SystemCallErrorMessage, NamesTheCallAndTheCode) {
  EXPECT_EQ(SystemCallErrorMessage("CreateWindowEx EDIT", 1407),
            "CreateWindowEx EDIT に失敗しました (ｴﾗｰ 1407)");
  EXPECT_EQ(SystemCallErrorMessage("GetSaveFileName", 0x3002), "GetSaveFileName に失敗しました (ｴﾗｰ 12290)");
  EXPECT_EQ(SystemCallErrorMessage("%d %s", 0), "%d %s に失敗しました (ｴﾗｰ 0)");
}

// The record's stamps and the editor's leftover times, in one form.
TEST(DateTimeWords, PadsEachField) {
  EXPECT_EQ(DateTimeWords(2026, 1, 2, 3, 4, 5), "2026-01-02 03:04:05");
  EXPECT_EQ(DateTimeWords(2026, 12, 31, 23, 59, 59), "2026-12-31 23:59:59");
}

TEST(FormatText, FillsEachPlaceOnce) {
  EXPECT_EQ(FormatText("%1 and %2", {"%2", "b"}), "%2 and b");
  EXPECT_EQ(FormatText("%2%1%3", {"a", "b"}), "ba%3");
  EXPECT_EQ(FormatText("100%", {}), "100%");
}

}  // namespace
}  // namespace pns
