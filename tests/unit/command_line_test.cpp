#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pns {
namespace {

using namespace std::string_literals;
using Args = std::vector<std::string>;

std::u16string Widen(std::string_view bytes) {
  std::u16string wide;
  for (const char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

// The tool splits its command line as Windows holds it, in UTF-16; a row's
// bytes stand for units of the same values.
Args Split(std::string_view commandLine) {
  Args args;
  for (const std::u16string& wide : SplitCommandLine(Widen(commandLine))) {
    std::string narrow;
    for (const char16_t unit : wide) narrow += static_cast<char>(unit);
    args.push_back(narrow);
  }
  return args;
}

struct SplitCase {
  std::string commandLine;
  Args args;
  std::string joined;
};

// Each row: the tool's raw command line, the arguments it splits into and
// the script path they join to.
const SplitCase kSplitCases[] = {
    {"pnscript.exe", {}, ""},
    {"pnscript.exe   ", {}, ""},
    {"pnscript.exe \"\"", {}, ""},
    {"pnscript.exe \"\" \"\"\"\"", {}, ""},
    {"pnscript.exe C:\\My Scripts\\a.pns", {"C:\\My", "Scripts\\a.pns"}, "C:\\My Scripts\\a.pns"},
    {"pnscript.exe \"C:\\My Scripts\\a.pns\"", {"C:\\My Scripts\\a.pns"}, "C:\\My Scripts\\a.pns"},
    {"pnscript.exe C:\\My  Scripts\\a.pns", {"C:\\My", "Scripts\\a.pns"}, "C:\\My Scripts\\a.pns"},
    {"pnscript.exe \"C:\\My  Scripts\\a.pns\"", {"C:\\My  Scripts\\a.pns"}, "C:\\My  Scripts\\a.pns"},
    {"pnscript.exe a\tb", {"a", "b"}, "a b"},
    {"pnscript.exe a\"b c\"d", {"ab cd"}, "ab cd"},
    // The program name is never counted, quoted or not.
    {"\"C:\\Program Files\\pns\\pnscript.exe\" night.pns", {"night.pns"}, "night.pns"},
    {"\"C:\\Program Files\\pns\\pnscript.exe\"", {}, ""},
    {"C:\\pns\\pnscript.exe\t\tnight.pns", {"night.pns"}, "night.pns"},
    // Bytes 0x01 to 0x20 outside quotes all separate; inside they belong.
    {"p \x01" "a\x1F" "b\x7F" "c \x81\x40", {"a", "b\x7F" "c", "\x81\x40"}, "a b\x7F" "c \x81\x40"},
    {"p \"a\tb\x01" "c\"", {"a\tb\x01" "c"}, "a\tb\x01" "c"},
    // An unbalanced quote runs to the end of the line, blanks and all.
    {"p \"C:\\My Scripts\\a.pns", {"C:\\My Scripts\\a.pns"}, "C:\\My Scripts\\a.pns"},
    {"p a \"b  c", {"a", "b  c"}, "a b  c"},
    // An empty pair skips only at a token's start; inside it adds nothing.
    {"p \"\"a b\"\"", {"a", "b"}, "a b"},
    {"p \"\" a", {"a"}, "a"},
    {"p \" \"", {" "}, " "},
    {"p a \"\" b", {"a", "b"}, "a b"},
    // The first NUL ends the line.
    {"p a\0b"s, {"a"}, "a"},
};

TEST(CommandLine, SplitsAndJoins) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.commandLine);
    const Args args = Split(c.commandLine);
    EXPECT_EQ(args, c.args);
    std::vector<std::u16string> wide;
    for (const std::string& arg : args) wide.push_back(Widen(arg));
    EXPECT_EQ(JoinArguments(wide), Widen(c.joined));
  }
}

