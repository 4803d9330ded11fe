// The check of a script (/check) over any bytes, with a stand-in code page
// and file system. Properties:
// - the commands it lists are exactly the lines the run would carry out
//   (the same reader and parser), in order, each with its argument;
// - findings come in line order, each at a line of the script (or, for a
//   character the code page lacks, the line where the run stops);
// - in the report, the lines that begin with a number and 「行目: 」 are the
//   findings, one each, whatever the script holds; every line ends in CR LF;
//   every character of the report is well-formed in the code page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/analysis.h"
#include "check/report.h"
#include "fuzz_check.h"
#include "script/read.h"
#include "script/language.h"
#include "script/success_codes.h"
#include "tests/unit/fake_code_page.h"
#include "words/texts.h"

namespace {

class FuzzCodePage : public pns::FakeCodePage {
 public:
  std::optional<std::string> FromUtf16(std::u16string_view text) const override {
    if (text == u"\u3000") return "\x81\x40";
    if (text.size() == 1 && text[0] >= u'\uFF21' && text[0] <= u'\uFF3A') {
      return std::string{'\x82', static_cast<char>(0x60 + (text[0] - u'\uFF21'))};
    }
    return pns::FakeCodePage::FromUtf16(text);
  }
};

// Every kind of answer, chosen by the path.
class FuzzFiles : public pns::check::FileProbe {
 public:
  pns::check::FileKind Look(const std::string& path) override {
    return static_cast<pns::check::FileKind>(path.size() % 4);
  }
  std::vector<std::string> SearchFolders() override { return {"C:\\a", "C:\\b\\"}; }
  bool IsNetworkDrive(char letter) override { return letter == 'N'; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const FuzzCodePage codePage;
  FuzzFiles files;
  const pns::check::Analysis analysis = pns::check::AnalyzeScript(input, codePage, files);

  // The run's reading of the same bytes.
  const std::string text = pns::ReadScript(input, codePage).text;
  const std::vector<std::string_view> lines = pns::ReadLineViews(text);
  FUZZ_CHECK(analysis.lineCount == lines.size());
  size_t step = 0;
  size_t rule = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const pns::Command command = pns::ParseCommand(lines[i]);
    if (command == pns::Command::None) continue;
    // A SuccessCodes line is a rule, not a step: listed when the run's
    // reader takes its list, a finding when it does not.
    if (command == pns::Command::SuccessCodes) {
      if (pns::ParseSuccessCodes(pns::SuccessCodesListOf(lines[i])).list) {
        FUZZ_CHECK(rule < analysis.rules.size() && analysis.rules[rule].line == i + 1);
        ++rule;
      } else {
        FUZZ_CHECK(std::any_of(analysis.findings.begin(), analysis.findings.end(), [&](const auto& f) {
          return f.line == i + 1 && f.problem == pns::check::Problem::SuccessCodesMalformed;
        }));
      }
      continue;
    }
    FUZZ_CHECK(step < analysis.steps.size());
    FUZZ_CHECK(analysis.steps[step].line == i + 1);
    FUZZ_CHECK(analysis.steps[step].command == command);
    FUZZ_CHECK(analysis.ArgumentOf(analysis.steps[step]) == pns::Argument(lines[i]));
    ++step;
  }
  FUZZ_CHECK(step == analysis.steps.size());
  FUZZ_CHECK(rule == analysis.rules.size());

  size_t previous = 1;
  for (const pns::check::Finding& f : analysis.findings) {
    FUZZ_CHECK(f.line >= previous);
    FUZZ_CHECK(f.line <= lines.size() + 1);
    previous = f.line;
  }

  const std::string report = pns::check::Report(analysis, "C:\\night.pns", codePage);
  const std::string_view suffix = pns::texts::kCheckLineSuffix;
  size_t numbered = 0;
  size_t start = 0;
  for (size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string_view line = std::string_view(report).substr(start, end - start);
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits != 0 && line.substr(digits, suffix.size()) == suffix) ++numbered;
  }
  FUZZ_CHECK(start == report.size());
  FUZZ_CHECK(numbered == analysis.findings.size());
  // Text in its encoding, whatever the script's bytes: every character
  // well-formed in the code page.
  for (size_t at = 0; at < report.size();) {
    const size_t length = codePage.CharacterLength(std::string_view(report).substr(at));
    FUZZ_CHECK(length != 0);
    at += length;
  }
  return 0;
}
