#include "check/win/report.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "check/report.h"
#include "check/win/analysis.h"
#include "platform/win/code_page_notice.h"
#include "platform/win/files.h"
#include "platform/win/text_window.h"
#include "platform/win/unattended.h"
#include "script/win/code_page.h"
#include "words/texts.h"

namespace pns::win {
namespace {

// A window shows this many problem lines and step lines at most: an edit
// control with millions of lines takes minutes to fill.
constexpr std::size_t kWindowLines = 2000;

// The standard output the tool was given: a file, a pipe, or a character
// device ("> NUL", a console), each meant to take the report; nullptr
// without one (a double click, a task), where only a window can show it.
HANDLE GivenOutput() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD type = GetFileType(output);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR ? output
                                                                                      : nullptr;
}

}  // namespace

void Deliver(HINSTANCE instance, const Delivery& d) {
  if (const HANDLE output = GivenOutput()) {
    // A reader that went away (more, ended early) loses the rest; the exit
    // code still tells.
    WriteAll(output, d.text(0));
    return;
  }
  if (!WindowStationIsVisible()) {
    if (d.event.empty()) return;
    if (d.error) {
      ReportErrorEvent(d.eventId, d.event);
    } else {
      ReportInformationEvent(d.eventId, d.event);
    }
    return;
  }
  // Only before a window: a caller that reads the output must not wait on
  // a box.
  NoticeMissingCodePage();
  const FontDescription font = {texts::kReportFont, -12, SHIFTJIS_CHARSET};
  ShowTextWindow(instance, d.title, d.text(kWindowLines), font);
}

namespace {

std::function<std::string(std::size_t)> Fixed(const std::string& text) {
  return [&text](std::size_t) { return text; };
}

// The text of a message, as its own line.
std::string Line(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

}  // namespace

namespace {

CheckOutcome ReportNoScript(HINSTANCE instance, const std::string& shown, unsigned long eventId) {
  const std::string text = check::NoScriptReport(shown);
  Deliver(instance, {texts::kCheckWindowTitle, Fixed(text), {Line(text), shown}, eventId, true});
  return CheckOutcome::NoScript;
}

}  // namespace

CheckOutcome ReportScriptNameUnusable(HINSTANCE instance, const std::string& shown,
                                      unsigned long eventId) {
  const std::string text = check::ScriptNameUnusableReport(shown);
  Deliver(instance, {texts::kCheckWindowTitle, Fixed(text), {Line(text), shown}, eventId, true});
  return CheckOutcome::NoScript;
}

CheckOutcome CheckScript(HINSTANCE instance, const std::string& path, unsigned long eventId) {
  // Found and read as the run finds and reads it.
  if (!FileExists(path)) return ReportNoScript(instance, path, eventId);
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const std::exception& e) {
    const std::string text = check::UnreadableReport(e.what());
    Deliver(instance, {texts::kCheckWindowTitle, Fixed(text), {Line(text), path}, eventId, true});
    return CheckOutcome::Problems;
  }

  const Win32AnsiCodePage codePage;
  Win32FileProbe files;
  const check::Analysis analysis = check::AnalyzeScript(std::move(bytes), codePage, files);
  const auto report = [&](std::size_t limit) {
    return check::Report(analysis, path, codePage, limit);
  };
  const bool problems = !analysis.findings.empty();
  Deliver(instance,
          {texts::kCheckWindowTitle, report, {check::Summary(analysis), path}, eventId, problems});
  return problems ? CheckOutcome::Problems : CheckOutcome::NoProblem;
}

void ShowUsage(HINSTANCE instance) {
  const std::string text = check::UsageText();
  Deliver(instance, {texts::kUsageWindowTitle, Fixed(text), {}, 0, false});
}

void ShowRefusal(HINSTANCE instance, const std::string& reason, const std::string& commandLine,
                 unsigned long eventId) {
  const std::string text = reason + "\r\n\r\n" + check::UsageText();
  Deliver(instance, {texts::kUsageWindowTitle, Fixed(text), {reason, commandLine}, eventId, true});
}

void ShowUsageError(HINSTANCE instance, const std::string& commandLine, unsigned long eventId) {
  const std::string text = check::UsageText();
  Deliver(instance, {texts::kUsageWindowTitle, Fixed(text), {commandLine}, eventId, true});
}

}  // namespace pns::win
