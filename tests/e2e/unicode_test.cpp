// Unicode at the tool's edges, under Wine: scripts saved as UTF-8 or UTF-16
// by other editors, and names that the ANSI code page (932) cannot hold,
// which must be refused rather than read as a look-alike (U+00A5 as "\").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "editor/win/menu_ids.h"
#include "editor_fixture.h"
#include "tests/unit/unicode_bytes.h"

namespace e2e {
namespace {

const std::wstring kYen = L"\u00A5";

std::wstring Wide(const std::string& ansi) {
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), size);
  return wide;
}

// The encodings a script may be saved in, each made from UTF-16 text.
enum class Encoding { ShiftJis, Utf8, Utf16Le, Utf16Be };

std::string Narrow(UINT codePage, const std::wstring& text) {
  const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::string Encode(const std::wstring& text, Encoding encoding) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.data()), text.size());
  switch (encoding) {
    case Encoding::ShiftJis:
      return Narrow(CP_ACP, text);
    case Encoding::Utf8:
      return "\xEF\xBB\xBF" + pns::Utf8Bytes(units);
    case Encoding::Utf16Le:
      return "\xFF\xFE" + pns::Utf16Bytes(units, false);
    case Encoding::Utf16Be:
      return "\xFE\xFF" + pns::Utf16Bytes(units, true);
  }
  return std::string();
}

const struct EncodingCase {
  const char* name;
  Encoding encoding;
} kEncodings[] = {
    {"Shift-JIS", Encoding::ShiftJis},
    {"UTF-8 with signature", Encoding::Utf8},
    {"UTF-16 LE", Encoding::Utf16Le},
    {"UTF-16 BE", Encoding::Utf16Be},
};

class UnicodeRunTest : public ::testing::Test {
 protected:
  // Runs to the end without a window; the exit code.
  DWORD RunToEnd(Pnscript& app) {
    const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
    EXPECT_TRUE(ending.ended) << "the run did not end";
    EXPECT_FALSE(ending.windowSeen) << "a window or box appeared";
    return ending.exitCode;
  }

  TempDir dir{"unicode"};
  const std::string log = dir / "probe.log";
};

// The same script in each encoding starts the same programs with the same
// command lines: a probe in a folder with Japanese in its name (trail bytes
// 0x5C), Japanese and half-width katakana in the parameters, every line
// end, and a script whose own name is Japanese.
TEST_F(UnicodeRunTest, TheSameScriptInEveryEncodingRunsTheSamePrograms) {
  const std::string folder = dir / "表ソ";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string probe = folder + "\\probe.exe";
  ASSERT_TRUE(CopyFileA(ProbeExe().c_str(), probe.c_str(), FALSE));
  const std::string text = "REM 夜の表ソ\r\n"
                           "RunWait \"" + probe + "\" 表 ソ ｱｲｳ \"C:\\表 ソ\\x.pns\"\r\n"
                           "runwait \"" + probe + "\" second\n"
                           "RUNWAIT \"" + probe + "\" third\r"
                           "Run \"" + probe + "\" run 日本語";
  const std::vector<std::string> expected = {
      " 表 ソ ｱｲｳ \"C:\\表 ソ\\x.pns\"",
      " second",
      " third",
      "\"" + probe + "\" run 日本語",
  };

  for (const EncodingCase& e : kEncodings) {
    SCOPED_TRACE(e.name);
    DeleteFileA(log.c_str());
    const std::string script = dir / "夜の表.pns";
    WriteBytes(script, Encode(Wide(text), e.encoding));
    Pnscript app(" \"" + script + "\"", log);
    EXPECT_EQ(RunToEnd(app), 0u);
    // Run does not wait: its program may log after the tool has ended.
    ASSERT_TRUE(WaitFor([&] { return ReadProbeLog(log).size() >= expected.size(); }, 10000));
    EXPECT_EQ(ProbeCommandLines(log), expected);
  }
}

