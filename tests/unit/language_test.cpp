#include "script/language.h"

#include <gtest/gtest.h>

#include <string_view>

#include <string>
#include <vector>

#include "script/lines.h"

namespace pns {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

struct LineCase {
  std::string line;
  const char* word;      // the command word, lowered
  Command command;
  const char* argument;  // nullptr: not looked at (ignored or no command)
  const char* path;      // nullptr: not a runwait line
  const char* params;
};

// Each row: a line as it stands in a script and how the language reads it.
const LineCase kWorkedExamples[] = {
    {"Run \"C:\\Tools\\a.exe\"", "run", Command::Run, "\"C:\\Tools\\a.exe\"", nullptr, nullptr},
    {"RUN  notepad.exe", "run", Command::Run, " notepad.exe", nullptr, nullptr},
    {"Run", "run", Command::Run, "Run", nullptr, nullptr},
    {"RunWait \"C:\\a b\\x.exe\" -p 1", "runwait", Command::RunWait, nullptr, "C:\\a b\\x.exe", " -p 1"},
    {"RunWait \"C:\\x.exe\"", "runwait", Command::RunWait, nullptr, "C:\\x.exe", ""},
    {"RunWait \"C:\\x.exe\"-p", "runwait", Command::RunWait, nullptr, "C:\\x.exe", "-p"},
    {"RunWait C:\\x.exe", "runwait", Command::RunWait, nullptr, "", "C:\\x.exe"},
    {"RunWait \"C:\\x.exe", "runwait", Command::RunWait, nullptr, "", "C:\\x.exe"},
    {"RunWait  \"C:\\x.exe\"", "runwait", Command::RunWait, nullptr, " C:\\x.exe", ""},
    {"RunWait C:\\\"a b\"\\x.exe", "runwait", Command::RunWait, nullptr, "C:\\a b", "\\x.exe"},
    {"RunWait", "runwait", Command::RunWait, nullptr, "", "RunWait"},
    {"WINDOWSREBOOT now", "windowsreboot", Command::WindowsReboot, nullptr, nullptr, nullptr},
    {"WindowsRebootNow", "windowsrebootnow", Command::None, nullptr, nullptr, nullptr},
    {" Run x.exe", "", Command::None, nullptr, nullptr, nullptr},
    {"Run\tx.exe", "run\tx.exe", Command::None, nullptr, nullptr, nullptr},
    {"REM start the tools", "rem", Command::None, nullptr, nullptr, nullptr},
    // Further quotes after the closing one go to the parameters untouched.
    {"RunWait \"a.exe\" \"x y\"", "runwait", Command::RunWait, nullptr, "a.exe", " \"x y\""},
    {"WindowsShutdown", "windowsshutdown", Command::WindowsShutdown, nullptr, nullptr, nullptr},
    {"windowssuspend", "windowssuspend", Command::WindowsSuspend, nullptr, nullptr, nullptr},
    {"実行する", "実行する", Command::None, nullptr, nullptr, nullptr},
    {"", "", Command::None, nullptr, nullptr, nullptr},
};

TEST(ScriptLine, WorkedExamples) {
  for (const LineCase& c : kWorkedExamples) {
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(EqualAsciiCaseAside(CommandWord(c.line), c.word));
    EXPECT_EQ(ParseCommand(c.line), c.command);
    if (c.argument) {
      EXPECT_EQ(Argument(c.line), c.argument);
    }
    if (c.path) {
      const RunWaitTarget target = SplitRunWait(Argument(c.line));
      EXPECT_EQ(target.path, c.path);
      EXPECT_EQ(target.params, c.params);
    }
  }
}

TEST(ScriptLine, ArgumentKeepsItsCase) {
  EXPECT_EQ(Argument("RUN C:\\Tools\\A.EXE /X"), "C:\\Tools\\A.EXE /X");
  EXPECT_EQ(Argument("Run x.exe  "), "x.exe  ");
}

struct ReadCase {
  const char* name;
  std::string text;
  Lines lines;
};

const ReadCase kReadCases[] = {
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"lone CR", "a\rb\r", {"a", "b"}},
    {"lone LF", "a\nb\n", {"a", "b"}},
    {"mixed ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
    {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
    {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
    {"blank lines kept", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
    {"LF LF", "a\n\nb", {"a", "", "b"}},
    {"CR CR", "a\r\rb", {"a", "", "b"}},
    {"CR LF LF", "a\r\n\nb", {"a", "", "b"}},
    {"last line without end", "a\r\nb", {"a", "b"}},
    {"empty file", "", {}},
    {"only CR LF", "\r\n", {""}},
    {"only LF", "\n", {""}},
    {"first NUL ends the text", "a\r\nb\0c\r\nd"s, {"a", "b"}},
    {"NUL at the start", "\0a\r\n"s, {}},
    {"NUL right after a line end", "a\r\n\0b"s, {"a"}},
    {"nothing trimmed", " \ta \t\r\n  ", {" \ta \t", "  "}},
    {"0x1A and high bytes kept", "a\x1A\r\n\x81\x40\xFF\r\n\x1A", {"a\x1A", "\x81\x40\xFF", "\x1A"}},
    {"Shift-JIS text", "実行\r\nRun x\r\n", {"実行", "Run x"}},
};

Lines ReadLines(std::string_view text) {
  const std::vector<std::string_view> views = ReadLineViews(text);
  return Lines(views.begin(), views.end());
}

TEST(ReadLineViews, SplitsAtEveryLineEnd) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLines(c.text), c.lines);
  }
}

TEST(ReadLineViews, LoneCrReadsAsCrLf) {
  EXPECT_EQ(ReadLines("Run a\rRunWait \"b\"\r\rWindowsShutdown"),
            ReadLines("Run a\r\nRunWait \"b\"\r\n\r\nWindowsShutdown"));
}

// Only A-Z and a-z are the same letter in either case.
const struct {
  std::string a;
  std::string b;
  bool equal;
} kCaseAsideCases[] = {
    {"RunWait", "runwait", true},
    {"AZ@[`{az", "az@[`{az", true},          // the neighbours of A-Z stay
    {"@", "`", false},
    {"[", "{", false},
    {"ＲＵＮ", "ｒｕｎ", false},             // full-width letters are not lowered
    {"\x83\x41\x83\x5A", "\x83\x61\x83\x7A", true},  // trail bytes in A-Z compare as letters
    {"\xC1\xDA", "\xE1\xFA", false},      // high bytes whose low 7 bits are A-Z
    {"run", "runs", false},
    {"", "", true},
};

TEST(EqualAsciiCaseAside, OnlyAsciiLetters) {
  for (const auto& c : kCaseAsideCases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(EqualAsciiCaseAside(c.a, c.b), c.equal);
    EXPECT_EQ(EqualAsciiCaseAside(c.b, c.a), c.equal);
  }
}

struct MatchCase {
  const char* line;
  Command command;
};

const MatchCase kMatchCases[] = {
    {"run", Command::Run},
    {"RUN", Command::Run},
    {"rUn x", Command::Run},
    {"runwait", Command::RunWait},
    {"RUNWAIT x", Command::RunWait},
    {"windowsreboot", Command::WindowsReboot},
    {"WindowsShutdown x", Command::WindowsShutdown},
    {"WINDOWSSUSPEND", Command::WindowsSuspend},
    {"ru", Command::None},
    {"runx", Command::None},
    {"runwaitx", Command::None},
    {"runwai", Command::None},
    {"windows", Command::None},
    {"windowsshutdownnow", Command::None},
    {"ＲＵＮ x", Command::None},
    {"ｒｕｎ", Command::None},
    {"Run\tx", Command::None},
    {"Run\x1A", Command::None},
    {"\x83Run", Command::None},  // a word holding a lead byte never matches
    {" Run x", Command::None},
    {"REM Run x", Command::None},
};

TEST(ParseCommand, MatchesWholeWordsOnly) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseCommand(c.line), c.command);
  }
}

}  // namespace
}  // namespace pns
