#include "script/start.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/fake_code_page.h"

namespace pns {
namespace {

// The limits, at their edges, counted in characters (UTF-16 units), not
// bytes: two-byte characters fit as many as single ones.
TEST(StartLimits, CountedInCharactersAtTheEdge) {
  const FakeCodePage shiftJis;
  const std::string a = "\x82\xA0";  // hiragana a: two bytes, one unit
  struct Case {
    std::string text;
    bool commandLineTooLong;
    bool pathTooLong;
  };
  auto repeat = [](const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  const Case cases[] = {
      {"", false, false},
      {std::string(259, 'x'), false, false},
      {std::string(260, 'x'), false, true},
      {repeat(a, 259), false, false},
      {repeat(a, 260), false, true},
      {std::string(32766, 'x'), false, true},
      {std::string(32767, 'x'), true, true},
      {repeat(a, 32766), false, true},
      {repeat(a, 32767), true, true},
      {std::string(32000, 'x') + repeat(a, 766), false, true},
      {std::string(32000, 'x') + repeat(a, 767), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(CommandLineTooLong(c.text, shiftJis), c.commandLineTooLong);
    EXPECT_EQ(ProgramPathTooLong(c.text, shiftJis), c.pathTooLong);
  }
  // In UTF-8, a character beyond the BMP is four bytes and two units; a
  // kana three bytes and one unit, so 32,766 of them (98,298 bytes) fit.
  const FakeCodePage utf8(65001);
  const std::string kana = "\xE3\x81\x82";
  const struct {
    std::string text;
    bool tooLong;
  } utf8Cases[] = {
      {repeat("\xF0\x9F\x98\x80", 16383), false},
      {repeat("\xF0\x9F\x98\x80", 16384), true},
      {repeat(kana, 21845), false},  // 65,535 bytes
      {repeat(kana, 32766), false},
      {repeat(kana, 32767), true},
      {std::string(32765, 'x') + kana, false},
      {std::string(32766, 'x') + kana, true},
  };
  for (const auto& c : utf8Cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(CommandLineTooLong(c.text, utf8), c.tooLong);
  }
}

// The word of a RunWait's parameters that the program takes for its own
// name, as a C runtime splits its command line.
TEST(StartLimits, TheParameterAProgramLoses) {
  const struct {
    const char* path;
    const char* params;
    const char* lost;
  } cases[] = {
      {"C:\\x.exe", "", ""},
      {"C:\\x.exe", " /all", ""},
      {"C:\\x.exe", "\t/all", ""},
      {"C:\\x.exe", "/all", "/all"},
      {"C:\\x.exe", "/all /q", "/all"},
      {"C:\\x.exe", "\"a b\" c", "\"a b\""},
      {"C:\\x.exe", "\"a b\"c d", "\"a b\"c"},
      {"C:\\x.exe", "\"open", "\"open"},
      // A batch file's line begins with its own path.
      {"C:\\x.bat", "/all", ""},
      {"C:\\x.CMD", "/all", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + c.params);
    EXPECT_EQ(LostParameter(c.path, c.params), c.lost);
  }
}

}  // namespace
}  // namespace pns
