// A look at a script before it is scheduled: what a run would do with it,
// line by line, and the mistakes that a run passes over in silence (a line
// that is no command is a comment, by design) or stops at. It reads the
// script's bytes through the decoder, line reader and parser that a run
// uses, asks about files only through FileProbe, and runs nothing. It picks
// no words: the findings are typed, and the report writer words them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/near_miss.h"
#include "check/program_search.h"
#include "script/code_page.h"
#include "script/language.h"

namespace pns::check {

enum class Problem {
  // The command word is followed by a tab, a full-width space or a quote
  // instead of an ASCII space: the line is no command. word: the command
  // word as written.
  TabAfterCommand,
  FullWidthSpaceAfterCommand,
  QuoteAfterCommand,
  // A command that does not begin the line (blanks before it).
  IndentedCommand,
  // A command word spelt in full-width letters (ＲｕｎＷａｉｔ), in
  // whole or in part. word: as written.
  FullWidthCommand,
  // A word a letter or two away from a command word. word: as written.
  MisspeltCommand,
  // A command word cut in two by a space ("Windows Shutdown", "Run Wait").
  // word: the two parts as written.
  SpaceInCommand,
  // RunWait's argument has no quote, only an opening one, an empty pair,
  // or bytes before its opening quote (word: those bytes); the start fails.
  RunWaitUnquoted,
  RunWaitUnclosed,
  RunWaitEmptyPath,
  RunWaitTextBeforePath,
  // Run with nothing to start.
  RunEmpty,
  // The program (path) is not there, is a folder, or is not a program.
  ProgramMissing,
  ProgramIsFolder,
  NotProgram,
  // A RunWait program, or a Run program with a folder in its name, given
  // without a full path: looked up from the working folder at run time.
  RelativeProgram,
  // A Run program named without a folder that is in none of the folders
  // searched (FileProbe::SearchFolders).
  RunNotFound,
  // The first command after a WindowsShutdown or WindowsReboot line
  // (otherLine), which may never run.
  AfterShutdown,
  // The command line is longer than the system takes (word: its length in
  // characters); a RunWait line stops the run, a Run line starts nothing.
  CommandLineTooLong,
  // The program's full path is too long to start (word: the path; the
  // length is in otherLine).
  ProgramPathTooLong,
  // The parameters begin right after the closing quote: the program takes
  // their first word (word) for its own name and never gets it.
  ParameterLost,
  // The program's path holds an environment variable (%NAME%), which the
  // run does not expand. word: the path.
  VariableInPath,
  // A batch file's parameters hold characters that the command prompt
  // reads (word: those characters, each once, in order; otherLine: unused).
  BatchSpecialCharacters,
  // The program is on a network drive letter (word: the path), which a task
  // with nobody logged on, or run as another account, does not see.
  NetworkDrive,
  // A script without a signature whose bytes are well-formed UTF-8 but not
  // text in the code page: saved as UTF-8 without a signature. line: the
  // first line that holds more than ASCII.
  Utf8WithoutSignature,
  // A character the code page cannot hold, in a script saved with a
  // signature: the run stops before this line.
  UnusableCharacter,
  // A SuccessCodes line whose list cannot be read (word: the list as
  // written; ParseSuccessCodes says what is wrong): nothing runs.
  SuccessCodesMalformed,
  // A RunWait of robocopy.exe under a rule whose list lacks some of 1-7,
  // robocopy's codes of success. word: the list; otherLine: its line.
  RobocopyCodesMissing,
};

struct Finding {
  std::size_t line;  // from 1
  Problem problem;
  // The command concerned, or the one a word resembles.
  Command command = Command::None;
  // The word as written, or the program's path, as the problem says.
  std::string word;
  // AfterShutdown: the line of the WindowsShutdown or WindowsReboot.
  std::size_t otherLine = 0;
  // CommandLineTooLong, ProgramPathTooLong: the length in characters.
  std::size_t length = 0;
};

// One command that the run would carry out.
struct Step {
  std::size_t line;
  Command command;
  // Where the argument as the parser takes it (Argument) stands in the
  // analysis's text: Run's command line, RunWait's path and parameters;
  // unused by the others. Positions, not a view: the text moves with the
  // analysis, and a short one lies inside the string object itself.
  std::size_t argumentStart = 0;
  std::size_t argumentLength = 0;
};

// A well-formed SuccessCodes line: the rule for the RunWait lines after it.
// Not a step: it starts nothing.
struct Rule {
  std::size_t line;
  bool all;
  // The list as written, without the blanks around it.
  std::string list;
};

struct Analysis {
  // The text the lines are read from (ReadScript's).
  std::string text;
  std::size_t lineCount = 0;
  std::vector<Step> steps;
  // In line order.
  std::vector<Rule> rules;
  // In line order.
  std::vector<Finding> findings;

  // A step's argument, as a view into text: valid while this analysis
  // stands unchanged where it is.
  std::string_view ArgumentOf(const Step& step) const {
    return std::string_view(text).substr(step.argumentStart, step.argumentLength);
  }
};

// The analysis of a script's bytes, read as the run reads them
// (ReadScript). Each distinct program is looked up once.
Analysis AnalyzeScript(std::string bytes, const CodePage& codePage, FileProbe& files);

}  // namespace pns::check
