#include "check/analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/report.h"
#include "tests/unit/fake_code_page.h"
#include "tests/unit/fake_script_code_page.h"

namespace pns::check {
namespace {

using namespace std::string_literals;

// A machine with a few files; every other path names nothing.
class FakeFiles : public FileProbe {
 public:
  std::map<std::string, FileKind> files = {
      {"C:\\Tools\\backup.exe", FileKind::Program},
      {"C:\\Program Files\\App\\app.exe", FileKind::Program},
      {"C:\\Tools\\report.xlsx", FileKind::NotProgram},
      {"C:\\Tools", FileKind::Folder},
      {"C:\\Windows\\System32\\notepad.exe", FileKind::Program},
      {"C:\\Windows\\System32\\cmd.exe", FileKind::Program},
      {"C:\\pns\\readme.txt", FileKind::NotProgram},
      // Folders whose names end in a character with a trail byte 0x5C.
      {"C:\\ツール表\\mytool.exe", FileKind::Program},
      {"C:\\ソ\\other.exe", FileKind::Program},
      {"C:\\Tools\\job.bat", FileKind::Program},
      {"N:\\share\\backup.exe", FileKind::Program},
  };
  std::vector<std::string> looks;
  int searches = 0;

  FileKind Look(const std::string& path) override {
    looks.push_back(path);
    const auto found = files.find(path);
    return found == files.end() ? FileKind::Missing : found->second;
  }
  std::vector<std::string> SearchFolders() override {
    ++searches;
    return {"C:\\pns", "C:\\Windows\\System32\\", "C:\\Windows", "C:\\ツール表", "C:\\ソ\\"};
  }
  bool IsNetworkDrive(char letter) override { return letter == 'N'; }
};

const char* Name(Problem p) {
  switch (p) {
    case Problem::TabAfterCommand: return "tab after";
    case Problem::FullWidthSpaceAfterCommand: return "full-width space after";
    case Problem::QuoteAfterCommand: return "quote after";
    case Problem::IndentedCommand: return "indented";
    case Problem::FullWidthCommand: return "full-width";
    case Problem::MisspeltCommand: return "misspelt";
    case Problem::SpaceInCommand: return "space in";
    case Problem::RunWaitUnquoted: return "unquoted";
    case Problem::RunWaitUnclosed: return "unclosed";
    case Problem::RunWaitEmptyPath: return "empty path";
    case Problem::RunWaitTextBeforePath: return "text before path";
    case Problem::RunEmpty: return "run empty";
    case Problem::ProgramMissing: return "missing";
    case Problem::ProgramIsFolder: return "folder";
    case Problem::NotProgram: return "not a program";
    case Problem::RelativeProgram: return "relative";
    case Problem::RunNotFound: return "not found";
    case Problem::AfterShutdown: return "after shutdown";
    case Problem::Utf8WithoutSignature: return "UTF-8";
    case Problem::UnusableCharacter: return "unusable character";
    case Problem::CommandLineTooLong: return "command line too long";
    case Problem::ProgramPathTooLong: return "path too long";
    case Problem::ParameterLost: return "parameter lost";
    case Problem::VariableInPath: return "variable";
    case Problem::BatchSpecialCharacters: return "cmd reads";
    case Problem::NetworkDrive: return "network drive";
    case Problem::SuccessCodesMalformed: return "codes malformed";
    case Problem::RobocopyCodesMissing: return "robocopy codes";
  }
  return "?";
}

const char* Name(Command c) {
  switch (c) {
    case Command::Run: return "Run";
    case Command::RunWait: return "RunWait";
    case Command::WindowsReboot: return "WindowsReboot";
    case Command::WindowsShutdown: return "WindowsShutdown";
    case Command::WindowsSuspend: return "WindowsSuspend";
    case Command::SuccessCodes: return "SuccessCodes";
    case Command::None: return "-";
  }
  return "?";
}

// A finding as "LINE: problem COMMAND [word] [@other line]".
std::string Show(const Finding& f) {
  std::string s = std::to_string(f.line) + ": " + Name(f.problem) + " " + Name(f.command);
  if (!f.word.empty()) s += " [" + f.word + "]";
  if (f.otherLine != 0) s += " @" + std::to_string(f.otherLine);
  if (f.length != 0) s += " #" + std::to_string(f.length);
  return s;
}

std::vector<std::string> Findings(const std::string& script) {
  FakeScriptCodePage codePage;
  FakeFiles files;
  std::vector<std::string> shown;
  for (const Finding& f : AnalyzeScript(script, codePage, files).findings) shown.push_back(Show(f));
  return shown;
}

// Lines that people write as comments, and lines that are good commands:
// none of them is a problem, however close some come to a command word.
TEST(CheckLines, CommentsAndGoodCommandsAreNoProblem) {
  const char* const lines[] = {
      "", " ", "\t", "　", "REM nightly backup", "rem", "REM", "REM RunWait \"C:\\none.exe\"",
      "' a comment", "// a comment", "# a comment", "; a comment", ":: a comment",
      "毎晩 2 時にバックアップします", "　全角スペースで始まる説明", "バックアップ：RunWait を使う",
      "Runs the backup first", "Ran the backup", "Rum", "Sun is up", "Runway lights",
      "Running the job", "Rerun if it fails", "Return codes", "Run: the nightly job",
      "Windows", "Windows will shut down at 3", "Windows shutdown happens at 3 am", "Shutdown",
      "Reboot", "Suspend", "Wait for the copy", "Await", "Windows10 only",
      "Success codes are listed below", "Successes: 3", "SuccessCodes 0", "successcodes 0-7, 3010",
      "SuccessCodes all", "REM SuccessCodes 0",
      // Indented, but no command line: a comment.
      " Run the backup first", "　RunWait の説明", "  WindowsShutdown happens last",
      // Good commands.
      "RunWait \"C:\\Tools\\backup.exe\" /all", "runwait \"C:\\Tools\\backup.exe\"",
      "Run notepad.exe", "Run notepad", "RUN cmd /c echo x", "Run \"C:\\Tools\\backup.exe\" /all",
      "Run C:\\Tools\\backup.exe /all", "Run C:\\Program Files\\App\\app.exe -q",
      "Run  notepad.exe", "WindowsSuspend", "windowsshutdown now",
      // Found in a folder whose name ends in 表 or ソ (trail byte 0x5C).
      "Run mytool.exe", "Run mytool /x", "Run other", "Run \"C:\\ツール表\\mytool.exe\" /q",
      "RunWait \"C:\\ツール表\\mytool.exe\" /q", "RunWait \"C:\\ソ\\other.exe\"",
      // A batch file whose special characters are quoted, or absent.
      "RunWait \"C:\\Tools\\job.bat\" \"a & b\" c", "RunWait \"C:\\Tools\\job.bat\" /all",
      // A parameter that begins with a tab is no lost word either.
      "RunWait \"C:\\Tools\\backup.exe\"\t/all",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Findings(line), std::vector<std::string>{});
  }
}

struct LineCase {
  std::string script;
  std::vector<std::string> findings;
};

// A slip that turns a command into a comment, or makes a run fail or pass
// over a program, and what the check says of it.
const LineCase kProblemCases[] = {
    // The separator after the command word.
    {"RunWait　\"C:\\Tools\\backup.exe\"", {"1: full-width space after RunWait [RunWait]"}},
    {"runwait\t\"C:\\Tools\\backup.exe\"", {"1: tab after RunWait [runwait]"}},
    {"Run\tnotepad.exe", {"1: tab after Run [Run]"}},
    {"WindowsShutdown　", {"1: full-width space after WindowsShutdown [WindowsShutdown]"}},
    {"RunWait\"C:\\Tools\\backup.exe\"", {"1: quote after RunWait [RunWait]"}},
    {"  RunWait \"C:\\Tools\\backup.exe\"", {"1: indented RunWait [RunWait]"}},
    {"\tWindowsShutdown", {"1: indented WindowsShutdown [WindowsShutdown]"}},
    {"　Run notepad.exe", {"1: indented Run [Run]"}},
    // The command word itself.
    {"ＲｕｎＷａｉｔ \"C:\\Tools\\backup.exe\"", {"1: full-width RunWait [ＲｕｎＷａｉｔ]"}},
    {"ＲｕｎＷａｉｔ　\"C:\\Tools\\backup.exe\"", {"1: full-width RunWait [ＲｕｎＷａｉｔ]"}},
    {"ＲｕｎWait \"C:\\Tools\\backup.exe\"", {"1: full-width RunWait [ＲｕｎWait]"}},
    {"ｗｉｎｄｏｗｓｓｈｕｔｄｏｗｎ",
     {"1: full-width WindowsShutdown [ｗｉｎｄｏｗｓｓｈｕｔｄｏｗｎ]"}},
    {"RunWiat \"C:\\Tools\\backup.exe\"", {"1: misspelt RunWait [RunWiat]"}},
    {"RunWat \"C:\\Tools\\backup.exe\"", {"1: misspelt RunWait [RunWat]"}},
    {"RunnWait \"C:\\Tools\\backup.exe\"", {"1: misspelt RunWait [RunnWait]"}},
    {"WindowsShutdwon", {"1: misspelt WindowsShutdown [WindowsShutdwon]"}},
    {"WindowShutdown", {"1: misspelt WindowsShutdown [WindowShutdown]"}},
    {"WindosShutdwon", {"1: misspelt WindowsShutdown [WindosShutdwon]"}},
    {"WindowsRebot now", {"1: misspelt WindowsReboot [WindowsRebot]"}},
    {"Rnu \"C:\\Tools\\backup.exe\"", {"1: misspelt Run [Rnu]"}},
    {"Runs notepad.exe", {"1: misspelt Run [Runs]"}},
    {"Windows Shutdown", {"1: space in WindowsShutdown [Windows Shutdown]"}},
    {"Run Wait \"C:\\Tools\\backup.exe\"", {"1: space in RunWait [Run Wait]"}},
    // RunWait's quoted path.
    {"RunWait C:\\Tools\\backup.exe", {"1: unquoted RunWait"}},
    {"RunWait", {"1: unquoted RunWait"}},
    {"RunWait \"C:\\Tools\\backup.exe", {"1: unclosed RunWait"}},
    {"RunWait \"\" /all", {"1: empty path RunWait"}},
    {"RunWait  \"C:\\Tools\\backup.exe\"", {"1: text before path RunWait [ ]"}},
    // The program.
    {"RunWait \"C:\\Tools\\missing.exe\"", {"1: missing RunWait [C:\\Tools\\missing.exe]"}},
    {"RunWait \"\\\\server\\share\\backup.exe\"",
     {"1: missing RunWait [\\\\server\\share\\backup.exe]"}},
    {"RunWait \"C:\\Tools\"", {"1: folder RunWait [C:\\Tools]"}},
    {"RunWait \"C:\\Tools\\report.xlsx\"", {"1: not a program RunWait [C:\\Tools\\report.xlsx]"}},
    {"RunWait \"backup.exe\"", {"1: relative RunWait [backup.exe]"}},
    {"RunWait \"Tools\\backup.exe\" /all", {"1: relative RunWait [Tools\\backup.exe]"}},
    {"Run", {"1: run empty Run"}},
    {"Run   ", {"1: run empty Run"}},
    {"Run nothere.exe /q", {"1: not found Run [nothere.exe]"}},
    // A comment that begins with "Run ": a Run line all the same.
    {"Run the backup first", {"1: not found Run [the]"}},
    {"Run C:\\Tools\\missing.exe /all", {"1: missing Run [C:\\Tools\\missing.exe]"}},
    {"Run C:\\Program Files\\App\\gone.exe -q",
     {"1: missing Run [C:\\Program Files\\App\\gone.exe]"}},
    {"Run \"C:\\Tools\\report.xlsx\"", {"1: not a program Run [C:\\Tools\\report.xlsx]"}},
    {"Run readme.txt", {"1: not a program Run [readme.txt]"}},
    {"Run Tools\\backup.exe", {"1: relative Run [Tools\\backup.exe]"}},
    // Parameters right after the closing quote: the first word is lost.
    {"RunWait \"C:\\Tools\\backup.exe\"/all /q", {"1: parameter lost RunWait [/all]"}},
    {"RunWait \"C:\\Tools\\backup.exe\"\"a b\"c d", {"1: parameter lost RunWait [\"a b\"c]"}},
    // A batch file's parameters, read by the command prompt.
    {"RunWait \"C:\\Tools\\job.bat\" report & del x",
     {"1: cmd reads RunWait [&]"}},
    {"RunWait \"C:\\Tools\\job.bat\" a|b ^c \"100%\" >x <y",
     {"1: cmd reads RunWait [| ^ % > <]"}},
    {"Run C:\\Tools\\job.bat a & b", {"1: cmd reads Run [&]"}},
    // A trail byte equal to '|' (ポ) is no bar.
    {"RunWait \"C:\\Tools\\job.bat\" ポ", {}},
    // Variables the run does not expand.
    {"RunWait \"%WINDIR%\\notepad.exe\"", {"1: variable RunWait [%WINDIR%\\notepad.exe]"}},
    {"RunWait \"C:\\%USER%\\a.exe\"", {"1: variable RunWait [C:\\%USER%\\a.exe]"}},
    {"Run %WINDIR%\\notepad.exe", {"1: variable Run [%WINDIR%\\notepad.exe]"}},
    {"Run \"%ProgramFiles%\\App\\app.exe\" /q", {"1: variable Run [%ProgramFiles%\\App\\app.exe]"}},
    {"RunWait \"C:\\100%\\a.exe\"", {"1: missing RunWait [C:\\100%\\a.exe]"}},
    // A mapped network drive.
    {"RunWait \"N:\\share\\backup.exe\"", {"1: network drive RunWait [N:\\share\\backup.exe]"}},
    {"Run N:\\share\\backup.exe /all", {"1: network drive Run [N:\\share\\backup.exe]"}},
    // What comes after a shutdown or a restart: the first command tells.
    {"WindowsShutdown\r\nRun notepad.exe\r\nRun notepad.exe",
     {"2: after shutdown WindowsShutdown @1"}},
    {"WindowsReboot\r\nREM then\r\n\r\nRunWait \"C:\\Tools\\backup.exe\"",
     {"4: after shutdown WindowsReboot @1"}},
    {"WindowsShutdown\r\nWindowsReboot\r\nRun notepad.exe",
     {"2: after shutdown WindowsShutdown @1", "3: after shutdown WindowsReboot @2"}},
    {"WindowsShutdown\r\nREM nothing after it", {}},
    {"WindowsSuspend\r\nRun notepad.exe", {}},
    // SuccessCodes: the slips that make it a comment, a list the run
    // would refuse, and robocopy's codes of success left out.
    {"SuccessCodes\t0-7", {"1: tab after SuccessCodes [SuccessCodes]"}},
    {"SuccessCodes　0-7", {"1: full-width space after SuccessCodes [SuccessCodes]"}},
    {"successcodes\"0\"", {"1: quote after SuccessCodes [successcodes]"}},
    {" SuccessCodes 0-7", {"1: indented SuccessCodes [SuccessCodes]"}},
    {"\tSuccessCodes all", {"1: indented SuccessCodes [SuccessCodes]"}},
    {"Success Codes 0-7", {"1: space in SuccessCodes [Success Codes]"}},
    {"success codes", {"1: space in SuccessCodes [success codes]"}},
    {"SucessCodes 0", {"1: misspelt SuccessCodes [SucessCodes]"}},
    {"SuccessCode 0, 3010", {"1: misspelt SuccessCodes [SuccessCode]"}},
    {"ＳｕｃｃｅｓｓＣｏｄｅｓ 0", {"1: full-width SuccessCodes [ＳｕｃｃｅｓｓＣｏｄｅｓ]"}},
    {"SuccessCodes", {"1: codes malformed SuccessCodes"}},
    {"SuccessCodes 7-0", {"1: codes malformed SuccessCodes [7-0]"}},
    {"SuccessCodes 0,,1", {"1: codes malformed SuccessCodes [0,,1]"}},
    {"SuccessCodes 0x100000000", {"1: codes malformed SuccessCodes [0x100000000]"}},
    {"SuccessCodes 0\r\nRunWait \"C:\\Windows\\System32\\Robocopy.exe\" a b",
     {"2: missing RunWait [C:\\Windows\\System32\\Robocopy.exe]",
      "2: robocopy codes RunWait [0] @1"}},
    {"SuccessCodes 0-3, 5-8\r\nREM\r\nRunWait \"\\\\nas\\bin\\robocopy.exe\"",
     {"3: missing RunWait [\\\\nas\\bin\\robocopy.exe]", "3: robocopy codes RunWait [0-3, 5-8] @1"}},
    {"SuccessCodes 0-7\r\nRunWait \"C:\\r\\robocopy.exe\"\r\nSuccessCodes all\r\nRunWait \"C:\\r\\robocopy.exe\"",
     {"2: missing RunWait [C:\\r\\robocopy.exe]", "4: missing RunWait [C:\\r\\robocopy.exe]"}},
    {"RunWait \"C:\\r\\robocopy.exe\"\r\nSuccessCodes 0", {"1: missing RunWait [C:\\r\\robocopy.exe]"}},
    // A rule is no command: nothing about a shutdown before it.
    {"WindowsShutdown\r\nSuccessCodes 0", {}},
    // Several lines: each problem at its own line, in order.
    {"REM night\r\nRunWiat \"C:\\Tools\\backup.exe\"\r\nRun notepad.exe\nRunWait\t\"x\"",
     {"2: misspelt RunWait [RunWiat]", "4: tab after RunWait [RunWait]"}},
};

// The system's limits, judged by the run's own rules: each of these starts
// nothing, or stops the run with "Exec Error 206."
TEST(CheckLines, WhatTheSystemRefuses) {
  const std::string exe = "C:\\" + std::string(252, 'a') + ".exe";  // 259 characters
  const std::string longer = "C:\\" + std::string(253, 'a') + ".exe";
  const LineCase cases[] = {
      {"RunWait \"C:\\Tools\\backup.exe\" " + std::string(32765, 'x'), {}},
      {"RunWait \"C:\\Tools\\backup.exe\" " + std::string(32766, 'x'),
       {"1: command line too long RunWait #32767"}},
      // A batch file's line holds its quoted path too.
      {"RunWait \"C:\\Tools\\job.bat\" " + std::string(32766 - 18, 'x'),
       {"1: command line too long RunWait #32767"}},
      {"Run notepad.exe " + std::string(32766 - 12, 'x'), {}},
      {"Run notepad.exe " + std::string(32766 - 11, 'x'), {"1: command line too long Run #32767"}},
      {"RunWait \"" + exe + "\"", {"1: missing RunWait [" + exe + "]"}},
      {"RunWait \"" + longer + "\"", {"1: path too long RunWait [" + longer + "] #260"}},
      {"Run " + exe, {"1: missing Run [" + exe + "]"}},
      {"Run \"" + longer + "\" /q", {"1: path too long Run [" + longer + "] #260"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 40));
    EXPECT_EQ(Findings(c.script), c.findings);
  }
}

TEST(CheckLines, SlipsAndTheProblemTheyGive) {
  for (const LineCase& c : kProblemCases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Findings(c.script), c.findings);
  }
}

