#include "check/program_search.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/unit/fake_script_code_page.h"

namespace pns::check {
namespace {

// A machine whose search folders hold a few programs; every other path
// names nothing.
class Machine : public FileProbe {
 public:
  std::map<std::string, FileKind> files = {
      {"C:\\Program Files\\App\\app.exe", FileKind::Program},
      {"C:\\Tools\\backup.exe", FileKind::Program},
      {"C:\\Tools\\job.bat", FileKind::Program},
      {"C:\\Tools\\report.xlsx", FileKind::NotProgram},
      {"C:\\Data.old", FileKind::Folder},
      {"C:\\pns\\readme.txt", FileKind::NotProgram},
      {"C:\\Windows\\System32\\notepad.exe", FileKind::Program},
      // A folder whose name ends in a character with a trail byte 0x5C.
      {"C:\\ツール表\\mytool.exe", FileKind::Program},
  };
  std::vector<std::string> looks;

  FileKind Look(const std::string& path) override {
    looks.push_back(path);
    const auto found = files.find(path);
    return found == files.end() ? FileKind::Missing : found->second;
  }
  std::vector<std::string> SearchFolders() override {
    return {"C:\\pns", "C:\\Windows\\System32\\", "C:\\ツール表"};
  }
  bool IsNetworkDrive(char) override { return false; }
};

const char* Name(Where where) {
  switch (where) {
    case Where::Found: return "found";
    case Where::Relative: return "relative";
    case Where::NotProgram: return "not a program";
    case Where::Folder: return "folder";
    case Where::Missing: return "missing";
    case Where::NotFound: return "not found";
    case Where::TooLong: return "too long";
  }
  return "?";
}

// The names tried, in order, as CreateProcess takes a command line apart.
TEST(RunCandidates, TheQuotedNameOrEachRunOfWordsThenTheWhole) {
  const struct {
    std::string commandLine;
    std::vector<std::string> names;
    bool quoted;
  } cases[] = {
      {"notepad", {"notepad"}, false},
      {"C:\\Program Files\\App\\app.exe -q",
       {"C:\\Program", "C:\\Program Files\\App\\app.exe", "C:\\Program Files\\App\\app.exe -q"},
       false},
      // Each space ends a name, however many there are in a row.
      {"a  b", {"a", "a ", "a  b"}, false},
      {"\"C:\\Program Files\\App\\app.exe\" -q", {"C:\\Program Files\\App\\app.exe"}, true},
      {"\"C:\\a b\"/x", {"C:\\a b"}, true},
      // No closing quote: the rest of the line.
      {"\"C:\\a b", {"C:\\a b"}, true},
      {"\"\" x", {""}, true},
      // A few are enough: seven runs of words, then the whole line.
      {"a b c d e f g h i j", {"a", "a b", "a b c", "a b c d", "a b c d e", "a b c d e f",
                               "a b c d e f g", "a b c d e f g h i j"}, false},
  };
  for (const auto& c : cases) {
    const RunCandidates candidates = RunCandidatesOf(c.commandLine);
    const std::vector<std::string> names(candidates.names.begin(),
                                         candidates.names.begin() + candidates.count);
    EXPECT_EQ(names, c.names) << c.commandLine;
    EXPECT_EQ(candidates.quoted, c.quoted) << c.commandLine;
  }
}

// The program a Run command line starts, or what became of the name the
// user meant, and the paths asked about on the way.
TEST(ProgramSearch, WhatARunCommandLineStarts) {
  const std::string fits = "C:\\" + std::string(252, 'x') + ".exe";  // 259 characters
  const std::string tooLong = "C:\\" + std::string(253, 'x') + ".exe";   // 260
  const struct {
    std::string commandLine;
    Where where;
    std::string name;
    std::string path;
    std::string params;
    std::vector<std::string> looks;
  } cases[] = {
      // Without a folder: ".exe" added, the search folders in order; a
      // folder that ends in a slash gets none more, one whose last byte is
      // only a trail byte 0x5C does.
      {"notepad /p a.txt", Where::Found, "notepad", "C:\\Windows\\System32\\notepad.exe",
       " /p a.txt", {"C:\\pns\\notepad.exe", "C:\\Windows\\System32\\notepad.exe"}},
      {"mytool.exe", Where::Found, "mytool.exe", "C:\\ツール表\\mytool.exe", "",
       {"C:\\pns\\mytool.exe", "C:\\Windows\\System32\\mytool.exe", "C:\\ツール表\\mytool.exe"}},
      // The first file of the search that is no program ends it.
      {"readme.txt", Where::NotProgram, "readme.txt", "", "", {"C:\\pns\\readme.txt"}},
      {"nothere.exe /q", Where::NotFound, "nothere.exe", "", "",
       {"C:\\pns\\nothere.exe", "C:\\Windows\\System32\\nothere.exe", "C:\\ツール表\\nothere.exe"}},
      // The shortest run of words that names a program, spaces and all.
      {"C:\\Program Files\\App\\app.exe -q", Where::Found, "C:\\Program Files\\App\\app.exe",
       "C:\\Program Files\\App\\app.exe", " -q",
       {"C:\\Program.exe", "C:\\Program Files\\App\\app.exe"}},
      {"\"C:\\Tools\\backup.exe\"/all", Where::Found, "C:\\Tools\\backup.exe",
       "C:\\Tools\\backup.exe", "/all", {"C:\\Tools\\backup.exe"}},
      {"C:\\Tools\\job.bat a & b", Where::Found, "C:\\Tools\\job.bat", "C:\\Tools\\job.bat",
       " a & b", {"C:\\Tools\\job.bat"}},
      // None is a program: the first name with an extension is the one
      // meant. A slash parts folders too: "/all" is a name without one.
      {"C:\\Tools\\gone.exe /all", Where::Missing, "C:\\Tools\\gone.exe", "", "",
       {"C:\\Tools\\gone.exe", "C:\\Tools\\gone.exe /all.exe"}},
      {"\"C:\\Tools\\report.xlsx\" /q", Where::NotProgram, "C:\\Tools\\report.xlsx", "", "",
       {"C:\\Tools\\report.xlsx"}},
      {"C:\\Data.old", Where::Folder, "C:\\Data.old", "", "", {"C:\\Data.old"}},
      // A folder in a name that is no full path: the working folder's,
      // which the check cannot know.
      {"Tools\\backup.exe", Where::Relative, "Tools\\backup.exe", "", "", {}},
      {"\"\"", Where::Missing, "", "", "", {}},
      // A path that fits is looked at; one of 260 characters is not.
      {"\"" + fits + "\"", Where::Missing, fits, "", "", {fits}},
      {"\"" + tooLong + "\" /q", Where::TooLong, tooLong, tooLong, "", {}},
  };
  for (const auto& c : cases) {
    FakeScriptCodePage codePage;
    const Characters chars(codePage);
    Machine machine;
    ProgramSearch search(chars, codePage, machine);
    const ProgramSearch::RunProgram program = search.FindRunProgram(c.commandLine);
    EXPECT_STREQ(Name(program.where), Name(c.where)) << c.commandLine;
    EXPECT_EQ(program.name, c.name) << c.commandLine;
    EXPECT_EQ(program.path, c.path) << c.commandLine;
    EXPECT_EQ(program.params, c.params) << c.commandLine;
    EXPECT_EQ(machine.looks, c.looks) << c.commandLine;
  }
}

}  // namespace
}  // namespace pns::check
