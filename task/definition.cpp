#include "task/definition.h"

#include "words/texts.h"

namespace pns::task {
namespace {

constexpr char16_t kNamespace[] = u"http://schemas.microsoft.com/windows/2004/02/mit/task";
constexpr char16_t kTaskFolder[] = u"pnscript";
// Under a day, so that a run that hangs is ended before the next night's
// start instead of making Task Scheduler pass that night over.
constexpr char16_t kTimeLimit[] = u"PT23H";

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Digits, at least width of them.
std::u16string Number(int value, int width) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (digits.size() < static_cast<std::size_t>(width)) digits.insert(digits.begin(), u'0');
  return digits;
}

// Text as XML content requires: '&' and '<' escaped, and '>' too, so that
// no "]]>" can form.
std::u16string Escaped(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The format with %1 and %2 replaced, in one pass: a path that holds "%2"
// stays as it is.
std::u16string Formatted(std::u16string_view format, std::u16string_view first,
                         std::u16string_view second) {
  std::u16string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u'1' || format[i + 1] == u'2')) {
      out += format[++i] == u'1' ? first : second;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::u16string StartBoundary(const LocalTime& t) {
  return Number(t.year, 4) + u"-" + Number(t.month, 2) + u"-" + Number(t.day, 2) + u"T" +
         Number(t.hour, 2) + u":" + Number(t.minute, 2) + u":00";
}

const char16_t* Boolean(bool value) { return value ? u"true" : u"false"; }

}  // namespace

std::optional<TimeOfDay> ReadTimeOfDay(std::u16string_view text) {
  const std::size_t colon = text.find(u':');
  if (colon != 1 && colon != 2) return std::nullopt;
  if (text.size() != colon + 3) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != colon && !IsDigit(text[i])) return std::nullopt;
  }
  TimeOfDay time;
  time.hour = text[0] - u'0';
  if (colon == 2) time.hour = time.hour * 10 + (text[1] - u'0');
  time.minute = (text[colon + 1] - u'0') * 10 + (text[colon + 2] - u'0');
  if (time.hour > 23 || time.minute > 59) return std::nullopt;
  return time;
}

LocalTime NextStart(const LocalTime& now, TimeOfDay at) {
  LocalTime next = now;
  next.hour = at.hour;
  next.minute = at.minute;
  // The minute now is past: a task whose start is this very minute would
  // wait a day anyway, or start at once.
  if (at.hour * 60 + at.minute > now.hour * 60 + now.minute) return next;
  if (++next.day > DaysInMonth(next.year, next.month)) {
    next.day = 1;
    if (++next.month > 12) {
      next.month = 1;
      ++next.year;
    }
  }
  return next;
}

ScriptPlace PlaceOf(std::u16string_view fullPath) {
  const std::size_t slash = fullPath.find_last_of(u"\\/");
  ScriptPlace place;
  std::u16string_view file = fullPath;
  if (slash != std::u16string_view::npos) {
    file = fullPath.substr(slash + 1);
    place.folder = std::u16string(fullPath.substr(0, slash));
    // "C:" alone is the drive's current folder, not its root.
    if (place.folder.size() == 2 && place.folder[1] == u':') place.folder += u'\\';
  }
  const std::size_t dot = file.rfind(u'.');
  place.name = std::u16string(dot == 0 || dot == std::u16string_view::npos ? file : file.substr(0, dot));
  place.log = place.folder;
  if (!place.log.empty() && place.log.back() != u'\\') place.log += u'\\';
  place.log += place.name + u".log";
  return place;
}

std::size_t CharacterCount(std::u16string_view text) {
  std::size_t count = 0;
  for (const char16_t c : text) {
    if (c < 0xDC00 || c > 0xDFFF) ++count;  // a low surrogate ends a pair already counted
  }
  return count;
}

DefinitionProblem Examine(const DefinitionFacts& facts) {
  if (CharacterCount(facts.exePath) > kMaxPathCharacters) return DefinitionProblem::CommandTooLong;
  if (CharacterCount(PlaceOf(facts.scriptPath).folder) > kMaxPathCharacters) {
    return DefinitionProblem::WorkingDirectoryTooLong;
  }
  return DefinitionProblem::None;
}

std::u16string TaskName(std::u16string_view scriptName) {
  return std::u16string(kTaskFolder) + u"\\" + std::u16string(scriptName);
}