// The bytes of the file, as the run reads them: a script saved as UTF-8
// without a signature, and a character that the code page lacks in one
// saved with a signature.
TEST(CheckEncoding, TheRunsReadingOfTheBytes) {
  const LineCase cases[] = {
      // "C:\ツール\backup.exe" in UTF-8, on line 2.
      {"REM ok\r\nRunWait \"C:\\\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB\\backup.exe\"\r\n"
       "REM \xE6\x97\xA5",
       {"2: UTF-8 -", "2: missing RunWait [C:\\\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB\\backup.exe]"}},
      // Shift-JIS text is no UTF-8: nothing to say.
      {"REM 表ソ日\r\nRun notepad.exe", {}},
      // UTF-8 in a file that holds bytes no UTF-8 has: Shift-JIS after all.
      {"REM \xE6\x97\xA5\r\nREM \x95\x5C", {}},
      // After the first NUL the run reads nothing.
      {"REM ok\r\n\0REM \xE6\x97\xA5"s, {}},
      // With a signature: the line that the code page cannot hold, where
      // the run stops (U+00A5 on line 2; the text ends before it).
      {"\xEF\xBB\xBFRun notepad.exe\r\nRun C:\\a\xC2\xA5"
       "b.exe\r\nRun notepad.exe",
       {"2: unusable character -"}},
      // Converted from UTF-16, the lines are checked as any others.
      {"\xFF\xFE" "R\0u\0n\0W\0i\0a\0t\0 \0\"\0x\0\"\0"s, {"1: misspelt RunWait [RunWiat]"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Findings(c.script), c.findings);
  }
}

TEST(CheckSteps, WhatTheRunWouldDoInOrder) {
  FakeScriptCodePage codePage;
  FakeFiles files;
  const Analysis a = AnalyzeScript(
      "REM night\r\nRunWait \"C:\\Tools\\backup.exe\" /all\r\nRunWiat \"x\"\r\nRun  notepad.exe\r\n"
      "WindowsSuspend\r\nWindowsShutdown",
      codePage, files);
  ASSERT_EQ(a.steps.size(), 4u);
  EXPECT_EQ(a.lineCount, 6u);
  EXPECT_EQ(a.steps[0].line, 2u);
  EXPECT_EQ(a.steps[0].command, Command::RunWait);
  EXPECT_EQ(a.ArgumentOf(a.steps[0]), "\"C:\\Tools\\backup.exe\" /all");
  EXPECT_EQ(a.steps[1].line, 4u);
  EXPECT_EQ(a.steps[1].command, Command::Run);
  EXPECT_EQ(a.ArgumentOf(a.steps[1]), " notepad.exe");
  EXPECT_EQ(a.steps[2].command, Command::WindowsSuspend);
  EXPECT_EQ(a.steps[3].line, 6u);
  EXPECT_EQ(a.steps[3].command, Command::WindowsShutdown);
}

// A script of a million lines names a few programs many times: each is
// looked up once, and the folders of the search are asked for once.
TEST(CheckSteps, EachProgramIsLookedUpOnce) {
  FakeScriptCodePage codePage;
  FakeFiles files;
  std::string script;
  for (int i = 0; i < 50; ++i) {
    script += "RunWait \"C:\\Tools\\backup.exe\" /set=" + std::to_string(i) + "\r\n";
    script += "Run notepad.exe\r\nRun nothere.exe\r\n";
  }
  const Analysis a = AnalyzeScript(script, codePage, files);
  EXPECT_EQ(a.steps.size(), 150u);
  EXPECT_EQ(a.findings.size(), 50u);  // nothere.exe, each time
  EXPECT_EQ(files.searches, 1);
  std::map<std::string, int> counts;
  for (const std::string& path : files.looks) ++counts[path];
  for (const auto& [path, count] : counts) EXPECT_EQ(count, 1) << path;
  // notepad.exe: in the second folder; nothere.exe: in all five.
  EXPECT_EQ(files.looks.size(), 1u + 2u + 5u);
}

// Closeness: how many letters apart, with a swap of two neighbours as one.
TEST(CheckWords, DistanceAndResemblance) {
  EXPECT_EQ(WordDistance("RunWiat", "runwait", 2), 1u);
  EXPECT_EQ(WordDistance("runwat", "RunWait", 2), 1u);
  EXPECT_EQ(WordDistance("WindosShutdwon", "WindowsShutdown", 2), 2u);
  EXPECT_EQ(WordDistance("rem", "RunWait", 2), 3u);  // beyond the limit: limit + 1
  EXPECT_EQ(WordDistance("abc", "abc", 0), 0u);

  const struct {
    const char* word;
    const char* rest;
    Command resembled;
  } cases[] = {
      {"RunWiat", "", Command::RunWait},
      {"Runwai", " \"x\"", Command::RunWait},
      {"Runway", " lights", Command::None},  // two letters from RunWait, and short
      {"WindowsShutdwn", "", Command::WindowsShutdown},
      {"WindwsRebot", "", Command::WindowsReboot},
      {"WindowsSuspnd", " now", Command::WindowsSuspend},
      {"Windows", "", Command::None},
      {"Rum", " the backup", Command::None},
      {"Rum", " \"C:\\x.exe\"", Command::Run},
      {"Runs", " C:\\x.exe", Command::Run},
      {"Ran", " backup.bat", Command::Run},
      {"Ran", " backup", Command::None},
      {"Run", " x.exe", Command::None},  // a command already
      {"RunWait", "", Command::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + c.rest);
    EXPECT_EQ(ResembledCommand(c.word, c.rest, FakeCodePage()), c.resembled);
  }
}

// --- The report ---------------------------------------------------------

Analysis Analyze(const std::string& script) {
  FakeScriptCodePage codePage;
  FakeFiles files;
  return AnalyzeScript(script, codePage, files);
}

// An image's first bytes, as a linker writes them: the MS-DOS header
// pointing at peAt, there the signature and the file header with its
// characteristics.
std::string Image(std::uint32_t peAt, const std::string& signature, std::uint16_t characteristics) {
  std::string bytes = "MZ" + std::string(peAt - 2, '\x90');
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>(peAt >> (8 * i) & 0xFF);
  bytes += signature + std::string(18, '\0');
  bytes += static_cast<char>(characteristics & 0xFF);
  bytes += static_cast<char>(characteristics >> 8);
  return bytes + std::string(200, '\0');
}

// CreateProcess starts an image with the PE signature that is no DLL; a
// DLL or anything else that begins with "MZ" fails the run with Exec Error
// 193, so the check names it. A file it cannot read is not guessed at.
TEST(ImageKind, AProgramIsAPeImageThatIsNoDll) {
  constexpr std::uint16_t kExe = 0x0022;  // executable, large addresses
  constexpr std::uint16_t kDll = 0x2022;
  const struct {
    const char* name;
    std::string file;
    FileKind kind;
  } cases[] = {
      {"an exe", Image(0x80, "PE\0\0"s, kExe), FileKind::Program},
      {"an exe whose PE header is far in", Image(0x10000, "PE\0\0"s, kExe), FileKind::Program},
      {"a DLL", Image(0x80, "PE\0\0"s, kDll), FileKind::NotProgram},
      {"a program for MS-DOS", Image(0x80, "\0\0\0\0"s, kExe), FileKind::NotProgram},
      {"a 16-bit program", Image(0x80, "NE\0\0"s, kExe), FileKind::NotProgram},
      {"a PE signature cut short", Image(0x80, "PE\0\0"s, kExe).substr(0, 0x80 + 20), FileKind::NotProgram},
      {"a PE header past the end", Image(0x80, "PE\0\0"s, kExe).substr(0, 0x80), FileKind::NotProgram},
      {"a text that begins with MZ", "MZ notes\r\n" + std::string(100, 'x'), FileKind::NotProgram},
      {"two bytes MZ", "MZ", FileKind::NotProgram},
      {"an empty file", "", FileKind::NotProgram},
      {"a document", "PK\x03\x04" + std::string(100, '\0'), FileKind::NotProgram},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& file = c.file;
    EXPECT_EQ(ImageKind([&file](std::uint64_t offset, std::size_t size) -> std::optional<std::string> {
                return offset >= file.size() ? std::string() : file.substr(offset, size);
              }),
              c.kind);
  }
  for (const std::uint64_t failsFrom : {0u, 0x80u}) {
    SCOPED_TRACE(failsFrom);
    const std::string file = Image(0x80, "PE\0\0"s, kDll);
    EXPECT_EQ(ImageKind([&](std::uint64_t offset, std::size_t size) -> std::optional<std::string> {
                if (offset >= failsFrom) return std::nullopt;
                return file.substr(offset, size);
              }),
              FileKind::Program);
  }
}

// The report's last line, whatever the script.
const std::string kLooksAsYou = "この確認は、確認を実行したアカウントと環境（PATH、ドライブ文字）で調べています。タスクが別のアカウントで動くなら、そのアカウントで確認してください。";

std::string ReportOf(const Analysis& analysis, const std::string& path, std::size_t limit = 0) {
  return Report(analysis, path, FakeScriptCodePage(), limit);
}

std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  EXPECT_EQ(start, report.size()) << "the last line ends with CR LF";
  return lines;
}