// A line that the code page cannot hold does not run, nor does any line
// after it; the lines before it have run, and one error box names it.
TEST_F(UnicodeRunTest, ALineWithACharacterTheCodePageLacksStopsTheRun) {
  const std::string rw = "RunWait \"" + ProbeExe() + "\"";
  const std::wstring first = Wide(rw + " first\r\n");
  const std::wstring last = Wide("\r\n" + rw + " never\r\n");
  const struct {
    const char* name;
    std::string bytes;
    int line;
  } cases[] = {
      {"a yen sign in a path, UTF-8",
       Encode(first + Wide(rw + " \"C:\\a") + kYen + L"b.pns\"" + last, Encoding::Utf8), 2},
      {"a character Shift-JIS lacks, UTF-16 LE",
       Encode(first + L"REM \u00E9t\u00E9" + last, Encoding::Utf16Le), 2},
      {"a lone surrogate, UTF-16 BE",
       Encode(first + L"REM\r\n" + L"REM \xD800" + last, Encoding::Utf16Be), 3},
      {"a truncated UTF-8 sequence",
       Encode(first, Encoding::Utf8) + "REM \xE8\xA1" + Encode(last, Encoding::Utf8).substr(3), 2},
      {"an odd last byte, UTF-16 LE", Encode(first, Encoding::Utf16Le) + "R", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(log.c_str());
    const std::string script = dir / "s.pns";
    WriteBytes(script, c.bytes);

    Pnscript app(" \"" + script + "\"", log);
    HWND box = WaitRunErrorBox(app);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageText(box), UnusableCharacterError(script, c.line));
    EXPECT_EQ(ProbeCommandLines(log), std::vector<std::string>{" first"});
    ExpectEditorAfterStoppedRun(app, box, log, 1);
  }
}

