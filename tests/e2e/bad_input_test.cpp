// Bad input handed to the real pnscript.exe under Wine: scripts with odd
// bytes and sizes, odd command lines, files the editor cannot open or save.
// Each must end in the stated result or a clear error box: never a crash, a
// hang or a damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "driver.h"
#include "editor/menu_ids.h"

namespace e2e {
namespace {

using namespace std::string_literals;

constexpr DWORD kRunTimeoutMs = 30000;
const std::string kAppTitle = "ポロネクスクリプト";
// The application title in edit mode, and the caption of a form that
// names no file.
const std::string kEditorTitle = "ポロネクスクリプト･エディター";
const std::string kEditorCaption = kEditorTitle;
const std::string kCaptionSuffix = " - ポロネクスクリプト･エディター";

std::string OpenError(const std::string& path) { return "ﾌｧｲﾙ " + path + " は開けません."; }
std::string CreateError(const std::string& path) { return "ﾌｧｲﾙ " + path + " を作成できません."; }
const std::string kWriteError = "ｽﾄﾘｰﾑへの書き込みｴﾗｰ.";

// A file opened by "another program" with no sharing, until destroyed.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool Held() const { return file_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_;
};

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
  bool windowSeen = false;
  const bool ended = WaitFor(
      [&] {
        windowSeen = windowSeen || AnyWindowOnScreen(app);
        return !app.Running();
      },
      kRunTimeoutMs);
  ASSERT_TRUE(ended) << "the run did not end";
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(0, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(windowSeen) << "a window or box appeared";

  std::vector<std::string> ran;
  for (const ProbeRun& run : ReadProbeLog(log)) ran.push_back(run.commandLine);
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
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Runs that cannot go on: one error box titled with the application title,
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
  HeldOpen held(GetParam().holdScript ? script : dir / "none");
  ASSERT_EQ(held.Held(), GetParam().holdScript);

  Pnscript app(" \"" + script + "\"", log);
  HWND box = app.WaitWindow("#32770");
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(WindowText(box), kAppTitle);
  std::string pattern = GetParam().pattern;
  const size_t slot = pattern.find("%s");
  if (slot != std::string::npos) pattern.replace(slot, 2, RegexQuote(script));
  const std::string text = ItemText(box, 0xFFFF);
  EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << text;
  EXPECT_EQ(app.Form(0), nullptr) << "the editor came before the box was answered";

  ExpectEditorAfterStoppedRun(app, box, log);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BadRunTest,
    ::testing::Values(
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
    [](const auto& info) { return std::string(info.param.name); });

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
      longFolders.push_back(folder);
    }
    longPath = folder + "\\s.pns";
    ASSERT_GT(longPath.size(), 260u);
    HANDLE file = CreateFileW(LongName(longPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string bytes = "RunWait \"" + ProbeExe() + "\" ran\r\n";
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  void TearDown() override {
    // The driver's clean-up cannot reach past MAX_PATH.
    DeleteFileW(LongName(longPath).c_str());
    for (auto it = longFolders.rbegin(); it != longFolders.rend(); ++it) {
      RemoveDirectoryW(LongName(*it).c_str());
    }
  }

  TempDir dir{"bad command line"};
  const std::string log = dir / "probe.log";
  const std::string script = dir / "s.pns";
  std::string longPath;
  std::vector<std::string> longFolders;
};

TEST_P(BadCommandLineTest, IsSplitAndJoinedAsStated) {
  ASSERT_NE(script.find(' '), std::string::npos);
  Pnscript app(GetParam().tail(script, longPath), log);

  if (GetParam().outcome == Outcome::Editor) {
    HWND form = app.Form();
    ASSERT_NE(form, nullptr) << "no editor";
    EXPECT_EQ(WindowText(form), kEditorCaption);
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

  bool windowSeen = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        windowSeen = windowSeen || AnyWindowOnScreen(app);
        return !app.Running();
      },
      kRunTimeoutMs))
      << "the tool did not end";
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(0, &code));
  EXPECT_FALSE(windowSeen);
  const auto runs = ReadProbeLog(log);
  if (GetParam().outcome == Outcome::Runs) {
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(runs.size(), 1u) << "the script did not run";
    EXPECT_EQ(runs[0].commandLine, " ran");
  } else {
    EXPECT_EQ(code, 2u);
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
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The editor: opening files it cannot take, and saves that cannot be made.

// Starts the editor and answers its file dialog for a menu command.
class EditorSession {
 public:
  EditorSession() : app_("") {
    form_ = app_.Form();
    edit_ = form_ ? FindWindowExA(form_, nullptr, "Edit", nullptr) : nullptr;
  }
  ~EditorSession() {
    // Not modified, so the close asks nothing.
    if (edit_ && app_.Running()) {
      SetEditText(edit_, "");
      PostMessageA(form_, WM_CLOSE, 0, 0);
      app_.WaitExit(10000);
    }
  }
  bool Ready() const { return edit_ != nullptr; }
  HWND Form() const { return form_; }
  HWND Edit() const { return edit_; }
  Pnscript& App() { return app_; }

  // Chooses the menu command and names path in its file dialog; true once
  // the dialog has gone.
  bool Choose(int command, const std::string& path) {
    PostCommand(form_, command);
    HWND dialog = app_.WaitWindow("#32770");
    if (!dialog) return false;
    FillFileDialog(dialog, path);
    return WaitGone(dialog);
  }
  // The error box that follows, if one comes within the time.
  HWND ErrorBox(DWORD timeoutMs = 5000) { return app_.WaitWindow("#32770", timeoutMs); }

 private:
  Pnscript app_;
  HWND form_ = nullptr;
  HWND edit_ = nullptr;
};

struct OpenCase {
  const char* name;
  friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  bool held;         // another program holds the file open
  const char* text;  // the editor's text afterwards; nullptr: the open fails
  long long sparseSize = 0;  // the file grown to this size with NULs
};

const std::string& MegabyteOfLines() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < (1u << 20)) t += "Run \"C:\\Tools\\some program.exe\" -x -y -z\r\n";
    return t;
  }();
  return text;
}

class BadOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(BadOpenTest, OpensAsStatedOrLeavesTheEditorAsItWas) {
  TempDir dir("bad open");
  const std::string path = dir / "x.pns";
  WriteBytes(path, GetParam().bytes);
  if (GetParam().sparseSize) {
    ASSERT_TRUE(GrowSparse(path, GetParam().sparseSize));
  }
  HeldOpen held(GetParam().held ? path : dir / "none");

  EditorSession editor;
  ASSERT_TRUE(editor.Ready());
  SetEditText(editor.Edit(), "before");
  ASSERT_TRUE(editor.Choose(pns::kCmdOpen, path));

  if (GetParam().text) {
    ASSERT_TRUE(WaitFor([&] { return WindowText(editor.Form()) == "x.pns" + kCaptionSuffix; },
                        5000))
        << WindowText(editor.Form());
    EXPECT_EQ(EditText(editor.Edit()), GetParam().text);
    EXPECT_FALSE(EditModified(editor.Edit()));
    EXPECT_EQ(editor.App().WaitWindow("#32770", 0), nullptr);
  } else {
    HWND box = editor.ErrorBox();
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(WindowText(box), kEditorTitle);
    EXPECT_EQ(ItemText(box, 0xFFFF), OpenError(path));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitGone(box));
    EXPECT_EQ(EditText(editor.Edit()), "before");
    EXPECT_EQ(WindowText(editor.Form()), kEditorCaption);
  }
  EXPECT_TRUE(editor.App().Running());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadOpenTest,
    ::testing::Values(OpenCase{"empty", "", false, ""},
                      OpenCase{"only_cr_lf", "\r\n", false, "\r\n"},
                      OpenCase{"nul_in_the_middle", "Run a\nRun b\0Run c\r\n"s, false,
                               "Run a\r\nRun b"},
                      OpenCase{"lone_line_ends", "a\rb\n\rc\r\r\n", false, "a\r\nb\r\n\r\nc\r\n\r\n"},
                      OpenCase{"held_open_elsewhere", "Run a\r\n", true, nullptr},
                      // More than the memory can hold.
                      OpenCase{"a_terabyte", "Run a\r\n", false, nullptr, 1LL << 40},
                      OpenCase{"one_megabyte_of_lines", MegabyteOfLines(), false, MegabyteOfLines().c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves that cannot be made: the old file stays as it was, no temporary
// file is left beside it, and the text stays modified under its old name.

// A small filesystem, mounted by the tests' set-up when it may (as root),
// that a test fills to make a write fail midway.
std::string TinyFs() { return FromUnix(PNS_TINY_FS_UNIX); }

enum class SaveTarget { ReadOnlyFile, MissingFolder, HeldOpenFile, FullDisk };

struct SaveCase {
  const char* name;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
  SaveTarget target;
};

class BadSaveTest : public ::testing::TestWithParam<SaveCase> {
 protected:
  void TearDown() override {
    if (!folder.empty()) {
      for (const std::string& name : ListFolder(folder)) {
        SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((folder + "\\" + name).c_str());
      }
      RemoveDirectoryA(folder.c_str());
    }
  }

  std::string folder;
};

TEST_P(BadSaveTest, FailsWithAnErrorBoxAndDamagesNothing) {
  TempDir temp("bad save");
  folder = temp.Path() + "\\own";
  if (GetParam().target == SaveTarget::FullDisk) {
    if (!Exists(TinyFs() + "\\mounted")) {
      folder.clear();
      GTEST_SKIP() << "no small filesystem mounted at " << TinyFs() << " (needs root)";
    }
    folder = TinyFs() + "\\save " + std::to_string(GetCurrentProcessId());
  }
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string old = "Run old\r\n";
  std::string path = folder + "\\x.pns";
  std::string message = CreateError(path);
  std::string text = "Run new";

  switch (GetParam().target) {
    case SaveTarget::ReadOnlyFile:
      WriteBytes(path, old);
      ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
      break;
    case SaveTarget::MissingFolder:
      path = folder + "\\missing\\x.pns";
      message = CreateError(path);
      break;
    case SaveTarget::HeldOpenFile:
      WriteBytes(path, old);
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
  const auto before = ListFolder(folder);
  HeldOpen held(GetParam().target == SaveTarget::HeldOpenFile ? path : folder + "\\none");

  EditorSession editor;
  ASSERT_TRUE(editor.Ready());
  SetEditText(editor.Edit(), text);
  Type(editor.Edit(), "!");  // a user's edit: modified
  text = EditText(editor.Edit());
  ASSERT_TRUE(editor.Choose(pns::kCmdSaveAs, path));

  HWND box = editor.ErrorBox();
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(WindowText(box), kEditorTitle);
  EXPECT_EQ(ItemText(box, 0xFFFF), message);
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitGone(box));

  EXPECT_TRUE(EditModified(editor.Edit()));
  EXPECT_TRUE(EditText(editor.Edit()) == text);
  EXPECT_EQ(WindowText(editor.Form()), kEditorCaption) << "the document took the new name";
  auto after = ListFolder(folder);
  EXPECT_EQ(after, before) << "a file was left behind or removed";
  held.Release();
  if (GetParam().target != SaveTarget::MissingFolder) {
    EXPECT_EQ(ReadBytes(path), old);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BadSaveTest,
    ::testing::Values(SaveCase{"read_only_file", SaveTarget::ReadOnlyFile},
                      SaveCase{"missing_folder", SaveTarget::MissingFolder},
                      SaveCase{"held_open_elsewhere", SaveTarget::HeldOpenFile},
                      SaveCase{"disk_full_midway", SaveTarget::FullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
