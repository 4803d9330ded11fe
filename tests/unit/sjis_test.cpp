#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace pns {
namespace {

using namespace std::string_literals;

TEST(IsLeadByte, CodePage932Boundaries) {
  const struct {
    unsigned char byte;
    bool lead;
  } cases[] = {
      {0x00, false}, {0x5C, false}, {0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
      {0xA5, false}, {0xDF, false}, {0xE0, true},  {0xFC, true}, {0xFD, false}, {0xFF, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLeadByte(c.byte), c.lead) << int{c.byte};
  }
}

TEST(DialogFilter, BarsSeparateOnlyWhereTheyAreCharacters) {
  const struct {
    const char* name;
    std::string filter;
    std::string pairs;
  } cases[] = {
      {"empty", "", ""},
      {"one entry", "Scripts(*.pns)|*.pns", "Scripts(*.pns)\0*.pns\0\0"s},
      // ポ is 0x83 0x7C: its trail byte is the bar's byte.
      {"trail byte 0x7C", "ポ|*.pns", "ポ\0*.pns\0\0"s},
      {"two entries", "a|*.a|b|*.b", "a\0*.a\0b\0*.b\0\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DialogFilter(c.filter), c.pairs);
  }
}

}  // namespace
}  // namespace pns