TEST(CheckReport, ProblemsThenStepsThenSummary) {
  const std::string report = ReportOf(
      Analyze("REM 毎晩のバックアップ\r\nRunWait　\"C:\\Tools\\backup.exe\" /all\r\n"
              "RunWait \"C:\\Tools\\backup.exe\" /all\r\nRunWiat \"C:\\Tools\\backup.exe\"\r\n"
              "Run notepad.exe C:\\log.txt\r\nWindowsShutdown"),
      "C:\\Scripts\\night.pns");
  EXPECT_EQ(report,
            "スクリプト C:\\Scripts\\night.pns を確認しました（何も実行していません）。\r\n"
            "\r\n"
            "2行目: 「RunWait」の後ろが全角スペースです。半角スペースにしてください。"
            "このままでは、この行は実行されません。\r\n"
            "4行目: 「RunWiat」は「RunWait」の書き間違いではありませんか。"
            "このままでは、この行は実行されません。\r\n"
            "\r\n"
            "実行する内容（上から順に）:\r\n"
            "  3: 起動して終了を待つ: C:\\Tools\\backup.exe  パラメーター: /all\r\n"
            "  5: 起動する（終了を待たない）: notepad.exe C:\\log.txt\r\n"
            "  6: Windows のシャットダウンを要求する\r\n"
            "\r\n"
            "問題が 2 件あります（命令は 3 個）。\r\n" + kLooksAsYou + "\r\n");
}

