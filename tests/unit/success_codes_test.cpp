#include "script/success_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "words/messages.h"
#include "words/texts.h"

namespace pns {
namespace {

// A list as "all" or "a-b,c-d"; an error as "! kind [item] suggestion".
std::string Show(std::string_view list) {
  const CodesParse parse = ParseSuccessCodes(list);
  if (parse.list) {
    if (parse.list->IsAll()) return "all";
    std::string shown;
    for (const CodeRange& r : parse.list->Ranges()) {
      if (!shown.empty()) shown += ',';
      shown += std::to_string(r.first) + "-" + std::to_string(r.last);
    }
    return shown;
  }
  static const char* const kKinds[] = {"none",     "no list",  "empty item",   "not a code",
                                       "negative", "too large", "reversed", "all not alone"};
  const CodesProblem& p = parse.problem;
  std::string shown = std::string("! ") + kKinds[static_cast<int>(p.error)];
  if (!p.item.empty()) shown += " [" + p.item + "]";
  if (p.error == CodesError::Negative) shown += " " + std::to_string(p.suggestion);
  return shown;
}

TEST(SuccessCodes, ReadsEveryFormOfTheList) {
  const struct {
    const char* list;
    const char* read;
  } cases[] = {
      // Numbers, decimal and hexadecimal, at their bounds.
      {"0", "0-0"},
      {"4294967295", "4294967295-4294967295"},
      {"007", "7-7"},
      {"0x0", "0-0"},
      {"0XfF", "255-255"},
      {"0xC0000005", "3221225477-3221225477"},
      {"0xFFFFFFFF", "4294967295-4294967295"},
      {"0x00000001", "1-1"},
      // Ranges, lists, and the blanks around "," and "-".
      {"0-7", "0-7"},
      {"3-3", "3-3"},
      {"0x10-20", "16-20"},
      {"0 - 7", "0-7"},
      {"0, 3010, 1641", "0-0,3010-3010,1641-1641"},
      {"0,3010,1641", "0-0,3010-3010,1641-1641"},
      {"  0 ,\t1-2 ,  5  ", "0-0,1-2,5-5"},
      {"0-0xFFFFFFFF", "0-4294967295"},
      // all, in any case, alone.
      {"all", "all"},
      {"ALL", "all"},
      {"  All\t", "all"},
      // Malformed.
      {"", "! no list"},
      {"   ", "! no list"},
      {"0,,1", "! empty item"},
      {"0,", "! empty item"},
      {",0", "! empty item"},
      {"0, ,1", "! empty item"},
      {"7-0", "! reversed [7-0]"},
      {"0x10 - 0x0F", "! reversed [0x10 - 0x0F]"},
      {"0-x", "! not a code [0-x]"},
      {"0-", "! not a code [0-]"},
      {"x", "! not a code [x]"},
      {"0x", "! not a code [0x]"},
      {"0xG", "! not a code [0xG]"},
      {"0 7", "! not a code [0 7]"},
      {"0-7 robocopy", "! not a code [0-7 robocopy]"},
      {"1, 2 3", "! not a code [2 3]"},
      {"+1", "! not a code [+1]"},
      {"1.5", "! not a code [1.5]"},
      {"０", "! not a code [０]"},
      {"4294967296", "! too large [4294967296]"},
      {"99999999999999999999999", "! too large [99999999999999999999999]"},
      {"0x100000000", "! too large [0x100000000]"},
      {"0x000000001", "! too large [0x000000001]"},
      {"-1", "! negative [-1] 4294967295"},
      {"0, -1073741819", "! negative [-1073741819] 3221225477"},
      {"0--1", "! negative [-1] 4294967295"},
      {"-x", "! not a code [-x]"},
      {"all, 0", "! all not alone [all, 0]"},
      {"0, all", "! all not alone [0, all]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(Show(c.list), c.read);
  }
}

TEST(SuccessCodes, CountsCodesInItsRangesAndAnUnknownOneOnlyUnderAll) {
  const SuccessCodeList list = *ParseSuccessCodes("0-7, 3010, 0xC0000005").list;
  for (const std::uint32_t in : {0u, 1u, 7u, 3010u, 0xC0000005u}) EXPECT_TRUE(list.Counts(in)) << in;
  for (const std::uint32_t out : {8u, 3009u, 3011u, 1641u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(list.Counts(out)) << out;
  }
  EXPECT_FALSE(list.Counts(std::nullopt));
  EXPECT_TRUE(SuccessCodeList::All().Counts(std::nullopt));
  EXPECT_TRUE(SuccessCodeList::All().Counts(0xFFFFFFFFu));
}

TEST(SuccessCodes, TheListIsWhatFollowsTheLinesFirstSpace) {
  EXPECT_EQ(SuccessCodesListOf("SuccessCodes 0-7"), "0-7");
  EXPECT_EQ(SuccessCodesListOf("SuccessCodes  0 "), " 0 ");
  EXPECT_EQ(SuccessCodesListOf("SuccessCodes"), "");
  EXPECT_EQ(TrimmedList(" \t0, 3010\t "), "0, 3010");
}

// Each problem names what is wrong in its own words; the item and the
// suggestion are put in.
TEST(SuccessCodes, ProblemsInWords) {
  EXPECT_EQ(CodesProblemText(ParseSuccessCodes("").problem), texts::kCodesNoList);
  EXPECT_EQ(CodesProblemText(ParseSuccessCodes("-1").problem),
            "「-1」: 終了コードは負の数では書けません。同じ終了コードを 4294967295 と書いてください。");
  EXPECT_EQ(CodesProblemText(ParseSuccessCodes("7-0").problem),
            "範囲「7-0」は、始めの数が終わりの数より大きくなっています。小さい方を先に書いてください。");
}

}  // namespace
}  // namespace pns
