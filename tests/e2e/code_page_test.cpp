// The tool where Windows does not give it code page 932, as a Windows that
// ignores its manifest's setting starts it (Windows 10 of another locale,
// or with the UTF-8 option): edit mode and the check's window first say so
// in a box any locale reads, then go on; a run goes on as before. Seen
// through copies of the tool whose manifests ask for no code page (the
// prefix's own) and for UTF-8.
#include <gtest/gtest.h>

#include <cwchar>

#include "driver.h"

namespace e2e {
namespace {

constexpr UINT kJapanese = 932;

// The code page of a process whose manifest asks for none.
UINT SystemCodePage() {
  wchar_t digits[8] = {};
  GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, 8);
  return static_cast<UINT>(std::wcstoul(digits, nullptr, 10));
}

std::wstring WideText(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return text;
}

struct Copy {
  const char* name;
  std::string (*exe)();
  UINT (*codePage)();
  friend void PrintTo(const Copy& c, std::ostream* os) { *os << c.name; }
};

class CodePageTest : public ::testing::TestWithParam<Copy> {
 protected:
  TempDir dir{"code page"};
  const UINT codePage = GetParam().codePage();

  Launch Start(const std::string& tail) {
    Launch launch;
    launch.exe = GetParam().exe();
    launch.tail = tail;
    launch.noOutput = true;  // the check's report in its window
    return launch;
  }

  // The notice, when the copy's code page is not 932, answered; then the
  // window of the given class that follows it.
  HWND PastTheNotice(Pnscript& app, const char* windowClass) {
    if (codePage == kJapanese) {
      const HWND window = app.WaitWindow(windowClass);
      EXPECT_EQ(app.WaitWindow("#32770", 300), nullptr) << "a notice where the code page is 932";
      return window;
    }
    const HWND box = app.WaitWindow("#32770");
    if (!box) {
      ADD_FAILURE() << "no notice";
      return nullptr;
    }
    EXPECT_EQ(WideText(box), L"ポロネクスクリプト - コード ページ / Code page");
    const std::wstring text = WideText(GetDlgItem(box, 0xFFFF));
    const std::wstring number = std::to_wstring(codePage);
    // What is wrong and what is needed, in both languages.
    for (const std::wstring& needed :
         {L"Windows からはコード ページ " + number + L" が割り当てられました",
          L"but Windows gave it code page " + number + L".", std::wstring(L"必要なもの: Windows 11"),
          std::wstring(L"Needed: Windows 11"), std::wstring(L"language for non-Unicode programs")}) {
      EXPECT_NE(text.find(needed), std::wstring::npos) << "lacks: " << testing::PrintToString(needed);
    }
    EXPECT_TRUE(app.WaitWindow(windowClass, 300) == nullptr) << "shown before the notice was read";
    PressButton(box, IDOK);
    return app.WaitWindow(windowClass);
  }
};

TEST_P(CodePageTest, EditModeSaysWhatIsNeededThenOpensTheEditor) {
  Pnscript app(Start(""));
  const HWND form = PastTheNotice(app, "TFScrpt");
  ASSERT_NE(form, nullptr) << "no editor";
  PostMessageA(form, WM_CLOSE, 0, 0);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
}

TEST_P(CodePageTest, CheckWindowSaysWhatIsNeededThenShowsTheReport) {
  WriteBytes(dir / "a.pns", "REM nothing to run\r\n");
  Pnscript app(Start(" /check \"" + (dir / "a.pns") + "\""));
  const HWND window = PastTheNotice(app, "PnsTextWindow");
  ASSERT_NE(window, nullptr) << "no report";
  PostMessageA(window, WM_CLOSE, 0, 0);
  DWORD code = 999;
  ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
}

// A run shows nothing more: a script without Japanese works there.
TEST_P(CodePageTest, RunOfAScriptWithoutJapaneseGoesOnAsBefore) {
  const std::string log = dir / "probe.log";
  WriteBytes(dir / "a.pns", "RunWait \"" + ProbeExe() + "\" one\r\n");
  Launch launch = Start(" \"" + (dir / "a.pns") + "\"");
  launch.probeLog = log;
  Pnscript app(launch);
  const Ending ending = app.WatchUntilExit(kRunTimeoutMs);
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitCode, 0u);
  EXPECT_FALSE(ending.windowSeen);
  const auto runs = ReadProbeLog(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].commandLine, " one");
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CodePageTest,
    ::testing::Values(Copy{"system_code_page", PnscriptSystemCodePageExe, SystemCodePage},
                      Copy{"utf8", PnscriptUtf8Exe, [] { return UINT{65001}; }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