// A rule stands among the steps where it takes effect, counted as none; a
// malformed one is a problem in the run's own words: nothing would run.
TEST(CheckReport, RulesAmongTheStepsAndWhatIsWrongWithAList) {
  const std::string report = ReportOf(
      Analyze("SuccessCodes 0, 3010, 1641\r\nRunWait \"C:\\Tools\\backup.exe\"\r\n"
              "SuccessCodes all\r\nRun notepad.exe\r\nSuccessCodes 0-7\r\nRun notepad.exe\r\n"
              "WindowsShutdown\r\nSuccessCodes -1\r\nSuccessCodes 0\r\n"),
      "C:\\Scripts\\night.pns");
  EXPECT_EQ(report,
            "スクリプト C:\\Scripts\\night.pns を確認しました（何も実行していません）。\r\n"
            "\r\n"
            "8行目: SuccessCodes が正しくありません。「-1」: 終了コードは負の数では書けません。"
            "同じ終了コードを 4294967295 と書いてください。このままでは、スクリプトの行は 1 つも実行されません。\r\n"
            "\r\n"
            "実行する内容（上から順に）:\r\n"
            "  1: 以降の RunWait は、終了コードが 0, 3010, 1641 以外なら実行をそこで止める\r\n"
            "  2: 起動して終了を待つ: C:\\Tools\\backup.exe\r\n"
            "  3: 以降の RunWait は、終了コードにかかわらず次の行へ進む\r\n"
            "  4: 起動する（終了を待たない）: notepad.exe\r\n"
            "  5: 以降の RunWait は、終了コードが 0-7 以外なら実行をそこで止める\r\n"
            "  6: 起動する（終了を待たない）: notepad.exe\r\n"
            "  7: Windows のシャットダウンを要求する\r\n"
            "  9: 以降の RunWait は、終了コードが 0 以外なら実行をそこで止める\r\n"
            "\r\n"
            "問題が 1 件あります（命令は 4 個）。\r\n" + kLooksAsYou + "\r\n");
}