std::u16string DefinitionXml(const DefinitionFacts& facts) {
  const ScriptPlace place = PlaceOf(facts.scriptPath);
  const std::u16string arguments =
      u"/log \"" + place.log + u"\" \"" + facts.scriptPath + u"\"";
  const std::u16string description =
      Formatted(texts::kTaskDescription, facts.scriptPath, place.log);

  std::u16string x;
  const auto line = [&x](std::u16string_view text) {
    x += text;
    x += u"\r\n";
  };
  line(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
  line(u"<Task version=\"1.3\" xmlns=\"" + std::u16string(kNamespace) + u"\">");
  line(u"  <RegistrationInfo>");
  line(u"    <Description>" + Escaped(description) + u"</Description>");
  line(u"    <URI>\\" + Escaped(TaskName(place.name)) + u"</URI>");
  line(u"  </RegistrationInfo>");
  line(u"  <Triggers>");
  line(u"    <CalendarTrigger>");
  line(u"      <Enabled>true</Enabled>");
  line(u"      <StartBoundary>" + StartBoundary(facts.start) + u"</StartBoundary>");
  line(u"      <ScheduleByDay>");
  line(u"        <DaysInterval>1</DaysInterval>");
  line(u"      </ScheduleByDay>");
  line(u"    </CalendarTrigger>");
  line(u"  </Triggers>");
  line(u"  <Principals>");
  line(u"    <Principal id=\"Author\">");
  // SYSTEM: runs whether anyone is logged on or not, keeps no password,
  // and holds the right to shut the PC down.
  line(u"      <UserId>S-1-5-18</UserId>");
  line(u"      <RunLevel>HighestAvailable</RunLevel>");
  line(u"    </Principal>");
  line(u"  </Principals>");
  line(u"  <Settings>");
  line(u"    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>");
  line(u"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>");
  line(u"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>");
  line(u"    <AllowHardTerminate>true</AllowHardTerminate>");
  // A night missed while the PC was off is caught up when it comes on,
  // unless the script powers it off: then under the user's hands.
  line(u"    <StartWhenAvailable>" + std::u16string(Boolean(!facts.powerLine)) +
       u"</StartWhenAvailable>");
  line(u"    <WakeToRun>true</WakeToRun>");
  line(u"    <AllowStartOnDemand>true</AllowStartOnDemand>");
  line(u"    <Enabled>true</Enabled>");
  line(u"    <ExecutionTimeLimit>" + std::u16string(kTimeLimit) + u"</ExecutionTimeLimit>");
  line(u"  </Settings>");
  line(u"  <Actions Context=\"Author\">");
  line(u"    <Exec>");
  line(u"      <Command>" + Escaped(facts.exePath) + u"</Command>");
  line(u"      <Arguments>" + Escaped(arguments) + u"</Arguments>");
  line(u"      <WorkingDirectory>" + Escaped(place.folder) + u"</WorkingDirectory>");
  line(u"    </Exec>");
  line(u"  </Actions>");
  line(u"</Task>");
  return x;
}

std::string DefinitionBytes(const DefinitionFacts& facts) {
  const std::u16string text = DefinitionXml(facts);
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

bool LooksLikeDefinition(std::string_view firstBytes) {
  if (firstBytes.size() < 2 || firstBytes.substr(0, 2) != std::string_view("\xFF\xFE", 2)) {
    return false;
  }
  std::u16string text;
  for (std::size_t i = 2; i + 1 < firstBytes.size() && i < kDefinitionProbeBytes; i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(firstBytes[i]) |
                                  static_cast<unsigned char>(firstBytes[i + 1]) << 8);
  }
  // The root element, with the Task namespace as its default.
  const std::size_t task = text.find(u"<Task");
  if (task == std::u16string::npos) return false;
  const std::size_t end = text.find(u'>', task);
  const std::u16string_view tag = std::u16string_view(text).substr(task, end == std::u16string::npos ? std::u16string::npos : end - task);
  return tag.find(std::u16string(u"xmlns=\"") + kNamespace + u"\"") != std::u16string_view::npos;
}

bool HasPowerLine(const check::Analysis& analysis) {
  const auto isPower = [](Command c) {
    return c == Command::WindowsShutdown || c == Command::WindowsReboot ||
           c == Command::WindowsSuspend;
  };
  for (const check::Step& step : analysis.steps) {
    if (isPower(step.command)) return true;
  }
  for (const check::Finding& finding : analysis.findings) {
    if (isPower(finding.command)) return true;
  }
  return false;
}

}  // namespace pns::task