// "a¥b.pns" must never become "a\b.pns", a script in another folder: a name
// that the code page cannot hold names no file. A Japanese name that it can
// hold, started the same way, runs.
TEST_F(UnicodeRunTest, ANameTheCodePageLacksNamesNoFile) {
  const std::string rw = "RunWait \"" + ProbeExe() + "\"";
  ASSERT_TRUE(CreateDirectoryA((dir / "a").c_str(), nullptr));
  WriteBytes(dir / "a\\b.pns", rw + " a-backslash-b");
  const std::wstring folder = Wide(dir.Path());
  WriteBytes(folder + L"\\a" + kYen + L"b.pns", rw + " a-yen-b");
  WriteBytes(dir / "表ソ.pns", rw + " japanese");

  const struct {
    const char* name;
    std::wstring tail;
    DWORD code;
    std::vector<std::string> ran;
  } cases[] = {
      {"quoted", L" \"" + folder + L"\\a" + kYen + L"b.pns\"", 2, {}},
      {"unquoted", L" " + folder + L"\\a" + kYen + L"b.pns", 2, {}},
      {"a second argument", L" \"" + folder + L"\\a\" " + kYen + L"b.pns", 2, {}},
      {"Japanese the code page holds", L" \"" + folder + L"\\\u8868\u30BD.pns\"", 0, {" japanese"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(log.c_str());
    Pnscript app(c.tail, log);
    EXPECT_EQ(RunToEnd(app), c.code);
    EXPECT_EQ(ProbeCommandLines(log), c.ran);
  }
}

// The file dialogs: a chosen name that the code page cannot hold is refused
// with the command's error box, and nothing is opened, added or written.
class UnicodeDialogTest : public EditorFixture {};

TEST_F(UnicodeDialogTest, ANameTheCodePageLacksIsRefused) {
  ASSERT_TRUE(CreateDirectoryA((dir / "c").c_str(), nullptr));
  const std::string old = "Run old\r\n";
  WriteBytes(dir / "c\\d.pns", old);
  const std::wstring chosen = Wide(dir.Path()) + L"\\c" + kYen + L"d.pns";
  WriteBytes(chosen, "Run yen\r\n");
  const std::string shown = dir / "c?d.pns";

  const struct {
    const char* name;
    int command;
    std::string message;
  } cases[] = {
      {"Open", pns::kCmdOpen, OpenError(shown)},
      {"Run insertion", pns::kCmdInsertRun, OpenError(shown)},
      {"RunWait insertion", pns::kCmdInsertRunWait, OpenError(shown)},
      {"Save As", pns::kCmdSaveAs, CreateError(shown)},
  };
  // The file is there: the save dialog asks first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A change to lose, but for Open, which would first ask about it.
    const bool modified = c.command != pns::kCmdOpen;
    SetEditText(edit, "Run a");
    if (modified) Type(edit, "!");
    const std::string before = EditText(edit);
    const auto folderBefore = ListFolder(dir.Path());
    if (c.command == pns::kCmdSaveAs) {
      PostCommand(form, c.command);
      HWND dialog = WaitFileDialog(app);
      ASSERT_NE(dialog, nullptr);
      FillFileDialog(dialog, chosen);
      AnswerReplaceQuestion(dialog, IDYES);
      Finish(dialog);
    } else {
      ASSERT_NO_FATAL_FAILURE(ChooseFile(c.command, chosen));
    }
    ASSERT_NO_FATAL_FAILURE(ErrorBox(c.message));
    EXPECT_EQ(EditText(edit), before);
    EXPECT_EQ(EditModified(edit), modified);
    EXPECT_EQ(WindowText(form), kEditorTitle) << "the document took a name";
    EXPECT_EQ(ReadBytes(dir / "c\\d.pns"), old);
    EXPECT_EQ(ListFolder(dir / "c"), std::vector<std::string>{"d.pns"});
    EXPECT_EQ(ListFolder(dir.Path()), folderBefore);
  }
}

// Open of a file saved as UTF-8 or UTF-16 shows its Shift-JIS text, marked
// modified; Save then writes it in Shift-JIS. A file with a character the
// code page lacks is not opened, not even in part: the box names the line,
// as a run's does.
TEST_F(UnicodeDialogTest, OpenShowsAUnicodeFileConvertedAndModified) {
  const std::string text = "RunWait \"C:\\表\\ソ.exe\" ｱｲｳ\r\nWindowsReboot\nREM end\r";
  const std::string shown = "RunWait \"C:\\表\\ソ.exe\" ｱｲｳ\r\nWindowsReboot\r\nREM end\r\n";
  std::string caption;
  for (const EncodingCase& e : kEncodings) {
    SCOPED_TRACE(e.name);
    const std::string name = std::to_string(static_cast<int>(e.encoding)) + ".pns";
    WriteBytes(dir / name, Encode(Wide(text), e.encoding));
    ASSERT_NO_FATAL_FAILURE(OpenFile(dir / name, name));
    EXPECT_EQ(EditText(edit), shown);
    EXPECT_EQ(EditModified(edit), e.encoding != Encoding::ShiftJis);
    ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
    EXPECT_EQ(ReadBytes(dir / name), shown);
    caption = CaptionOf(name);
  }

  const std::string path = dir / "x.pns";
  WriteBytes(path, Encode(L"Run a\r\nRun C:\\a" + kYen + L"b.exe", Encoding::Utf8));
  SetEditText(edit, "before");
  ASSERT_NO_FATAL_FAILURE(ChooseFile(pns::kCmdOpen, path));
  ASSERT_NO_FATAL_FAILURE(ErrorBox(UnusableCharacterError(path, 2)));
  EXPECT_EQ(EditText(edit), "before");
  EXPECT_EQ(WindowText(form), caption);
}

// Notepad's "UTF-8" (no signature), which a run reads as Shift-JIS: the
// editor shows the text that was meant, says so, and a save writes it in
// Shift-JIS.
TEST_F(UnicodeDialogTest, OpenOfUtf8WithoutASignatureShowsTheTextAndSaysSo) {
  const std::string path = dir / "notepad.pns";
  // Read as Shift-JIS, these bytes are no text (as the check finds).
  const std::string shown = "REM ok\r\nRunWait \"C:\\ツール\\backup.exe\"\r\n";
  std::string utf8 = Encode(Wide(shown), Encoding::Utf8);
  ASSERT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
  WriteBytes(path, utf8.substr(3));
  ASSERT_NO_FATAL_FAILURE(ChooseFile(pns::kCmdOpen, path));
  const std::string said = AnswerBox(kEditorTitle, IDOK);
  EXPECT_NE(said.find(path), std::string::npos) << said;
  EXPECT_NE(said.find("UTF-8"), std::string::npos) << said;
  EXPECT_NE(said.find("Shift-JIS"), std::string::npos) << said;
  EXPECT_EQ(WindowText(form), CaptionOf("notepad.pns"));
  EXPECT_EQ(EditText(edit), shown);
  EXPECT_TRUE(EditModified(edit));
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  EXPECT_EQ(ReadBytes(path), shown);
}

}  // namespace
}  // namespace e2e