// A script of rules alone lists them, and counts no command.
TEST(CheckReport, RulesWithoutCommands) {
  const std::vector<std::string> lines =
      ReportLines(ReportOf(Analyze("REM rules only\r\nSuccessCodes 0\r\n"), "r.pns"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6),
            (std::vector<std::string>{"実行する内容（上から順に）:",
                                      "  2: 以降の RunWait は、終了コードが 0 以外なら実行をそこで止める", "",
                                      "問題は見つかりませんでした（命令は 0 個）。"}));
}

// What the run would hand the system, as the parser cuts it, also where
// it would fail: no path, or a path that is not quite the one written.
TEST(CheckReport, StepsShowThePathAndParametersAsCut) {
  const std::vector<std::string> lines = ReportLines(
      ReportOf(Analyze("RunWait C:\\Tools\\backup.exe /all\r\nRunWait  \"C:\\x.exe\" -q\r\n"
                     "RunWait \"C:\\x.exe\"-q\r\n"
                     "RunWait \"C:\\Tools\\backup.exe\" \"two words\"\r\nRun  notepad.exe  /p\r\n"),
             "d.pns"));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 12),
            (std::vector<std::string>{
                "  1: 起動して終了を待つ: （プログラムのパスなし）  パラメーター:C:\\Tools\\backup.exe /all",
                "  2: 起動して終了を待つ:  C:\\x.exe  パラメーター: -q",
                "  3: 起動して終了を待つ: C:\\x.exe  パラメーター:-q",
                "  4: 起動して終了を待つ: C:\\Tools\\backup.exe  パラメーター: \"two words\"",
                "  5: 起動する（終了を待たない）:  notepad.exe  /p"}));
}