// Only the units 0x01-0x20 and the quote are special, never a unit that
// merely has such a byte in it, nor a wide blank.
TEST(CommandLine, OnlyAsciiBlanksAndTheQuoteAreSpecial) {
  const struct {
    std::u16string commandLine;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"p a\u00A5b.pns", {u"a\u00A5b.pns"}},
      {u"p \u0120a\u2020\u0122b\u2222", {u"\u0120a\u2020\u0122b\u2222"}},
      {u"p a\u3000b\u00A0c", {u"a\u3000b\u00A0c"}},
      {u"p \"C:\\\u8868 \u30BD\\a.pns\" \U0001F600", {u"C:\\\u8868 \u30BD\\a.pns", u"\U0001F600"}},
      {u"p a\0b"s, {u"a"}},
      {u"p \"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.commandLine), c.args);
  }
}

// A lone quote at the end opens a stretch that holds nothing: no argument,
// so it neither turns edit mode into a run nor adds a space to the path.
TEST(CommandLine, LoneQuoteMakesNoArgument) {
  const struct {
    const char* commandLine;
    Args args;
  } cases[] = {
      {"p \"", {}},
      {"p a \"", {"a"}},
      {"p \"\" \"", {}},
      {"p a\t\"", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const Args args = Split(c.commandLine);
    EXPECT_EQ(args, c.args);
  }
}

TEST(CommandLine, LongTokensAreKeptWhole) {
  const std::string longPath = "C:\\" + std::string(10000, 'x') + ".pns";
  const std::string quotedWithSpaces = "C:\\" + std::string(300, 'y') + " " + std::string(300, 'z');
  const struct {
    std::string commandLine;
    Args args;
  } cases[] = {
      {"p " + longPath, {longPath}},
      {"p " + longPath + " b", {longPath, "b"}},
      {"p \"" + quotedWithSpaces + "\" b", {quotedWithSpaces, "b"}},
      {"\"" + std::string(1000, 'p') + "\" a", {"a"}},
      {"p " + std::string(257, 'a') + "\"" + std::string(257, 'b') + "\"", {std::string(257, 'a') + std::string(257, 'b')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine.size());
    EXPECT_EQ(Split(c.commandLine), c.args);
  }
}

// Each row: the arguments after the program name, what they ask for, the
// script and the record's file.
TEST(CommandLine, ReadsTheGrammar) {
  const struct {
    const char16_t* arguments;
    ToolMode mode;
    const char16_t* script;
    const char16_t* logFile;
  } cases[] = {
      {u"", ToolMode::Edit, u"", u""},
      {u"\"\"", ToolMode::Edit, u"", u""},
      {u"night.pns", ToolMode::Run, u"night.pns", u""},
      {u"C:\\My Scripts\\a.pns", ToolMode::Run, u"C:\\My Scripts\\a.pns", u""},
      // A script whose name begins with '-' is named by its path.
      {u".\\-x.pns", ToolMode::Run, u".\\-x.pns", u""},
      {u"x.pns /log a.log", ToolMode::Run, u"x.pns /log a.log", u""},
      {u"/?", ToolMode::Usage, u"", u""},
      {u"/? x.pns", ToolMode::Usage, u"", u""},
      {u"/check x.pns", ToolMode::Check, u"x.pns", u""},
      {u"/CHECK My Scripts\\x.pns", ToolMode::Check, u"My Scripts\\x.pns", u""},
      {u"/Check \"a  b.pns\"", ToolMode::Check, u"a  b.pns", u""},
      {u"/check", ToolMode::UsageError, u"", u""},
      {u"/log C:\\Logs\\night.log C:\\Scripts\\night.pns", ToolMode::Run,
       u"C:\\Scripts\\night.pns", u"C:\\Logs\\night.log"},
      {u"/LOG \"C:\\My Logs\\n.log\" My Scripts\\n.pns", ToolMode::Run, u"My Scripts\\n.pns",
       u"C:\\My Logs\\n.log"},
      {u"/log a.log .\\-x.pns", ToolMode::Run, u".\\-x.pns", u"a.log"},
      // /log without its file or its script: nothing to run.
      {u"/log", ToolMode::UsageError, u"", u""},
      {u"/log a.log", ToolMode::UsageError, u"", u""},
      // /check and /log do not go together, in either order.
      {u"/check /log a.log x.pns", ToolMode::UsageError, u"", u""},
      {u"/log a.log /check x.pns", ToolMode::UsageError, u"", u""},
      {u"/log /check x.pns", ToolMode::UsageError, u"", u""},
      {u"/log a.log /log b.log x.pns", ToolMode::UsageError, u"", u""},
      // Almost a switch is not a script.
      {u"-check x.pns", ToolMode::UsageError, u"", u""},
      {u"/check:x.pns", ToolMode::UsageError, u"", u""},
      {u"/CHECKx.pns", ToolMode::UsageError, u"", u""},
      {u"/help", ToolMode::UsageError, u"", u""},
      {u"-x.pns", ToolMode::UsageError, u"", u""},
      {u"/check -x.pns", ToolMode::UsageError, u"", u""},
      // Full-width letters are no switch's spelling.
      {u"/\uFF43heck x.pns", ToolMode::UsageError, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments, c.arguments + std::char_traits<char16_t>::length(c.arguments)));
    const ToolCommand command = ReadCommandLine(u"pnscript.exe " + std::u16string(c.arguments));
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.script, c.script);
    EXPECT_EQ(command.logFile, c.logFile);
  }
}

