#include "check/report.h"

#include <algorithm>
#include <cstdint>

#include "script/success_codes.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns::check {
namespace {

constexpr char kLineEnd[] = "\r\n";

// The script's text as the report shows it: each byte that begins no
// character of the code page (a UTF-8 script read as the run reads it, a
// stray lead byte, binary) replaced by a mark, so that the report is
// always text in its encoding; counted for the summary.
class Shown {
 public:
  explicit Shown(const CodePage& codePage) : codePage_(codePage) {}

  std::string operator()(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    replaced_ += AppendWellFormed(out, text, codePage_, texts::kCheckReplacement);
    return out;
  }

  std::size_t Replaced() const { return replaced_; }

 private:
  const CodePage& codePage_;
  std::size_t replaced_ = 0;
};

// What the problem means for the run: the line is passed over, the run
// stops there, or nothing starts.
const char* Consequence(const Finding& f) {
  // A rule that a slip makes a comment leaves the exit codes unchecked.
  if (f.command == Command::SuccessCodes && f.problem != Problem::SuccessCodesMalformed) {
    return texts::kCheckRuleSkipped;
  }
  switch (f.problem) {
    case Problem::TabAfterCommand:
    case Problem::FullWidthSpaceAfterCommand:
    case Problem::QuoteAfterCommand:
    case Problem::IndentedCommand:
    case Problem::FullWidthCommand:
    case Problem::MisspeltCommand:
      return texts::kCheckLineSkipped;
    case Problem::SpaceInCommand:
      return f.command == Command::RunWait ? texts::kCheckNothingStarts : texts::kCheckLineSkipped;
    case Problem::RunWaitUnquoted:
    case Problem::RunWaitUnclosed:
    case Problem::RunWaitEmptyPath:
    case Problem::RunWaitTextBeforePath:
      return texts::kCheckRunStops;
    case Problem::RunEmpty:
      return texts::kCheckNothingStarts;
    case Problem::ProgramMissing:
    case Problem::ProgramIsFolder:
      return f.command == Command::RunWait ? texts::kCheckRunStops : texts::kCheckNothingStarts;
    case Problem::NotProgram:
      return f.command == Command::RunWait ? texts::kCheckNotProgramStops
                                           : texts::kCheckNothingStarts;
    case Problem::CommandLineTooLong:
    case Problem::ProgramPathTooLong:
      return f.command == Command::RunWait ? texts::kCheckNameTooLongStops
                                           : texts::kCheckNothingStarts;
    case Problem::VariableInPath:
      return f.command == Command::RunWait ? texts::kCheckRunStops : texts::kCheckNothingStarts;
    case Problem::ParameterLost:
    case Problem::BatchSpecialCharacters:
    case Problem::NetworkDrive:
    case Problem::RelativeProgram:
    case Problem::RunNotFound:
    case Problem::AfterShutdown:
    case Problem::Utf8WithoutSignature:
    case Problem::UnusableCharacter:
    case Problem::RobocopyCodesMissing:
      break;
    case Problem::SuccessCodesMalformed:
      return texts::kCheckNothingRuns;
  }
  return "";
}

// The problem in words, formed piece by piece: the tool's texts through
// text, the script's bytes through script (the report keeps both as they
// are; the record converts each from its own code page).
template <typename Text, typename Script>
std::string DescribeIn(const Finding& f, Text text, Script script) {
  const std::string word = script(f.word);
  const std::string_view command = KeywordOf(f.command);
  switch (f.problem) {
    case Problem::TabAfterCommand:
      return FormatText(text(texts::kCheckTabAfterCommand).c_str(), {word});
    case Problem::FullWidthSpaceAfterCommand:
      return FormatText(text(texts::kCheckFullWidthSpaceAfterCommand).c_str(), {word});
    case Problem::QuoteAfterCommand:
      return FormatText(text(texts::kCheckQuoteAfterCommand).c_str(), {word});
    case Problem::IndentedCommand:
      return FormatText(text(texts::kCheckIndentedCommand).c_str(), {word});
    case Problem::FullWidthCommand:
      return FormatText(text(texts::kCheckFullWidthCommand).c_str(), {word, command});
    case Problem::MisspeltCommand:
      return FormatText(text(texts::kCheckMisspeltCommand).c_str(), {word, command});
    case Problem::SpaceInCommand:
      return FormatText(text(texts::kCheckSpaceInCommand).c_str(), {word, command});
    case Problem::RunWaitUnquoted:
      return text(texts::kCheckRunWaitUnquoted);
    case Problem::RunWaitUnclosed:
      return text(texts::kCheckRunWaitUnclosed);
    case Problem::RunWaitEmptyPath:
      return text(texts::kCheckRunWaitEmptyPath);
    case Problem::RunWaitTextBeforePath:
      return text(texts::kCheckRunWaitTextBeforePath);
    case Problem::RunEmpty:
      return text(texts::kCheckRunEmpty);
    case Problem::ProgramMissing:
      return FormatText(text(texts::kCheckProgramMissing).c_str(), {word});
    case Problem::ProgramIsFolder:
      return FormatText(text(texts::kCheckProgramIsFolder).c_str(), {word});
    case Problem::NotProgram:
      return FormatText(text(texts::kCheckNotProgram).c_str(), {word});
    case Problem::RelativeProgram:
      return FormatText(text(texts::kCheckRelativeProgram).c_str(), {word});
    case Problem::RunNotFound:
      return FormatText(text(texts::kCheckRunNotFound).c_str(), {word});
    case Problem::AfterShutdown:
      return FormatText(text(texts::kCheckAfterShutdown).c_str(), {std::to_string(f.otherLine), command});
    case Problem::Utf8WithoutSignature:
      return text(texts::kCheckUtf8WithoutSignature);
    case Problem::UnusableCharacter:
      return text(texts::kCheckUnusableCharacter);
    case Problem::CommandLineTooLong:
      return FormatText(text(texts::kCheckCommandLineTooLong).c_str(), {std::to_string(f.length)});
    case Problem::ProgramPathTooLong:
      return FormatText(text(texts::kCheckProgramPathTooLong).c_str(), {word, std::to_string(f.length)});
    case Problem::ParameterLost:
      return FormatText(text(texts::kCheckParameterLost).c_str(), {word});
    case Problem::VariableInPath:
      return FormatText(text(texts::kCheckVariableInPath).c_str(), {word});
    case Problem::BatchSpecialCharacters:
      return FormatText(text(texts::kCheckBatchSpecialCharacters).c_str(), {word});
    case Problem::NetworkDrive:
      return FormatText(text(texts::kCheckNetworkDrive).c_str(),
                        {word, std::string_view(word).substr(0, std::min<std::size_t>(2, word.size()))});
    case Problem::SuccessCodesMalformed: {
      // What is wrong, in the words the run's error uses; the item it names
      // is the script's, the rest the tool's.
      CodesProblem problem = ParseSuccessCodes(f.word).problem;
      const std::string item = script(problem.item);
      problem.item = "%1";
      const std::string said = text(CodesProblemText(problem).c_str());
      return FormatText(text(texts::kCheckCodesMalformed).c_str(), {FormatText(said.c_str(), {item})});
    }
    case Problem::RobocopyCodesMissing:
      return FormatText(text(texts::kCheckRobocopyCodes).c_str(), {std::to_string(f.otherLine), word});
  }
  return std::string();
}

}  // namespace