// Whatever the script's bytes, the report is text in its code page: a
// byte that begins no character (a lead byte at a line's end, a byte the
// code page leaves out) shows as 〓, in the problem lines as in the steps,
// and the summary says so once.
TEST(CheckReport, BytesTheCodePageCannotShowAreMarked) {
  const std::vector<std::string> lines = ReportLines(ReportOf(
      Analyze("Run x\x81\r\nRunWait \"C:\\Tools\\backup.exe\" \xFF\xA0表\r\nRun \x82\xA0\x80"),
      "e.pns"));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()),
            (std::vector<std::string>{
                "  1: 起動する（終了を待たない）: x〓",
                "  2: 起動して終了を待つ: C:\\Tools\\backup.exe  パラメーター: 〓〓表",
                "  3: 起動する（終了を待たない）: あ〓",
                "",
                "問題が 2 件あります（命令は 3 個）。",
                "Shift-JIS の文字にならないバイトは「〓」にして表示しました（6 か所）。",
                kLooksAsYou,
            }));
}

TEST(CheckReport, ACleanScriptAndAnEmptyOne) {
  EXPECT_EQ(
      ReportLines(ReportOf(Analyze("RunWait \"C:\\Tools\\backup.exe\"\r\nWindowsReboot"), "a.pns")),
      (std::vector<std::string>{
          "スクリプト a.pns を確認しました（何も実行していません）。", "",
          "実行する内容（上から順に）:", "  1: 起動して終了を待つ: C:\\Tools\\backup.exe",
          "  2: Windows の再起動を要求する", "", "問題は見つかりませんでした（命令は 2 個）。",
          kLooksAsYou}));
  EXPECT_EQ(ReportLines(ReportOf(Analyze("REM nothing\r\n"), "b.pns")),
            (std::vector<std::string>{"スクリプト b.pns を確認しました（何も実行していません）。", "",
                                      "実行する命令はありません。", "",
                                      "問題は見つかりませんでした（命令は 0 個）。", kLooksAsYou}));
}

