// One script line: command word, lowering, the command it holds, its
// argument, and the split of a "runwait" argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/language.h"
#include "script/success_codes.h"

namespace {

// An independent spelling of the command table: case-blind on ASCII only.
pns::Command ReferenceCommand(std::string_view word) {
  static const struct {
    std::string_view keyword;
    pns::Command command;
  } kTable[] = {
      {"RUN", pns::Command::Run},
      {"RUNWAIT", pns::Command::RunWait},
      {"WINDOWSREBOOT", pns::Command::WindowsReboot},
      {"WINDOWSSHUTDOWN", pns::Command::WindowsShutdown},
      {"WINDOWSSUSPEND", pns::Command::WindowsSuspend},
      {"SUCCESSCODES", pns::Command::SuccessCodes},
  };
  for (const auto& k : kTable) {
    if (word.size() != k.keyword.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i) {
      const char upper = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
      same = upper == k.keyword[i];
    }
    if (same) return k.command;
  }
  return pns::Command::None;
}

// The case-aside comparison takes a word for its ASCII-lowered form, and
// for nothing that differs from it in any other bit.
void CheckCaseAside(std::string_view word) {
  std::string lowered(word);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  FUZZ_CHECK(pns::EqualAsciiCaseAside(word, lowered));
  FUZZ_CHECK(pns::EqualAsciiCaseAside(lowered, word));
  for (size_t i = 0; i < word.size() && i < 64; ++i) {
    std::string other = lowered;
    other[i] = static_cast<char>(other[i] ^ 0x01);
    FUZZ_CHECK(!pns::EqualAsciiCaseAside(word, other));
  }
}

// Putting the removed quotes back where they stood gives the argument.
void CheckRunWaitSplit(std::string_view argument) {
  const pns::RunWaitTarget target = pns::SplitRunWait(argument);
  FUZZ_CHECK(target.path.find('"') == std::string::npos);

  const size_t open = argument.find('"');
  if (open == std::string_view::npos) {
    FUZZ_CHECK(target.path.empty() && target.params == argument);
    return;
  }
  if (argument.find('"', open + 1) == std::string_view::npos) {
    // No closing quote: no path, and the rest without its one quote.
    std::string restored = target.params;
    FUZZ_CHECK(target.path.empty() && restored.size() >= open);
    restored.insert(open, 1, '"');
    FUZZ_CHECK(restored == argument);
    return;
  }
  FUZZ_CHECK(target.path.size() >= open);
  std::string restored = target.path;
  restored.insert(open, 1, '"');
  restored += '"';
  restored += target.params;
  FUZZ_CHECK(restored == argument);
}

// A SuccessCodes list: read whole or refused with a reason; a range read
// holds its own ends, and nothing but "all" takes an unknown code.
void CheckSuccessCodes(std::string_view list) {
  const pns::CodesParse parse = pns::ParseSuccessCodes(list);
  FUZZ_CHECK(parse.list.has_value() == (parse.problem.error == pns::CodesError::None));
  if (!parse.list) return;
  FUZZ_CHECK(parse.list->Counts(std::nullopt) == parse.list->IsAll());
  FUZZ_CHECK(parse.list->IsAll() || !parse.list->Ranges().empty());
  for (const pns::CodeRange& r : parse.list->Ranges()) {
    FUZZ_CHECK(r.first <= r.last);
    FUZZ_CHECK(parse.list->Counts(r.first) && parse.list->Counts(r.last));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const std::string_view word = pns::CommandWord(line);
  const std::string_view argument = pns::Argument(line);
  FUZZ_CHECK(word.data() == line.data());
  FUZZ_CHECK(word.find(' ') == std::string_view::npos);
  if (word.size() == line.size()) {
    FUZZ_CHECK(argument == line);
  } else {
    // The word, one space and the argument are the line.
    FUZZ_CHECK(line[word.size()] == ' ');
    FUZZ_CHECK(argument == line.substr(word.size() + 1));
  }

  CheckCaseAside(word);
  CheckCaseAside(line);
  FUZZ_CHECK(pns::ParseCommand(line) == ReferenceCommand(word));

  CheckRunWaitSplit(argument);
  CheckRunWaitSplit(line);
  CheckSuccessCodes(pns::SuccessCodesListOf(line));
  CheckSuccessCodes(line);
  return 0;
}
