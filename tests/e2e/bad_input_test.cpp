// Bad input handed to the real pnscript.exe under Wine: scripts with odd
// bytes and sizes, odd command lines, every kind of file the editor is
// asked to open, and saves that cannot be made.
// Each must end in the stated result or a clear error box: never a crash, a
// hang or a damaged file.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "driver.h"
#include "editor/win/menu_ids.h"
#include "editor_fixture.h"

namespace e2e {
namespace {

using namespace std::string_literals;

// Paths longer than MAX_PATH exist only through the wide functions with
// the \\?\ prefix; the tool's ANSI calls cannot reach them.
std::wstring LongName(const std::string& path) {
  return L"\\\\?\\" + std::wstring(path.begin(), path.end());  // ASCII paths only
}

// Grows a file to size with NULs; sparse, so instant and taking no room.
bool GrowSparse(const std::string& path, long long size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = size;
  const bool grown = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return grown;
}

// ---------------------------------------------------------------------------
// Scripts: odd bytes, odd line ends, huge lines and line counts. The probe's
// log shows which lines ran and with which command line.

struct ScriptCase {
  const char* name;
  friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
  // The script's bytes; rw is a RunWait line up to the probe's closing quote.
  std::string (*script)(const std::string& rw);
  std::vector<std::string> ran;  // the probe's command lines, in order
};

class BadScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(BadScriptTest, RunsTheLinesItShouldAndEndsWithCodeZero) {
  TempDir dir("bad script");
  const std::string log = dir / "probe.log";
  const std::string script = dir / "s.pns";
  WriteBytes(script, GetParam().script("RunWait \"" + ProbeExe() + "\""));

  Pnscript app(" \"" + script + "\"", log);
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  ASSERT_TRUE(ending.ended) << "the run did not end";
  EXPECT_EQ(ending.exitCode, 0u);
  EXPECT_FALSE(ending.windowSeen) << "a window or box appeared";