// Every problem has its line that begins "N行目:", and no other line of the
// report begins so, whatever the script holds: a reader (or a findstr) can
// pick the problems out.
TEST(CheckReport, OnlyProblemLinesBeginWithTheirLineNumber) {
  std::string script;
  for (const LineCase& c : kProblemCases) script += c.script + "\r\n";
  script += "Run 12行目: x.exe\r\nRunWait \"12行目: \" 3行目:\r\n";
  const Analysis a = Analyze(script);
  const std::vector<std::string> lines = ReportLines(ReportOf(a, "12行目: .pns"));
  std::size_t numbered = 0;
  for (const std::string& line : lines) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    const std::string suffix = "行目: ";
    if (digits != 0 && line.compare(digits, suffix.size(), suffix) == 0) {
      ++numbered;
    }
  }
  EXPECT_EQ(numbered, a.findings.size());
  EXPECT_GT(a.findings.size(), 50u);
}

// A short script's text is held inside the analysis object itself
// (small-string storage), so moving the analysis moves its text: what it
// reports comes from the analysis it is, wherever it was made, and a frame
// that is gone is never read.
TEST(CheckReport, AMovedAnalysisReportsItsOwnText) {
  const auto madeInAFrameThatEnds = [](const std::string& script) {
    struct {
      Analysis analysis;
    } frame{Analyze(script)};
    return std::move(frame.analysis);
  };
  const Analysis returned = madeInAFrameThatEnds("Run notepad.exe");
  Analysis first = Analyze("RunWait \"b\" /q");
  const Analysis moved = std::move(first);
  first = Analyze("Run zzzzzzzzz");
  const std::vector<std::string> lines = ReportLines(ReportOf(returned, "a.pns"));
  EXPECT_EQ(lines.at(3), "  1: 起動する（終了を待たない）: notepad.exe");
  const std::vector<std::string> movedLines = ReportLines(ReportOf(moved, "b.pns"));
  EXPECT_EQ(movedLines.at(5), "  1: 起動して終了を待つ: b  パラメーター: /q");
}

