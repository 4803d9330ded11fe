// The exe's resources, read back the way Windows reads them: the version
// that Explorer's Details tab shows, the one manifest that the loader
// applies, an icon with the sizes the task bar and the caption ask for, and
// the event log's message table as Event Viewer formats its entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "event_messages.h"
#include "platform/win/resource_ids.h"
#include "version.h"

namespace {

struct Module {
  HMODULE handle = LoadLibraryExA(e2e::PnscriptExe().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ~Module() {
    if (handle) FreeLibrary(handle);
  }
};

std::string Resource(HMODULE module, LPCSTR type, LPCSTR name) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return {};
  const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return std::string(data, SizeofResource(module, found));
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

TEST(Resources, VersionInformationAsExplorerShowsIt) {
  const std::string exe = e2e::PnscriptExe();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(PNS_VERSION_MINOR, PNS_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, PNS_VERSION_PATCH)));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0411);  // Japanese
  EXPECT_EQ(translation[1], 1200);    // Unicode

  // Read as ANSI: the Japanese names arrive as the Shift-JIS the tool shows.
  const struct {
    const char* key;
    std::string value;
  } strings[] = {
      {"ProductName", "ポロネクスクリプト"},
      {"FileDescription", "ポロネクスクリプト"},
      {"FileVersion", PNS_VERSION_TEXT},
      {"ProductVersion", PNS_VERSION_TEXT},
      {"OriginalFilename", "pnscript.exe"},
      {"LegalCopyright", "Copyright (c) 2026 the pnscript developers"},
  };
  for (const auto& row : strings) {
    char* value = nullptr;
    const std::string path = std::string("\\StringFileInfo\\041104B0\\") + row.key;
    ASSERT_TRUE(VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        << row.key;
    EXPECT_EQ(std::string(value), row.value) << row.key;
  }
}

TEST(Resources, ExactlyOneManifestAsInvokerWithoutDpiAwareness) {
  Module exe;
  ASSERT_TRUE(exe.handle);
  std::vector<ULONG_PTR> names;
  EnumResourceNamesA(exe.handle, RT_MANIFEST, CollectName, reinterpret_cast<LONG_PTR>(&names));
  ASSERT_EQ(names, std::vector<ULONG_PTR>{1});  // CREATEPROCESS_MANIFEST_RESOURCE_ID

  const std::string manifest = Resource(exe.handle, RT_MANIFEST, MAKEINTRESOURCEA(1));
  for (const char* needed : {
           "level=\"asInvoker\"",
           "uiAccess=\"false\"",
           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
           "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
           // Code page 932 whatever the system's locale (Windows 11 on).
           "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
           "ja-JP</activeCodePage>",
       }) {
    EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
  }
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
  EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
}

TEST(Resources, IconHasTheSmallAndTheLargeSizeDrawnAsSuch) {
  Module exe;
  ASSERT_TRUE(exe.handle);
  std::vector<ULONG_PTR> groups;
  EnumResourceNamesA(exe.handle, RT_GROUP_ICON, CollectName, reinterpret_cast<LONG_PTR>(&groups));
  // The first icon group is the one Explorer shows for the exe.
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.front(), static_cast<ULONG_PTR>(PNS_ICON_APP));

  const std::string group = Resource(exe.handle, RT_GROUP_ICON, MAKEINTRESOURCEA(PNS_ICON_APP));
  ASSERT_FALSE(group.empty());
  for (int size : {16, 32, 48}) {
    // The image Windows picks for the size: one of exactly that size, not
    // one scaled from another.
    const int id = LookupIconIdFromDirectoryEx(
        reinterpret_cast<BYTE*>(const_cast<char*>(group.data())), TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0) << size;
    const std::string image = Resource(exe.handle, RT_ICON, MAKEINTRESOURCEA(id));
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << size;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
    EXPECT_EQ(header->biWidth, size);
    EXPECT_EQ(header->biHeight, 2 * size);  // the colours and the mask
    EXPECT_EQ(header->biBitCount, 32);
  }
}

// Event Viewer shows an entry's id without the severity bits, and its level
// from the entry: ids 1, 2 and 3, each an error.
static_assert(PNS_EVENT_RUN_FAILED == 0xC0000001u);
static_assert(PNS_EVENT_UNSEEN_EDITOR == 0xC0000002u);
static_assert(PNS_EVENT_CHECK_REPORT == 0xC0000003u);

// What Event Viewer shows for an entry the tool reports, once the exe is
// registered as the source's message file: the table's text for the id, in
// the language asked for, with the entry's strings put in.
std::string EventText(HMODULE module, DWORD id, LANGID language,
                      const std::vector<const char*>& inserts) {
  std::vector<DWORD_PTR> arguments;
  for (const char* insert : inserts) arguments.push_back(reinterpret_cast<DWORD_PTR>(insert));
  char text[2048];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                      module, id, language, text, sizeof text,
                                      reinterpret_cast<va_list*>(arguments.data()));
  std::string result(text, length);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

TEST(Resources, MessageTableHoldsEveryEventInJapaneseAndEnglish) {
  Module exe;
  ASSERT_TRUE(exe.handle);
  const LANGID japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
  const LANGID english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  const char* message = "Exec Error 2.";
  const char* script = "C:\\夜\\night.pns";
  const struct {
    DWORD id;
    LANGID language;
    std::vector<const char*> inserts;
    std::string text;
  } cases[] = {
      {PNS_EVENT_RUN_FAILED, japanese, {message, script},
       "スクリプトの実行に失敗しました: Exec Error 2.\r\nスクリプト: C:\\夜\\night.pns"},
      {PNS_EVENT_RUN_FAILED, english, {message, script},
       "A script run failed: Exec Error 2.\r\nScript: C:\\夜\\night.pns"},
      {PNS_EVENT_UNSEEN_EDITOR, japanese, {"pnscript.exe \"\""},
       "スクリプトが指定されていません。スクリプトなしで起動するとエディターが開きますが、"
       "画面を表示できない実行ではエディターを開けないため、何も開かずに終了コード 2 "
       "で終わりました。タスクの操作に、実行するスクリプトのパスを指定してください。\r\n"
       "コマンド ライン: pnscript.exe \"\""},
      {PNS_EVENT_UNSEEN_EDITOR, english, {"pnscript.exe"},
       "No script was given. Without a script the tool opens its editor, but an editor cannot "
       "open in a run without a screen, so nothing was opened and the tool ended with "
       "exit code 2. Put the path of the script to run in the task's action.\r\n"
       "Command line: pnscript.exe"},
      {PNS_EVENT_CHECK_REPORT, japanese, {"問題が 2 件あります（命令は 3 個）。", script},
       "確認の報告（何も実行していません）: 問題が 2 件あります（命令は 3 個）。\r\n"
       "スクリプト: C:\\夜\\night.pns"},
      {PNS_EVENT_CHECK_REPORT, english, {"2 problems", script},
       "Check report (nothing was run): 2 problems\r\nScript: C:\\夜\\night.pns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EventText(exe.handle, c.id, c.language, c.inserts), c.text)
        << "error " << GetLastError();
  }
}

}  // namespace
