// The list of a SuccessCodes line: which exit codes of a RunWait program
// count as success from that line on. The run and the check read it here,
// so that both call the same lines malformed.
//
//   list  := blanks ( "all" | item ( blanks "," blanks item )* ) blanks
//   item  := code | code blanks "-" blanks code        (a range, first <= last)
//   code  := decimal 0..4294967295 | "0x" 1..8 hex digits  (x in either case)
//   blanks: ASCII spaces and tabs. "all" in any case, and alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pns {

struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

class SuccessCodeList {
 public:
  // Every code counts (SuccessCodes all): the run is as it is without a rule.
  static SuccessCodeList All() { return SuccessCodeList(true, {}); }
  explicit SuccessCodeList(std::vector<CodeRange> ranges) : SuccessCodeList(false, std::move(ranges)) {}

  bool IsAll() const { return all_; }
  const std::vector<CodeRange>& Ranges() const { return ranges_; }
  // Whether an exit code counts as success; one that could not be read
  // (nullopt) counts only under "all".
  bool Counts(std::optional<std::uint32_t> code) const;

 private:
  SuccessCodeList(bool all, std::vector<CodeRange> ranges) : all_(all), ranges_(std::move(ranges)) {}
  bool all_;
  std::vector<CodeRange> ranges_;
};

enum class CodesError {
  None,
  NoList,         // nothing after the word
  EmptyItem,      // "0,,1", "0,", ",0"
  NotACode,       // item: what stands where a code should ("x", "0x", "7 8")
  Negative,       // item: "-1"; suggestion: the same bits unsigned (4294967295)
  TooLarge,       // item: above 4294967295, or over 8 hex digits
  Reversed,       // item: the range as written ("7-0")
  AllNotAlone,    // "all" with other items
};

struct CodesProblem {
  CodesError error = CodesError::None;
  std::string item;
  std::uint32_t suggestion = 0;
};

struct CodesParse {
  std::optional<SuccessCodeList> list;  // set when well formed
  CodesProblem problem;                 // error None when well formed
};

// The list after a SuccessCodes line's word (the argument, as the line's
// first space leaves it).
CodesParse ParseSuccessCodes(std::string_view list);

// The list part of a SuccessCodes line: after its first space, empty when
// it has none ("SuccessCodes" alone).
std::string_view SuccessCodesListOf(std::string_view line);

// The list as written, without the blanks around it: how the record, the
// event log and the check show the rule.
std::string_view TrimmedList(std::string_view list);

// What is wrong with a list, in words (code page 932): one sentence.
std::string CodesProblemText(const CodesProblem& problem);

}  // namespace pns