std::string Describe(const Finding& finding, const CodePage& codePage) {
  Shown shown(codePage);
  return DescribeIn(
      finding, [](const char* text) { return std::string(text); },
      [&shown](std::string_view bytes) { return shown(bytes); });
}

std::string Describe(const Finding& finding, const std::function<std::string(const char*)>& text,
                     const std::function<std::string(std::string_view)>& script) {
  return DescribeIn(finding, text, script);
}

bool PassesLineOver(const Finding& f) {
  return Consequence(f) == texts::kCheckLineSkipped || Consequence(f) == texts::kCheckRuleSkipped;
}

namespace {

// width: the digits of the last step's line number, to which each is
// right-aligned.
void AppendStep(std::string& out, const Analysis& analysis, const Step& step, std::size_t width,
                Shown& shown) {
  const std::string number = std::to_string(step.line);
  out.append(2 + (width > number.size() ? width - number.size() : 0), ' ');
  out += number;
  out += ": ";
  switch (step.command) {
    case Command::RunWait: {
      // Cut as the run cuts it, also where the run would fail.
      const RunWaitTarget target = SplitRunWait(analysis.ArgumentOf(step));
      // A path that the run would not find, shown as what it is.
      AppendFormat(out, texts::kCheckStepRunWait,
                   {target.path.empty() ? std::string(texts::kCheckStepNoPath) : shown(target.path)});
      if (!target.params.empty()) {
        AppendFormat(out, texts::kCheckStepParameters, {shown(target.params)});
      }
      break;
    }
    case Command::Run:
      AppendFormat(out, texts::kCheckStepRun, {shown(analysis.ArgumentOf(step))});
      break;
    case Command::WindowsReboot:
      out += texts::kCheckStepReboot;
      break;
    case Command::WindowsShutdown:
      out += texts::kCheckStepShutdown;
      break;
    case Command::WindowsSuspend:
      out += texts::kCheckStepSuspend;
      break;
    case Command::None:
    case Command::SuccessCodes:
      break;
  }
  out += kLineEnd;
}

// A SuccessCodes line among the steps, where it takes effect; not counted
// as one.
void AppendRule(std::string& out, const Rule& rule, std::size_t width, Shown& shown) {
  const std::string number = std::to_string(rule.line);
  out.append(2 + (width > number.size() ? width - number.size() : 0), ' ');
  out += number;
  out += ": ";
  if (rule.all) {
    out += texts::kCheckStepRuleAll;
  } else {
    AppendFormat(out, texts::kCheckStepRule, {shown(rule.list)});
  }
  out += kLineEnd;
}

void AppendOmitted(std::string& out, std::size_t shown, std::size_t all) {
  if (shown == all) return;
  out += "  ";
  out += FormatText(texts::kCheckOmitted, {std::to_string(all - shown)});
  out += kLineEnd;
}

}  // namespace