  const std::vector<std::string> ran = ProbeCommandLines(log);
  ASSERT_EQ(ran.size(), GetParam().ran.size());
  for (size_t i = 0; i < ran.size(); ++i) {
    // Only the head of a huge command line is printed.
    EXPECT_TRUE(ran[i] == GetParam().ran[i])
        << "run " << i << ": " << ran[i].substr(0, 80) << " (" << ran[i].size() << " bytes)";
  }
}

std::string OneMegabyteLine() { return std::string(1 << 20, 'x'); }

std::string MillionLines(const std::string& rw) {
  std::string text = rw + " first\r\n";
  text.reserve(3'000'100);
  for (int i = 2; i < 1'000'000; ++i) text += "x\r\n";
  return text + rw + " last";
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, BadScriptTest,
    ::testing::Values(
        ScriptCase{"nul_in_the_middle",
                   [](const std::string& rw) {
                     return rw + " a\r\n" + rw + " b\0 c\r\n"s + rw + " d\r\n";
                   },
                   {" a", " b"}},
        ScriptCase{"nul_first", [](const std::string& rw) { return "\0"s + rw + " a"; }, {}},
        ScriptCase{"lone_lead_byte_last",
                   [](const std::string& rw) { return rw + " a\r\nREM \x82"; },
                   {" a"}},
        ScriptCase{"lone_lead_byte_before_line_end",
                   [](const std::string& rw) { return "REM \x82\r\n" + rw + " a\r\n"; },
                   {" a"}},
        // From other editors: the signature is not part of the first line,
        // and UTF-16's NUL bytes do not end the text (unicode_test.cpp has
        // the rest).
        ScriptCase{"utf8_signature",
                   [](const std::string& rw) { return "\xEF\xBB\xBF" + rw + " a\r\n" + rw + " b"; },
                   {" a", " b"}},
        ScriptCase{"utf16",
                   [](const std::string& rw) {
                     std::string wide = "\xFF\xFE"s;
                     for (char c : rw + " a\r\n") wide += std::string(1, c) + '\0';
                     return wide;
                   },
                   {" a"}},
        ScriptCase{"tabs_and_shift_jis",
                   [](const std::string& rw) { return rw + " \t\x93\xFA\x96{\t "; },
                   {" \t\x93\xFA\x96{\t "}},
        ScriptCase{"eof_bytes",
                   [](const std::string& rw) { return "\x1a\r\n" + rw + " a\x1a b\r\n\x1a"; },
                   {" a\x1a b"}},
        ScriptCase{"cr_cr_lf_and_lf_cr",
                   [](const std::string& rw) {
                     return rw + " a\r\r\n" + rw + " b\n\r" + rw + " c\r\r\n\n\r";
                   },
                   {" a", " b", " c"}},
        ScriptCase{"one_megabyte_comment_line",
                   [](const std::string& rw) { return OneMegabyteLine() + "\r\n" + rw + " after"; },
                   {" after"}},
        // The longest command line that Windows takes: 32,767 with its NUL.
        ScriptCase{"parameters_of_32766_bytes",
                   [](const std::string& rw) { return rw + " " + std::string(32765, 'x'); },
                   {" " + std::string(32765, 'x')}},
        // Not started, as Windows would refuse it; a Run reports nothing.
        ScriptCase{"run_of_one_megabyte",
                   [](const std::string& rw) {
                     return "Run \"" + ProbeExe() + "\" " + OneMegabyteLine() + "\r\n" + rw + " after";
                   },
                   {" after"}},
        ScriptCase{"a_million_lines", MillionLines, {" first", " last"}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Runs that cannot go on (a RunWait program that cannot be started, a script
// that cannot be read): one error box titled with the application title,
// nothing after it runs, and after OK the editor.

struct ErrorBoxCase {
  const char* name;
  friend void PrintTo(const ErrorBoxCase& c, std::ostream* os) { *os << c.name; }
  // The script's first line; dir is the test's folder.
  std::string (*line)(const std::string& dir);
  bool holdScript;  // another program holds the script open
  // The box's text, as a pattern; the script's path stands for %s.
  const char* pattern;
  long long sparseSize = 0;  // the script grown to this size with NULs
};

class BadRunTest : public ::testing::TestWithParam<ErrorBoxCase> {};

std::string RegexQuote(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

TEST_P(BadRunTest, ShowsOneErrorBoxThenTheEditor) {
  TempDir dir("bad run");
  const std::string log = dir / "probe.log";
  const std::string script = dir / "s.pns";
  WriteBytes(script, GetParam().line(dir.Path()) + "\r\nRunWait \"" + ProbeExe() + "\" never\r\n");
  if (GetParam().sparseSize) {
    ASSERT_TRUE(GrowSparse(script, GetParam().sparseSize));
  }
  HeldFile held;
  if (GetParam().holdScript) {
    ASSERT_TRUE(held.Hold(script));
  }

  Pnscript app(" \"" + script + "\"", log);
  HWND box = WaitRunErrorBox(app);
  ASSERT_NE(box, nullptr);
  std::string pattern = GetParam().pattern;
  const size_t slot = pattern.find("%s");
  if (slot != std::string::npos) pattern.replace(slot, 2, RegexQuote(script));
  const std::string text = MessageText(box);
  EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << text;

  ExpectEditorAfterStoppedRun(app, box, log);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BadRunTest,
    ::testing::Values(
        ErrorBoxCase{"missing_program",
                     [](const std::string& dir) { return "RunWait \"" + dir + "\\missing.exe\" -x"; },
                     false, R"(Exec Error 2\.)"},
        // The path must stand in quotes.
        ErrorBoxCase{"unquoted_path",
                     [](const std::string& dir) { return "RunWait " + dir + "\\probe.exe"; }, false,
                     R"(Exec Error -?[0-9]+\.)"},
        ErrorBoxCase{"empty_quotes", [](const std::string&) { return "RunWait \"\""s; }, false,
                     R"(Exec Error -?[0-9]+\.)"},
        ErrorBoxCase{"program_path_longer_than_260_bytes",
                     [](const std::string& dir) {
                       return "RunWait \"" + dir + "\\" + std::string(300, 'p') + ".exe\" -x";
                     },
                     false, R"(Exec Error -?[0-9]+\.)"},
        // Windows refuses command lines this long with code 206; Wine
        // would start the program with the line cut short.
        ErrorBoxCase{"parameters_of_32767_bytes",
                     [](const std::string&) {
                       return "RunWait \"" + ProbeExe() + "\" " + std::string(32766, 'x');
                     },
                     false, R"(Exec Error 206\.)"},
        ErrorBoxCase{"parameters_of_one_megabyte",
                     [](const std::string&) {
                       return "RunWait \"" + ProbeExe() + "\" " + OneMegabyteLine();
                     },
                     false, R"(Exec Error 206\.)"},
        ErrorBoxCase{"script_held_open_elsewhere",
                     [](const std::string&) { return "REM"s; }, true,
                     "ﾌｧｲﾙ %s は開けません\\."},
        // More than the memory can hold: the file cannot be read.
        ErrorBoxCase{"script_of_a_terabyte", [](const std::string&) { return "REM"s; }, false,
                     "ﾌｧｲﾙ %s は開けません\\.", 1LL << 40}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Command lines: how a bad one is split, and what the tool then does.

enum class Outcome {
  Runs,      // the script ran: exit code 0, no window
  NoScript,  // nothing to run: exit code 2, no window
  Editor,    // edit mode
};

struct CommandLineCase {
  const char* name;
  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
  // The command line after the program name, given the script's path (in
  // a folder whose name holds single spaces) and a path too long to reach.
  std::string (*tail)(const std::string& script, const std::string& longPath);
  Outcome outcome;
};

std::string Replace(std::string text, char from, const std::string& to) {
  std::string out;
  for (char c : text) out += c == from ? to : std::string(1, c);
  return out;
}

class BadCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  void SetUp() override {
    WriteBytes(script, "RunWait \"" + ProbeExe() + "\" ran\r\n");
    // A real script under a path longer than MAX_PATH.
    std::string folder = dir.Path();
    for (char part : {'a', 'b'}) {
      folder += "\\" + std::string(120, part);
      ASSERT_TRUE(CreateDirectoryW(LongName(folder).c_str(), nullptr));
    }
    longPath = folder + "\\s.pns";
    ASSERT_GT(longPath.size(), 260u);
    WriteBytes(LongName(longPath), "RunWait \"" + ProbeExe() + "\" ran\r\n");
  }
  TempDir dir{"bad command line"};
  const std::string log = dir / "probe.log";
  const std::string script = dir / "s.pns";
  std::string longPath;  // removed with dir, which reaches past MAX_PATH
};

TEST_P(BadCommandLineTest, IsSplitAndJoinedAsStated) {
  ASSERT_NE(script.find(' '), std::string::npos);
  Pnscript app(GetParam().tail(script, longPath), log);

  if (GetParam().outcome == Outcome::Editor) {
    HWND form = app.Form();
    ASSERT_NE(form, nullptr) << "no editor";
    EXPECT_EQ(WindowText(form), kEditorTitle);
    Sleep(100);
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(app.WaitWindow("#32770", 0), nullptr) << "a box appeared";
    PostMessageA(form, WM_CLOSE, 0, 0);
    DWORD code = 999;
    ASSERT_TRUE(app.WaitExit(10000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(ReadProbeLog(log).empty());
    return;
  }

  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  ASSERT_TRUE(ending.ended) << "the tool did not end";
  EXPECT_FALSE(ending.windowSeen);
  const auto runs = ReadProbeLog(log);
  if (GetParam().outcome == Outcome::Runs) {
    EXPECT_EQ(ending.exitCode, 0u);
    ASSERT_EQ(runs.size(), 1u) << "the script did not run";
    EXPECT_EQ(runs[0].commandLine, " ran");
  } else {
    EXPECT_EQ(ending.exitCode, 2u);
    EXPECT_TRUE(runs.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tails, BadCommandLineTest,
    ::testing::Values(
        CommandLineCase{"unbalanced_quote_in_front",
                        [](const std::string& s, const std::string&) { return " \"" + s; },
                        Outcome::Runs},
        CommandLineCase{"unbalanced_quote_before_the_name",
                        [](const std::string& s, const std::string&) {
                          return " " + s.substr(0, s.rfind('\\') + 1) + "\"s.pns";
                        },
                        Outcome::Runs},
        CommandLineCase{"three_quotes",
                        [](const std::string& s, const std::string&) { return " \"" + s + "\"\""; },
                        Outcome::Runs},
        CommandLineCase{"tabs_between_tokens",
                        [](const std::string& s, const std::string&) {
                          return "\t" + Replace(s, ' ', "\t\t") + "\t";
                        },
                        Outcome::Runs},
        CommandLineCase{"control_bytes_between_tokens",
                        [](const std::string& s, const std::string&) {
                          return "\x01" + Replace(s, ' ', "\x1f \x02\x0b") + " \x1f";
                        },
                        Outcome::Runs},
        CommandLineCase{"lone_pair_of_quotes",
                        [](const std::string&, const std::string&) { return " \"\""s; },
                        Outcome::Editor},
        CommandLineCase{"pairs_of_quotes_and_blanks",
                        [](const std::string&, const std::string&) { return " \"\" \t\"\"\x01 "s; },
                        Outcome::Editor},
        CommandLineCase{"token_of_10000_bytes",
                        [](const std::string&, const std::string&) {
                          return " " + std::string(10000, 'a');
                        },
                        Outcome::NoScript},
        CommandLineCase{"quoted_token_of_10000_bytes",
                        [](const std::string& s, const std::string&) {
                          return " \"" + s + std::string(10000, ' ') + "\"";
                        },
                        Outcome::NoScript},
        CommandLineCase{"script_path_longer_than_260_bytes",
                        [](const std::string&, const std::string& l) { return " \"" + l + "\""; },
                        Outcome::NoScript}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// The editor's Open, handed every kind of file: it shows the text with CR LF
// line ends, and Save writes it so; or it reports the file and leaves the
// document as it was, name included.

enum class Obstacle {
  None,
  Missing,   // no such file
  HeldOpen,  // another program holds it open without sharing
  Terabyte,  // grown with NULs to more than the memory can hold
};

struct OpenCase {
  const char* name;
  friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::optional<std::string> text;  // the editor's text afterwards; none: the open fails
  Obstacle obstacle = Obstacle::None;
};

const std::string& MegabyteOfLines() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < (1u << 20)) t += "Run \"C:\\Tools\\some program.exe\" -x -y -z\r\n";
    return t;
  }();
  return text;
}

// Lines past the edit control's default limit of 30,000 bytes.
std::string ManyLines(const char* lineEnd) {
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    text += "RunWait \"C:\\Tools\\backup.exe\" /part=" + std::to_string(i) + lineEnd;
  }
  return text;
}

class BadOpenTest : public EditorFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(BadOpenTest, OpensAsStatedOrLeavesTheEditorAsItWas) {
  const OpenCase& row = GetParam();
  // The document as it was: a file's, unmodified.
  const std::string before = dir / "a.pns";
  WriteBytes(before, "REM a\r\n");
  ASSERT_NO_FATAL_FAILURE(OpenFile(before, "a.pns"));
  const std::string path = dir / "x.pns";
  if (row.obstacle != Obstacle::Missing) WriteBytes(path, row.bytes);
  if (row.obstacle == Obstacle::Terabyte) {
    ASSERT_TRUE(GrowSparse(path, 1LL << 40));
  }
  HeldFile held;
  if (row.obstacle == Obstacle::HeldOpen) {
    ASSERT_TRUE(held.Hold(path));
  }

  ASSERT_NO_FATAL_FAILURE(ChooseFile(pns::kCmdOpen, path));
  if (row.text) {
    ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("x.pns"); }, 10000))
        << WindowText(form);
    EXPECT_EQ(EditText(edit), *row.text);
    EXPECT_FALSE(EditModified(edit));
    DWORD start = 99, end = 99;
    Selection(edit, &start, &end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_TRUE(NoDialog());
    // Written back as the editor shows it; a last line without a line end
    // keeps having none.
    ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
    EXPECT_EQ(ReadBytes(path), *row.text);
  } else {
    ASSERT_NO_FATAL_FAILURE(ErrorBox(OpenError(path)));
    held.Release();
    EXPECT_TRUE(NoDialog());
    EXPECT_EQ(EditText(edit), "REM a\r\n");
    EXPECT_FALSE(EditModified(edit));
    EXPECT_EQ(WindowText(form), CaptionOf("a.pns"));
    // Still the document of a.pns: Save writes there, without a dialog.
    Type(edit, "x");
    ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
    EXPECT_EQ(ReadBytes(before), "xREM a\r\n");
  }
  EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadOpenTest,
    ::testing::Values(
        OpenCase{"empty", "", ""},
        OpenCase{"only_cr_lf", "\r\n", "\r\n"},
        OpenCase{"nul_in_the_middle", "Run a\nRun b\0Run c\r\n"s, "Run a\r\nRun b"},
        // 表 and ソ end in the byte of a backslash; the NUL ends the text.
        OpenCase{"nul_after_trail_bytes_of_backslash", "REM 表ソ\nb\0c\n"s, "REM 表ソ\r\nb"},
        OpenCase{"lf_line_ends", "REM 夜の仕事\nRunWait \"C:\\x.exe\" -a\n",
                 "REM 夜の仕事\r\nRunWait \"C:\\x.exe\" -a\r\n"},
        OpenCase{"cr_line_end", "a\rb", "a\r\nb"},
        OpenCase{"lone_line_ends", "a\rb\n\rc\r\r\n", "a\r\nb\r\n\r\nc\r\n\r\n"},
        OpenCase{"mixed_line_ends", "a\r\nb\n\nc\r\r\n", "a\r\nb\r\n\r\nc\r\n\r\n"},
        OpenCase{"lines_past_the_edit_limit", ManyLines("\n"), ManyLines("\r\n")},
        OpenCase{"one_megabyte_of_lines", MegabyteOfLines(), MegabyteOfLines()},
        OpenCase{"missing", "", std::nullopt, Obstacle::Missing},
        OpenCase{"held_open_elsewhere", "Run a\r\n", std::nullopt, Obstacle::HeldOpen},
        OpenCase{"a_terabyte", "Run a\r\n", std::nullopt, Obstacle::Terabyte}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Saves that cannot be made: an error box, the old file stays as it was, no
// temporary file is left beside it, the text stays modified under its old
// name, and a close that asked for the save does not go on.

// A small filesystem, mounted by the tests' set-up when it may (as root),
// that a test fills to make a write fail midway.

enum class SaveTarget { ReadOnlyFile, MissingFolder, HeldOpenFile, FullDisk };

enum class SaveBy {
  SaveAs,  // an untitled document saved under the path
  Save,    // the document opened from the path, saved again
};

struct SaveCase {
  const char* name;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
  SaveTarget target;
  SaveBy by = SaveBy::SaveAs;
};

class BadSaveTest : public EditorFixture, public ::testing::WithParamInterface<SaveCase> {
 protected:
  void TearDown() override { End(); }

  std::string folder;
  std::optional<TempDir> onTinyFs;  // the folder, where the disk must fill
};

TEST_P(BadSaveTest, FailsWithAnErrorBoxAndDamagesNothing) {
  const SaveCase& row = GetParam();
  if (row.target == SaveTarget::FullDisk) {
    if (!Exists(TinyFs() + "\\mounted")) {
      GTEST_SKIP() << kNoSmallDisk;
    }
    folder = onTinyFs.emplace("save", TinyFs()).Path();
  } else {
    folder = dir / "own";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  }
  const std::string old = "Run old\r\n";
  std::string path = folder + "\\x.pns";
  std::string message = CreateError(path);
  std::string text = "Run new";

  switch (row.target) {
    case SaveTarget::ReadOnlyFile:
    case SaveTarget::HeldOpenFile:
      WriteBytes(path, old);
      break;
    case SaveTarget::MissingFolder:
      path = folder + "\\missing\\x.pns";
      message = CreateError(path);
      break;
    case SaveTarget::FullDisk:
      WriteBytes(path, old);
      ASSERT_NO_FATAL_FAILURE(FillDisk(folder, 16 * 1024));
      // More than the room left, in lines: the edit control wraps one huge
      // line slowly.
      for (int i = 0; i < 1000; ++i) text += "\r\nRun \"C:\\Tools\\new program.exe\" -" + std::to_string(i);
      message = kWriteError;
      break;
  }
  std::string name = "Untitled";
  std::string caption = kEditorTitle;
  if (row.by == SaveBy::Save) {
    ASSERT_NO_FATAL_FAILURE(OpenFile(path, "x.pns"));
    name = path;
    caption = CaptionOf("x.pns");
  }
  // Once the file is open in the editor: another program takes it now.
  HeldFile held;
  if (row.target == SaveTarget::HeldOpenFile) {
    ASSERT_TRUE(held.Hold(path));
  }
  if (row.target == SaveTarget::ReadOnlyFile) {
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  }
  const auto before = ListFolder(folder);
  SetEditText(edit, text);
  Type(edit, "!");  // a user's edit: modified
  text = EditText(edit);

  PostCommand(form, row.by == SaveBy::Save ? pns::kCmdSave : pns::kCmdSaveAs);
  if (row.by == SaveBy::SaveAs) {
    // A file that is there: the dialog asks before it is replaced.
    if (row.target == SaveTarget::MissingFolder) {
      ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(path));
    } else {
      ASSERT_NO_FATAL_FAILURE(AnswerFileDialogReplacing(path));
    }
  }
  ASSERT_NO_FATAL_FAILURE(ErrorBox(message));
  EXPECT_TRUE(NoDialog());
  EXPECT_TRUE(EditModified(edit));
  EXPECT_TRUE(EditText(edit) == text);
  EXPECT_EQ(WindowText(form), caption) << "the document took the new name";

  PostCommand(form, pns::kCmdExit);
  HWND prompt = Prompt(name);
  ASSERT_NE(prompt, nullptr);
  PressButton(prompt, IDYES);
  ASSERT_NO_FATAL_FAILURE(Finish(prompt));
  if (row.by == SaveBy::SaveAs) {
    // A file that is there: the dialog asks before it is replaced.
    if (row.target == SaveTarget::MissingFolder) {
      ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(path));
    } else {
      ASSERT_NO_FATAL_FAILURE(AnswerFileDialogReplacing(path));
    }
  }
  ASSERT_NO_FATAL_FAILURE(ErrorBox(message));
  EXPECT_TRUE(NoDialog());
  EXPECT_TRUE(app.Running()) << "the close went on after a failed save";
  EXPECT_TRUE(EditModified(edit));
  EXPECT_TRUE(EditText(edit) == text);

  held.Release();
  EXPECT_EQ(ListFolder(folder), before) << "a file was left behind or removed";
  if (row.target != SaveTarget::MissingFolder) {
    EXPECT_EQ(ReadBytes(path), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BadSaveTest,
    ::testing::Values(SaveCase{"read_only_file", SaveTarget::ReadOnlyFile},
                      SaveCase{"missing_folder", SaveTarget::MissingFolder},
                      SaveCase{"held_open_elsewhere", SaveTarget::HeldOpenFile},
                      SaveCase{"disk_full_midway", SaveTarget::FullDisk},
                      SaveCase{"read_only_file_by_save", SaveTarget::ReadOnlyFile, SaveBy::Save},
                      SaveCase{"held_open_elsewhere_by_save", SaveTarget::HeldOpenFile,
                               SaveBy::Save}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