TEST(CommandLine, ReadsTheTaskSwitch) {
  const struct {
    const char16_t* arguments;
    ToolMode mode;
    const char16_t* file;
    const char16_t* at;
    const char16_t* script;
  } cases[] = {
      {u"/task night.xml night.pns", ToolMode::Task, u"night.xml", u"", u"night.pns"},
      {u"/TASK \"C:\\My Tasks\\n.xml\" My Scripts\\n.pns", ToolMode::Task, u"C:\\My Tasks\\n.xml", u"",
       u"My Scripts\\n.pns"},
      {u"/task n.xml /at 3:30 n.pns", ToolMode::Task, u"n.xml", u"3:30", u"n.pns"},
      {u"/task n.xml /AT 23:05 a b.pns", ToolMode::Task, u"n.xml", u"23:05", u"a b.pns"},
      // The time is taken as written; its own rule refuses it later.
      {u"/task n.xml /at 25:00 n.pns", ToolMode::Task, u"n.xml", u"25:00", u"n.pns"},
      {u"/task n.xml /at -1 n.pns", ToolMode::Task, u"n.xml", u"-1", u"n.pns"},
      {u"/task n.xml .\\-x.pns", ToolMode::Task, u"n.xml", u"", u".\\-x.pns"},
      // Without its file, its script, or /at's time and the script.
      {u"/task", ToolMode::UsageError, u"", u"", u""},
      {u"/task n.xml", ToolMode::UsageError, u"", u"", u""},
      {u"/task n.xml /at 3:30", ToolMode::UsageError, u"", u"", u""},
      {u"/task n.xml /at", ToolMode::UsageError, u"", u"", u""},
      {u"/task /at 3:30 n.pns", ToolMode::UsageError, u"", u"", u""},
      // /at comes after the file, and no other switch goes with /task.
      {u"/at 3:30 /task n.xml n.pns", ToolMode::UsageError, u"", u"", u""},
      {u"/task n.xml /check n.pns", ToolMode::UsageError, u"", u"", u""},
      {u"/task n.xml /at 3:30 /log a.log n.pns", ToolMode::UsageError, u"", u"", u""},
      {u"/check /task n.xml n.pns", ToolMode::UsageError, u"", u"", u""},
      {u"/task:n.xml n.pns", ToolMode::UsageError, u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments, c.arguments + std::char_traits<char16_t>::length(c.arguments)));
    const ToolCommand command = ReadCommandLine(u"pnscript.exe " + std::u16string(c.arguments));
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.taskFile, c.file);
    EXPECT_EQ(command.taskAt, c.at);
    EXPECT_EQ(command.script, c.script);
    EXPECT_TRUE(command.logFile.empty());
  }
}

}  // namespace
}  // namespace pns