std::string Summary(const Analysis& analysis) {
  const std::string steps = std::to_string(analysis.steps.size());
  if (analysis.findings.empty()) return FormatText(texts::kCheckSummaryClean, {steps});
  return FormatText(texts::kCheckSummaryProblems,
                    {std::to_string(analysis.findings.size()), steps});
}

std::string Report(const Analysis& analysis, const std::string& scriptPath,
                   const CodePage& codePage, std::size_t limit) {
  Shown shown(codePage);
  const std::size_t problems =
      limit == 0 ? analysis.findings.size() : std::min(limit, analysis.findings.size());
  const std::size_t steps =
      limit == 0 ? analysis.steps.size() : std::min(limit, analysis.steps.size());
  std::string out;
  // A step's line is its argument and about 40 bytes of words around it.
  out.reserve(256 + problems * 200 + steps * 40 + analysis.text.size());
  out += FormatText(texts::kCheckHeading, {shown(scriptPath)});
  out += kLineEnd;
  out += kLineEnd;

  if (problems != 0) {
    for (std::size_t i = 0; i < problems; ++i) {
      const Finding& f = analysis.findings[i];
      out += std::to_string(f.line);
      out += texts::kCheckLineSuffix;
      out += DescribeIn(
          f, [](const char* text) { return std::string(text); },
          [&shown](std::string_view bytes) { return shown(bytes); });
      out += Consequence(f);
      out += kLineEnd;
    }
    AppendOmitted(out, problems, analysis.findings.size());
    out += kLineEnd;
  }

  if (analysis.steps.empty() && analysis.rules.empty()) {
    out += texts::kCheckNoSteps;
    out += kLineEnd;
  } else {
    out += texts::kCheckStepsHeading;
    out += kLineEnd;
    std::size_t width = steps == 0 ? 0 : std::to_string(analysis.steps[steps - 1].line).size();
    // The rules up to the last step shown, each before the steps it governs.
    const std::size_t lastShown = steps == analysis.steps.size() ? SIZE_MAX : analysis.steps[steps - 1].line;
    auto rule = analysis.rules.begin();
    for (auto r = rule; r != analysis.rules.end() && r->line < lastShown; ++r) {
      width = std::max(width, std::to_string(r->line).size());
    }
    for (std::size_t i = 0; i < steps; ++i) {
      for (; rule != analysis.rules.end() && rule->line < analysis.steps[i].line; ++rule) {
        AppendRule(out, *rule, width, shown);
      }
      AppendStep(out, analysis, analysis.steps[i], width, shown);
    }
    for (; rule != analysis.rules.end() && rule->line < lastShown; ++rule) {
      AppendRule(out, *rule, width, shown);
    }
    AppendOmitted(out, steps, analysis.steps.size());
  }
  out += kLineEnd;
  out += Summary(analysis);
  out += kLineEnd;
  if (shown.Replaced() != 0) {
    out += FormatText(texts::kCheckReplacedBytes, {std::to_string(shown.Replaced())});
    out += kLineEnd;
  }
  out += texts::kCheckLooksAsYou;
  out += kLineEnd;
  return out;
}

std::string NoScriptReport(const std::string& scriptPath) {
  return FormatText(texts::kCheckNoScript, {scriptPath}) + kLineEnd;
}

std::string ScriptNameUnusableReport(const std::string& shownPath) {
  return FormatText(texts::kCheckScriptNameUnusable, {shownPath}) + kLineEnd;
}

std::string UnreadableReport(const std::string& message) {
  return ErrorBoxText(message) + kLineEnd;
}

std::string UsageText() { return texts::kUsage; }

}  // namespace pns::check