TEST(CheckReport, ALimitCountsWhatIsLeftOut) {
  std::string script;
  for (int i = 0; i < 5; ++i) script += "Run notepad.exe\r\nRunWiat \"x\"\r\n";
  const std::vector<std::string> lines = ReportLines(ReportOf(Analyze(script), "c.pns", 2));
  const std::vector<std::string> expected = {
      "スクリプト c.pns を確認しました（何も実行していません）。",
      "",
      "2行目: 「RunWiat」は「RunWait」の書き間違いではありませんか。このままでは、この行は実行されません。",
      "4行目: 「RunWiat」は「RunWait」の書き間違いではありませんか。このままでは、この行は実行されません。",
      "  ……ほか 3 行は省略しました。すべて見るには、報告をファイルに保存してください"
      "（pnscript.exe /check スクリプト > report.txt）。",
      "",
      "実行する内容（上から順に）:",
      "  1: 起動する（終了を待たない）: notepad.exe",
      "  3: 起動する（終了を待たない）: notepad.exe",
      "  ……ほか 3 行は省略しました。すべて見るには、報告をファイルに保存してください"
      "（pnscript.exe /check スクリプト > report.txt）。",
      "",
      "問題が 5 件あります（命令は 5 個）。",
      kLooksAsYou,
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace pns::check
