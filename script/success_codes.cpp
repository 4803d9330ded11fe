#include "script/success_codes.h"

#include <algorithm>

#include "script/language.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  const char lower = LowerAsciiUnit(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The bytes up to the next comma, for a message about what stands there.
std::string_view ItemAt(std::string_view text) {
  return TrimmedList(text.substr(0, text.find(',')));
}

struct Code {
  std::uint32_t value = 0;
  CodesError error = CodesError::None;
  std::string_view item;        // TooLarge, Negative: the number as written
  std::uint32_t suggestion = 0;  // Negative
};

// A code at the start of text, which it then stands after.
Code ReadCode(std::string_view& text) {
  Code code;
  if (!text.empty() && text.front() == '-') {
    // A negative exit code as a signed reader prints it: the same 32 bits
    // unsigned are what Windows hands over.
    std::string_view digits = text.substr(1);
    const Code magnitude = ReadCode(digits);
    if (magnitude.error != CodesError::None || magnitude.value > 0x80000000u) {
      code.error = CodesError::NotACode;
      return code;
    }
    code.error = CodesError::Negative;
    code.item = text.substr(0, text.size() - digits.size());
    code.suggestion = static_cast<std::uint32_t>(0u - magnitude.value);
    return code;
  }
  std::uint64_t value = 0;
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && LowerAsciiUnit(text[1]) == 'x') {
    i = 2;
    while (i < text.size() && HexValue(text[i]) >= 0) {
      value = value * 16 + static_cast<std::uint64_t>(HexValue(text[i]));
      ++i;
      // A ninth digit, whatever it is, is beyond what an exit code holds.
      if (i - 2 > 8) value = 0x100000000u;
    }
    if (i == 2) {
      code.error = CodesError::NotACode;
      return code;
    }
  } else {
    while (i < text.size() && IsDigit(text[i])) {
      // Held at 2^32 once past it: a long run of digits cannot wrap round.
      value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[i] - '0'),
                                      0x100000000u);
      ++i;
    }
    if (i == 0) {
      code.error = CodesError::NotACode;
      return code;
    }
  }
  if (value > 0xFFFFFFFFu) {
    code.error = CodesError::TooLarge;
    code.item = text.substr(0, i);
    return code;
  }
  code.value = static_cast<std::uint32_t>(value);
  text.remove_prefix(i);
  return code;
}

CodesParse Failed(CodesError error, std::string_view item, std::uint32_t suggestion = 0) {
  CodesParse parse;
  parse.problem = {error, std::string(item), suggestion};
  return parse;
}

// A code that could not be read: what is wrong, and the item to name (the
// whole item where it is no code at all).
CodesParse Failed(const Code& code, std::string_view itemStart) {
  if (code.error == CodesError::NotACode) return Failed(CodesError::NotACode, ItemAt(itemStart));
  return Failed(code.error, code.item, code.suggestion);
}

}  // namespace

bool SuccessCodeList::Counts(std::optional<std::uint32_t> code) const {
  if (all_) return true;
  if (!code) return false;
  for (const CodeRange& r : ranges_) {
    if (*code >= r.first && *code <= r.last) return true;
  }
  return false;
}

std::string_view TrimmedList(std::string_view list) {
  list = SkipBlanks(list);
  while (!list.empty() && IsBlank(list.back())) list.remove_suffix(1);
  return list;
}

std::string_view SuccessCodesListOf(std::string_view line) {
  const auto space = line.find(' ');
  return space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
}

CodesParse ParseSuccessCodes(std::string_view list) {
  std::string_view rest = TrimmedList(list);
  if (rest.empty()) return Failed(CodesError::NoList, {});
  if (EqualAsciiCaseAside(rest, "all")) return {SuccessCodeList::All(), {}};

  std::vector<CodeRange> ranges;
  const std::string_view whole = rest;
  for (;;) {
    rest = SkipBlanks(rest);
    if (rest.empty() || rest.front() == ',') return Failed(CodesError::EmptyItem, {});
    const std::string_view itemStart = rest;
    if (EqualAsciiCaseAside(ItemAt(rest), "all")) return Failed(CodesError::AllNotAlone, whole);
    const Code first = ReadCode(rest);
    if (first.error != CodesError::None) return Failed(first, itemStart);
    CodeRange range = {first.value, first.value};
    rest = SkipBlanks(rest);
    if (!rest.empty() && rest.front() == '-') {
      rest = SkipBlanks(rest.substr(1));
      const Code last = ReadCode(rest);
      if (last.error != CodesError::None) return Failed(last, itemStart);
      range.last = last.value;
      if (range.last < range.first) {
        return Failed(CodesError::Reversed,
                      TrimmedList(itemStart.substr(0, itemStart.size() - rest.size())));
      }
      rest = SkipBlanks(rest);
    }
    ranges.push_back(range);
    if (rest.empty()) break;
    if (rest.front() != ',') return Failed(CodesError::NotACode, ItemAt(itemStart));
    rest.remove_prefix(1);
  }
  return {SuccessCodeList(std::move(ranges)), {}};
}

std::string CodesProblemText(const CodesProblem& p) {
  switch (p.error) {
    case CodesError::None:
      break;
    case CodesError::NoList:
      return texts::kCodesNoList;
    case CodesError::EmptyItem:
      return texts::kCodesEmptyItem;
    case CodesError::NotACode:
      return FormatText(texts::kCodesNotACode, {p.item});
    case CodesError::Negative:
      return FormatText(texts::kCodesNegative, {p.item, std::to_string(p.suggestion)});
    case CodesError::TooLarge:
      return FormatText(texts::kCodesTooLarge, {p.item});
    case CodesError::Reversed:
      return FormatText(texts::kCodesReversed, {p.item});
    case CodesError::AllNotAlone:
      return texts::kCodesAllNotAlone;
  }
  return std::string();
}

}  // namespace pns
