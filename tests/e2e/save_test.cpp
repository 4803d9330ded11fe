// Saving and reading script files under Wine, set up as a careless or
// hostile user would: hidden files, hard and symbolic links (made from the
// Linux side), links that lead nowhere, deep folders with Japanese names,
// folders that take no new file, what a save that was killed left and what
// else has its name, files that read short or fail to read, and files that
// another program holds open.
#include <gtest/gtest.h>
#include <winioctl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor_fixture.h"

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

namespace e2e {
namespace {

using pns::kCmdOpen;
using pns::kCmdSaveAs;

std::string NamePart(const std::string& path) { return path.substr(path.rfind('\\') + 1); }


// Where the file that path names really is, links followed.
std::string FinalPath(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  char buffer[4096];
  const DWORD length = GetFinalPathNameByHandleA(file, buffer, sizeof buffer, 0);
  CloseHandle(file);
  return length && length < sizeof buffer ? std::string(buffer, length) : "";
}

DWORD LinkCount(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info = {};
  GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return info.nNumberOfLinks;
}

// Runs a command line of the Linux shell in folder and returns what it
// printed. Wine starts a Linux program in the Linux folder of the one it is
// given, and the handle it gives may be signalled before the program has
// run, so the output goes through a file that appears, whole, at the end.
std::string RunLinux(const std::string& folder, const std::string& command) {
  static int counter = 0;
  const std::string out = ".pns-linux-" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(++counter);
  std::string commandLine =
      "sh -c \"(" + command + ") >" + out + ".part 2>&1; mv " + out + ".part " + out + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA("Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &info)) {
    return "(not started)";
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  const std::string path = folder + "\\" + out;
  if (!WaitFor([&] { return Exists(path); }, 10000)) return "(no answer)";
  const std::string output = ReadBytes(path);
  DeleteFileA(path.c_str());
  return output;
}

// A symbolic link's reparse data on Windows (REPARSE_DATA_BUFFER, which the
// user-mode headers lack).
struct SymbolicLinkReparse {
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  WORD substituteNameOffset;
  WORD substituteNameLength;
  WORD printNameOffset;
  WORD printNameLength;
  DWORD flags;
  wchar_t names[1];
};

// On Windows: the target as the link stores it, with "/" as the tests
// write it; "" for anything but a symbolic link.
std::string WindowsLinkTarget(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::vector<BYTE> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  const BOOL read = DeviceIoControl(file, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), &got, nullptr);
  CloseHandle(file);
  const auto* reparse = reinterpret_cast<const SymbolicLinkReparse*>(buffer.data());
  if (!read || reparse->tag != IO_REPARSE_TAG_SYMLINK) return "";
  const std::wstring wide(reparse->names + reparse->printNameOffset / sizeof(wchar_t),
                          reparse->printNameLength / sizeof(wchar_t));
  std::string target(wide.size() * 2, '\0');
  target.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                                        target.data(), static_cast<int>(target.size()),
                                                        nullptr, nullptr)));
  for (char& c : target) {
    if (c == '\\') c = '/';
  }
  return target;
}

// What the symbolic link name in folder leads to, as the system stores it;
// "" for anything else. Under Wine from the Linux side, since Wine shows a
// link to a file as the file, and a link to nothing or a loop not at all.
std::string LinkTarget(const std::string& folder, const std::string& name) {
  if (!OnWine()) return WindowsLinkTarget(folder + "\\" + name);
  std::string target = RunLinux(folder, "readlink " + name);
  while (!target.empty() && target.back() == '\n') target.pop_back();
  // Linux speaks UTF-8; the test, the code page.
  std::wstring wide(target.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, target.data(), static_cast<int>(target.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  std::string ansi(wide.size() * 2, '\0');
  ansi.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                                  static_cast<int>(ansi.size()), nullptr, nullptr));
  return ansi;
}

// A symbolic link named link in folder, to target (relative to folder,
// and perhaps nowhere). Wine's CreateSymbolicLink does nothing, so the
// Linux ln makes it.
bool MakeSymbolicLink(const std::string& folder, const std::string& target, const std::string& link) {
  if (!OnWine()) {
    std::string windowsTarget = target;
    for (char& c : windowsTarget) {
      if (c == '/') c = '\\';
    }
    return CreateSymbolicLinkA((folder + "\\" + link).c_str(), windowsTarget.c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
           LinkTarget(folder, link) == target;
  }
  RunLinux(folder, "ln -s " + target + " " + link);
  return LinkTarget(folder, link) == target;
}

// Windows lets only administrators, and everybody in Developer Mode, make
// symbolic links; under Wine the Linux side makes them.
bool CanMakeSymbolicLinks() {
  static const bool can = [] {
    if (OnWine()) return true;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string link = std::string(temp) + "pns-link-" + std::to_string(GetCurrentProcessId());
    if (!CreateSymbolicLinkA(link.c_str(), "nowhere", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
      return false;
    }
    DeleteFileA(link.c_str());
    return true;
  }();
  return can;
}
constexpr char kNoSymbolicLinkRight[] =
    "making symbolic links is a right this user lacks "
    "(SeCreateSymbolicLinkPrivilege: run as administrator, or turn on Developer Mode)";

// ---------------------------------------------------------------------------
// After a save the file is still what it was, and nothing is left beside it.

struct KeepCase {
  const char* name;
  friend void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }
  // Makes the files in folder, the old text "old"; the path the editor
  // opens and saves, or "" when the system cannot make them.
  std::string (*setUp)(const std::string& folder);
  // Checks them after the save of the text "new".
  void (*check)(const std::string& folder);
};

class KeepTest : public EditorFixture, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTest, SaveWritesTheTextAndKeepsTheFileAsItWas) {
  const std::string path = GetParam().setUp(dir.Path());
  if (path.empty() && !CanMakeSymbolicLinks()) GTEST_SKIP() << kNoSymbolicLinkRight;
  if (path.empty()) GTEST_SKIP() << "the file system cannot make these files";
  ASSERT_NO_FATAL_FAILURE(OpenFile(path, NamePart(path)));
  ASSERT_EQ(EditText(edit), "old");
  SetEditText(edit, "new");
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  EXPECT_EQ(ReadBytes(path), "new");
  GetParam().check(dir.Path());
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeepTest,
    ::testing::Values(
        KeepCase{"hidden_file",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\x.pns", "old");
                   SetFileAttributesA((folder + "\\x.pns").c_str(), FILE_ATTRIBUTE_HIDDEN);
                   return folder + "\\x.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_TRUE(GetFileAttributesA((folder + "\\x.pns").c_str()) & FILE_ATTRIBUTE_HIDDEN);
                   EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"x.pns"});
                 }},
        KeepCase{"hard_link",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\x.pns", "old");
                   if (!CreateHardLinkA((folder + "\\y.pns").c_str(), (folder + "\\x.pns").c_str(), nullptr)) {
                     return std::string();
                   }
                   return folder + "\\x.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_EQ(ReadBytes(folder + "\\y.pns"), "new");
                   EXPECT_EQ(LinkCount(folder + "\\x.pns"), 2u);
                   EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"x.pns", "y.pns"}));
                 }},
        KeepCase{"symbolic_link",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\t.pns", "old");
                   if (!MakeSymbolicLink(folder, "t.pns", "l.pns")) return std::string();
                   return folder + "\\l.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_EQ(ReadBytes(folder + "\\t.pns"), "new");
                   EXPECT_EQ(FinalPath(folder + "\\l.pns"), FinalPath(folder + "\\t.pns"))
                       << "the link became a file of its own";
                   EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"l.pns", "t.pns"}));
                 }},
        // ア (83 41) and ヂ (83 61) differ in what a comparison that folds
        // case takes for a letter: the link is still seen as one.
        KeepCase{"symbolic_link_to_a_name_that_folds_alike",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\ヂ.pns", "old");
                   if (!MakeSymbolicLink(folder, "ヂ.pns", "ア.pns")) return std::string();
                   return folder + "\\ア.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_EQ(ReadBytes(folder + "\\ヂ.pns"), "new");
                   EXPECT_EQ(LinkTarget(folder, "ア.pns"), "ヂ.pns") << "the link became a file";
                   EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"ア.pns", "ヂ.pns"}));
                 }},
        // A leftover's name taken by a link to a file elsewhere: the link,
        // and the file, stay as they are; the save writes beside under
        // another name. Normally and in place.
        KeepCase{"link_to_a_file_elsewhere_under_the_temporary_name",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\x.pns", "old");
                   CreateDirectoryA((folder + "\\other").c_str(), nullptr);
                   WriteBytes(folder + "\\other\\victim.txt", "victim");
                   if (!MakeSymbolicLink(folder, "other/victim.txt", "x.pns.~save")) return std::string();
                   return folder + "\\x.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_EQ(ReadBytes(folder + "\\other\\victim.txt"), "victim");
                   EXPECT_EQ(LinkTarget(folder, "x.pns.~save"), "other/victim.txt");
                   EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"other", "x.pns", "x.pns.~save"}));
                 }},
        KeepCase{"link_to_a_file_elsewhere_under_the_temporary_name_of_a_hard_link",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\x.pns", "old");
                   CreateDirectoryA((folder + "\\other").c_str(), nullptr);
                   WriteBytes(folder + "\\other\\victim.txt", "victim");
                   if (!CreateHardLinkA((folder + "\\y.pns").c_str(), (folder + "\\x.pns").c_str(), nullptr) ||
                       !MakeSymbolicLink(folder, "other/victim.txt", "x.pns.~save")) {
                     return std::string();
                   }
                   return folder + "\\x.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_EQ(ReadBytes(folder + "\\y.pns"), "new");
                   EXPECT_EQ(ReadBytes(folder + "\\other\\victim.txt"), "victim");
                   EXPECT_EQ(LinkTarget(folder, "x.pns.~save"), "other/victim.txt");
                   EXPECT_EQ(ListFolder(folder),
                             (std::vector<std::string>{"other", "x.pns", "x.pns.~save", "y.pns"}));
                 }},
        KeepCase{"link_to_nothing_under_the_temporary_name",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\x.pns", "old");
                   if (!MakeSymbolicLink(folder, "nowhere", "x.pns.~save")) return std::string();
                   return folder + "\\x.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_EQ(LinkTarget(folder, "x.pns.~save"), "nowhere");
                   EXPECT_FALSE(Exists(folder + "\\nowhere"));
                   EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"x.pns"});
                 }},
        KeepCase{"folder_under_the_temporary_name",
                 [](const std::string& folder) {
                   WriteBytes(folder + "\\x.pns", "old");
                   CreateDirectoryA((folder + "\\x.pns.~save").c_str(), nullptr);
                   return folder + "\\x.pns";
                 },
                 [](const std::string& folder) {
                   EXPECT_TRUE(GetFileAttributesA((folder + "\\x.pns.~save").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
                   EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"x.pns", "x.pns.~save"}));
                 }}),
    [](const auto& test) { return std::string(test.param.name); });

// The file's identity (its index on the volume) after a save: a plain file
// is replaced by the finished temporary file, even beside a name that folds
// alike; a link's file is written in place.
TEST_F(KeepTest, APlainFileIsReplacedAndALinkedOneWrittenInPlace) {
  const std::string folder = dir.Path();
  WriteBytes(folder + "\\ア.pns", "old");
  WriteBytes(folder + "\\ヂ.pns", "other");
  WriteBytes(folder + "\\t.pns", "old");
  if (!CanMakeSymbolicLinks()) GTEST_SKIP() << kNoSymbolicLinkRight;
  ASSERT_TRUE(MakeSymbolicLink(folder, "t.pns", "l.pns"));
  const struct {
    const char* opened;
    const char* file;  // where the text lands
    bool replaced;
  } cases[] = {{"ア.pns", "ア.pns", true}, {"l.pns", "t.pns", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    const std::string file = folder + "\\" + c.file;
    const auto index = [&] {
      HANDLE h = CreateFileA(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      BY_HANDLE_FILE_INFORMATION info = {};
      GetFileInformationByHandle(h, &info);
      CloseHandle(h);
      return (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    };
    const unsigned long long before = index();
    ASSERT_NO_FATAL_FAILURE(OpenFile(folder + "\\" + c.opened, c.opened));
    SetEditText(edit, "new");
    ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(index() != before, c.replaced);
  }
  EXPECT_EQ(ReadBytes(folder + "\\ヂ.pns"), "other");
  EXPECT_EQ(LinkTarget(folder, "l.pns"), "t.pns");
}

// A name that leads nowhere, a link to nothing or a loop of links, is
// neither followed nor made into a file: the create error, and the link
// stays as it was.
TEST_F(KeepTest, SaveAsOntoALinkThatLeadsNowhereIsRefused) {
  const std::string folder = dir.Path();
  if (!CanMakeSymbolicLinks()) GTEST_SKIP() << kNoSymbolicLinkRight;
  ASSERT_TRUE(MakeSymbolicLink(folder, "nowhere.pns", "dangling.pns"));
  ASSERT_TRUE(MakeSymbolicLink(folder, "loop2.pns", "loop1.pns"));
  ASSERT_TRUE(MakeSymbolicLink(folder, "loop1.pns", "loop2.pns"));
  Type(edit, "Run a");
  for (const auto& [name, target] : {std::pair<std::string, std::string>{"dangling.pns", "nowhere.pns"},
                                     {"loop1.pns", "loop2.pns"}}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "\\" + name;
    ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdSaveAs, path));
    ASSERT_NO_FATAL_FAILURE(ErrorBox(CreateError(path)));
    EXPECT_EQ(LinkTarget(folder, name), target);
    EXPECT_EQ(WindowText(form), kEditorTitle);
    EXPECT_TRUE(EditModified(edit));
  }
  EXPECT_EQ(LinkTarget(folder, "loop2.pns"), "loop1.pns");
  EXPECT_TRUE(ListFolder(folder).empty());
}

// ---------------------------------------------------------------------------
// Folders where a temporary file cannot simply be made.

class SaveFolderTest : public EditorFixture {};

// Under 260 characters but over 260 bytes in Shift-JIS: Open reads there, so
// Save must write there.
TEST_F(SaveFolderTest, DeepFolderWithJapaneseNames) {
  std::string folder = dir.Path();
  for (int i = 0; i < 12; ++i) {
    folder += "\\長いフォルダー名の例";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
  }
  const std::string path = folder + "\\x.pns";
  ASSERT_GT(path.size(), 260u);

  Type(edit, "Run a");
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdSaveAs, path));
  EXPECT_TRUE(NoDialog()) << "an error box";
  EXPECT_EQ(WindowText(form), CaptionOf("x.pns"));
  EXPECT_EQ(ReadBytes(path), "Run a");
  // Once more, now replacing the file.
  SetEditText(edit, "Run b");
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  EXPECT_EQ(ReadBytes(path), "Run b");
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"x.pns"});

  SetEditText(edit, "");
  ASSERT_NO_FATAL_FAILURE(OpenFile(path, "x.pns"));
  EXPECT_EQ(EditText(edit), "Run b");
}

// A volume with no free entries: the file may be written, no file may be
// added beside it.
TEST_F(SaveFolderTest, FolderThatTakesNoNewFileIsSavedInPlace) {
  if (!Exists(FewInodes() + "\\mounted")) GTEST_SKIP() << kNoSmallDisk;
  TempDir folder("save", FewInodes());
  TempDir filler("fill", FewInodes());
  const std::string path = folder.Path() + "\\x.pns";
  WriteBytes(path, "old");
  for (int i = 0;; ++i) {
    ASSERT_LT(i, 1000) << "the file table does not fill";
    HANDLE file = CreateFileA((filler.Path() + "\\" + std::to_string(i)).c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) break;
    CloseHandle(file);
  }

  ASSERT_NO_FATAL_FAILURE(OpenFile(path, "x.pns"));
  SetEditText(edit, "new text, longer than the old");
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  EXPECT_EQ(ReadBytes(path), "new text, longer than the old");
  EXPECT_EQ(ListFolder(folder.Path()), std::vector<std::string>{"x.pns"});
}

// The disk fills while the file is saved: the old text stays (written back,
// in place), and so does what a save that was killed left beside it, the
// only copy of an older text; the save's own temporary file goes.
struct DiskFullCase {
  const char* name;
  bool hardLinked;  // written in place
  bool leftover;
  friend void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << c.name; }
};

class DiskFullSaveTest : public EditorFixture, public ::testing::WithParamInterface<DiskFullCase> {};

TEST_P(DiskFullSaveTest, KeepsTheOldTextAndEveryLeftover) {
  if (!Exists(TinyFs() + "\\mounted")) GTEST_SKIP() << kNoSmallDisk;
  const DiskFullCase& c = GetParam();
  TempDir folder("save", TinyFs());
  const std::string x = folder.Path() + "\\x.pns";
  const std::string y = folder.Path() + "\\y.pns";
  const std::string leftover = x + ".~save";
  const std::string old(8192, 'o');
  WriteBytes(x, old);
  if (c.hardLinked) {
    ASSERT_TRUE(CreateHardLinkA(y.c_str(), x.c_str(), nullptr));
  }
  if (c.leftover) WriteBytes(leftover, "older text");
  if (c.leftover) {
    // Told of on Open; the file itself is opened.
    ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdOpen, x));
    AnswerBox("確認", IDNO);
    ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("x.pns"); }, 10000));
  } else {
    ASSERT_NO_FATAL_FAILURE(OpenFile(x, "x.pns"));
  }
  ASSERT_NO_FATAL_FAILURE(FillDisk(folder.Path(), 16 * 1024));
  const auto before = ListFolder(folder.Path());

  // More than the room left, in lines: the edit control wraps one huge line
  // slowly.
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "Run \"C:\\Tools\\new program.exe\" -" + std::to_string(i) + "\r\n";
  SetEditText(edit, text);
  Type(edit, "!");
  PostCommand(form, pns::kCmdSave);
  ASSERT_NO_FATAL_FAILURE(ErrorBox(kWriteError));

  EXPECT_TRUE(EditModified(edit));
  EXPECT_TRUE(ReadBytes(x) == old);
  if (c.hardLinked) {
    EXPECT_TRUE(ReadBytes(y) == old);
  }
  if (c.leftover) {
    EXPECT_EQ(ReadBytes(leftover), "older text");
  }
  EXPECT_EQ(ListFolder(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, DiskFullSaveTest,
                         ::testing::Values(DiskFullCase{"in_place", true, false},
                                           DiskFullCase{"in_place_beside_a_leftover", true, true},
                                           DiskFullCase{"replacing_beside_a_leftover", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Every script that Open reads, Save writes: full paths of 254 to 259
// characters, where "NAME.~save" passes the system's 260. A short name
// beside the file serves; where none fits, the file is written in place.

struct LongPathCase {
  std::string name;
  std::size_t length;                  // characters of the full path
  std::vector<std::string> characters;  // what folder names are made of, in turn
  std::string fileName;
  bool newFile;  // made by Save As, else opened and saved
  friend void PrintTo(const LongPathCase& c, std::ostream* os) { *os << c.name; }
};

class LongPathTest : public EditorFixture, public ::testing::WithParamInterface<LongPathCase> {};

std::size_t Utf16Length(const std::string& ansi) {
  return static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0));
}

TEST_P(LongPathTest, SavesWhereItOpens) {
  const LongPathCase& c = GetParam();
  // Folders of at most 100 characters, so that the file's name ends the
  // path at its length.
  std::string folder = dir.Path();
  std::size_t left = c.length - Utf16Length(folder) - 1 - Utf16Length(c.fileName);
  ASSERT_LT(left, 1000u) << "the test's folder is too long for the case";
  for (std::size_t i = 0; left > 0;) {
    std::size_t take = std::min<std::size_t>(left - 1, 100);
    if (left - 1 - take == 1) --take;  // a folder of no name cannot follow
    std::string name;
    for (std::size_t k = 0; k < take; ++k) name += c.characters[i++ % c.characters.size()];
    folder += "\\" + name;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    left -= take + 1;
  }
  const std::string path = folder + "\\" + c.fileName;
  ASSERT_EQ(Utf16Length(path), c.length) << path;

  if (c.newFile) {
    Type(edit, "Run new");
    ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdSaveAs, path));
    EXPECT_TRUE(NoDialog()) << "an error box";
    EXPECT_EQ(WindowText(form), CaptionOf(c.fileName));
  } else {
    WriteBytes(path, "Run old");
    ASSERT_NO_FATAL_FAILURE(OpenFile(path, c.fileName));
    EXPECT_EQ(EditText(edit), "Run old");
    SetEditText(edit, "Run new");
    ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  }
  EXPECT_EQ(ReadBytes(path), "Run new");
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{c.fileName});
}

std::vector<LongPathCase> LongPathCases() {
  const std::vector<std::string> ascii = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  const std::vector<std::string> japanese = {"長", "い", "フ", "ォ", "ル", "ダ", "ー", "名", "の", "例"};
  std::vector<LongPathCase> cases;
  for (std::size_t length = 254; length <= 259; ++length) {
    const std::string n = std::to_string(length);
    cases.push_back({"ascii_" + n, length, ascii, "night-backup-job.pns", false});
    cases.push_back({"japanese_" + n, length, japanese, "夜間バックアップ用スクリプト.pns", false});
  }
  // A name too short for even the short temporary name: written in place.
  cases.push_back({"ascii_259_short_name", 259, ascii, "a.pns", false});
  cases.push_back({"japanese_259_short_name", 259, japanese, "夜.pns", false});
  cases.push_back({"new_file_ascii_259", 259, ascii, "night-backup-job.pns", true});
  cases.push_back({"new_file_japanese_259_short_name", 259, japanese, "夜.pns", true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, LongPathTest, ::testing::ValuesIn(LongPathCases()),
                         [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------------
// What a save that was killed left beside the file may be the only copy of
// a text: Open tells of it, offers the newest as an untitled document, and
// nothing is deleted until a save to the file after that.

struct LeftoverCase {
  const char* name;
  bool hardLinked;  // saved in place
  int answer;       // to the question on Open
  friend void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }
};

class LeftoverTest : public EditorFixture, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, OpenTellsAndOnlyASaveAfterThatDeletes) {
  const LeftoverCase& c = GetParam();
  const std::string x = dir / "x.pns";
  WriteBytes(x, "Run old");
  if (c.hardLinked) {
    ASSERT_TRUE(CreateHardLinkA((dir / "y.pns").c_str(), x.c_str(), nullptr));
  }
  WriteBytes(x + ".~save", "Run older");
  WriteBytes(x + ".~save3", "Run newer");
  // Written last by its time, whatever the order of the names.
  FILETIME earlier = {0x10000000, 0x01D00000};
  HANDLE older = CreateFileA((x + ".~save").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(older, INVALID_HANDLE_VALUE);
  SetFileTime(older, nullptr, nullptr, &earlier);
  CloseHandle(older);
  const auto before = ListFolder(dir.Path());

  ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdOpen, x));
  const std::string question = AnswerBox("確認", c.answer);
  EXPECT_EQ(question.rfind(x + " ", 0), 0u) << question;
  EXPECT_NE(question.find("\n  x.pns.~save（"), std::string::npos) << question;
  EXPECT_NE(question.find("\n  x.pns.~save3（"), std::string::npos) << question;
  EXPECT_NE(question.find("最後に書かれたのは x.pns.~save3（"), std::string::npos) << question;
  EXPECT_EQ(ListFolder(dir.Path()), before) << "Open deleted or made something";

  if (c.answer == IDCANCEL) {
    EXPECT_EQ(WindowText(form), kEditorTitle);
    EXPECT_EQ(EditText(edit), "");
    return;
  }
  if (c.answer == IDYES) {
    ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("Untitled"); }, 10000));
    EXPECT_EQ(EditText(edit), "Run newer");
    EXPECT_TRUE(EditModified(edit));
    // Saved over the file it belongs to, which the save dialog asks about.
    PostCommand(form, pns::kCmdSave);
    HWND dialog = WaitFileDialog(app);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FileDialogName(dialog), "Untitled");
    FillFileDialog(dialog, x);
    AnswerReplaceQuestion(dialog, IDYES);
    Finish(dialog);
    EXPECT_EQ(ReadBytes(x), "Run newer");
  } else {
    ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("x.pns"); }, 10000));
    EXPECT_EQ(EditText(edit), "Run old");
    SetEditText(edit, "Run new");
    ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
    EXPECT_EQ(ReadBytes(x), "Run new");
  }
  EXPECT_TRUE(NoDialog());
  if (c.hardLinked) {
    EXPECT_EQ(ReadBytes(dir / "y.pns"), ReadBytes(x));
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"x.pns", "y.pns"}));
  } else {
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"x.pns"});
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, LeftoverTest,
                         ::testing::Values(LeftoverCase{"no_opens_the_file", false, IDNO},
                                           LeftoverCase{"no_beside_a_hard_link", true, IDNO},
                                           LeftoverCase{"yes_opens_the_newest_untitled", false, IDYES},
                                           LeftoverCase{"cancel_opens_nothing", false, IDCANCEL}),
                         [](const auto& test) { return std::string(test.param.name); });

// Sets when path was last written, as another program's save would.
void SetWriteTime(const std::string& path, FILETIME written) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
}

// A leftover is deleted only as Open showed it: one that another editor
// wrote under its name after that is kept, and one box after the save says
// so, once. Names match as Windows matches them, case aside.
struct ShownCase {
  const char* name;
  const char* leftover;  // its name beside x.pns
  const char* rewrite;   // written over it between Open and Save, or nullptr
  bool oldTimeBack;      // and its time of writing put back as Open saw it
  friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class LeftoverShownTest : public EditorFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(LeftoverShownTest, ASaveDeletesOnlyTheLeftoverOpenShowed) {
  const ShownCase& c = GetParam();
  const std::string x = dir / "x.pns";
  const std::string leftover = dir / c.leftover;
  WriteBytes(x, "Run old");
  WriteBytes(leftover, "Run older");
  const FILETIME shown = {0x10000000, 0x01D00000};
  ASSERT_NO_FATAL_FAILURE(SetWriteTime(leftover, shown));

  ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdOpen, x));
  const std::string question = AnswerBox("確認", IDNO);
  EXPECT_NE(question.find("\n  x.pns.~save（"), std::string::npos) << question;
  ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("x.pns"); }, 10000));
  if (c.rewrite) {
    WriteBytes(leftover, c.rewrite);
    if (c.oldTimeBack) {
      ASSERT_NO_FATAL_FAILURE(SetWriteTime(leftover, shown));
    }
  }

  SetEditText(edit, "Run new");
  DWORD_PTR result = 0;
  SendMessageTimeoutA(edit, EM_SETMODIFY, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &result);
  PostCommand(form, pns::kCmdSave);
  if (c.rewrite) {
    const std::string said = AnswerBox(kEditorTitle, IDOK);
    EXPECT_EQ(said.rfind(x + " ", 0), 0u) << said;
    EXPECT_NE(said.find("\n  x.pns.~save（"), std::string::npos) << said;
  }
  ASSERT_TRUE(WaitFor([&] { return !EditModified(edit); }, 10000)) << "not saved";
  EXPECT_TRUE(NoDialog());
  EXPECT_EQ(ReadBytes(x), "Run new");
  if (!c.rewrite) {
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"x.pns"});
    return;
  }
  EXPECT_EQ(ReadBytes(leftover), c.rewrite);
  // Said once: the next save neither deletes it nor says it again.
  ASSERT_NO_FATAL_FAILURE(SaveWithoutDialog());
  std::vector<std::string> expected = {"x.pns", c.leftover};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFolder(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, LeftoverShownTest,
    ::testing::Values(ShownCase{"unchanged_is_deleted", "x.pns.~save", nullptr, false},
                      ShownCase{"in_another_case_is_found_and_deleted", "X.PNS.~save", nullptr, false},
                      ShownCase{"rewritten_is_kept", "x.pns.~save", "Run other", false},
                      ShownCase{"another_size_at_the_same_time_is_kept", "x.pns.~save",
                                "Run another text", true},
                      ShownCase{"in_another_case_rewritten_is_kept", "X.PNS.~save", "Run other", false}),
    [](const auto& test) { return std::string(test.param.name); });

// A question cancelled is no leftover told of: a save onto the file after
// it deletes nothing.
class LeftoverCancelledTest : public EditorFixture {};

TEST_F(LeftoverCancelledTest, ASaveOntoTheFileDeletesNothing) {
  const std::string x = dir / "x.pns";
  WriteBytes(x, "Run old");
  WriteBytes(x + ".~save", "Run older");
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kCmdOpen, x));
  AnswerBox("確認", IDCANCEL);
  EXPECT_EQ(WindowText(form), kEditorTitle);

  SetEditText(edit, "Run new");
  PostCommand(form, pns::kCmdSaveAs);
  ASSERT_NO_FATAL_FAILURE(AnswerFileDialogReplacing(x));
  ASSERT_TRUE(WaitFor([&] { return WindowText(form) == CaptionOf("x.pns"); }, 10000));
  EXPECT_TRUE(NoDialog());
  EXPECT_EQ(ReadBytes(x), "Run new");
  EXPECT_EQ(ReadBytes(x + ".~save"), "Run older");
}

// ---------------------------------------------------------------------------
// Reading: a read that fails, or ends short of the size the file had when
// opened, is the file-open error in the runner and in the editor, never a
// short script. Linux's sysfs gives both: its files claim 4096 bytes and
// hold a few, and some fail to read.

enum class Mode { Run, Open };

struct ReadCase {
  const char* name;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
  const char* unixPath;
  bool failing;  // else short
  Mode mode;
};

// Whether the file behaves as the case needs: some systems lack it.
bool ReadsAsExpected(const std::string& path, bool failing) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  std::string buffer(65536, '\0');
  DWORD got = 0;
  const bool sized = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= 65536;
  const bool read = sized && ReadFile(file, buffer.data(), static_cast<DWORD>(size.QuadPart), &got, nullptr);
  CloseHandle(file);
  return sized && (failing ? !read : read && got < size.QuadPart);
}

// A run of path stops at the file-open error box, then the editor.
void ExpectRunRefused(const std::string& path, const std::string& log) {
  Pnscript app(" \"" + path + "\"", log);
  HWND box = WaitRunErrorBox(app);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), OpenError(path));
  ExpectEditorAfterStoppedRun(app, box, log);
}

// Opening path in the editor gives the file-open error box; the editor
// keeps its text and name.
void ExpectOpenRefused(const std::string& path) {
  EditorSession editor;
  ASSERT_TRUE(editor.WaitReady()) << "the editor did not come up";
  SetEditText(editor.edit, "before");
  ASSERT_NO_FATAL_FAILURE(editor.ChooseFile(kCmdOpen, path));
  ASSERT_NO_FATAL_FAILURE(editor.ErrorBox(OpenError(path)));
  EXPECT_EQ(EditText(editor.edit), "before");
  EXPECT_EQ(WindowText(editor.form), kEditorTitle);
  SetEditText(editor.edit, "");
  PostMessageA(editor.form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(editor.app.WaitExit(10000));
}

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

// On Windows a read fails where another program has locked the bytes (the
// open succeeds: it shares reading and writing); no Windows file reads
// shorter than its size, as Linux's sysfs files do under Wine.
TEST_P(ReadTest, IsTheFileOpenError) {
  TempDir dir("read");
  std::string path = FromUnix(GetParam().unixPath);
  HeldFile locker;
  if (!OnWine()) {
    if (!GetParam().failing) GTEST_SKIP() << "no file on Windows reads shorter than its size";
    path = dir / "locked.pns";
    WriteBytes(path, "Run a\r\n");
    ASSERT_TRUE(locker.Hold(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    ASSERT_TRUE(locker.LockAll());
  }
  if (!ReadsAsExpected(path, GetParam().failing)) GTEST_SKIP() << path << " does not read that way here";
  if (GetParam().mode == Mode::Run) {
    ExpectRunRefused(path, dir / "probe.log");
  } else {
    ExpectOpenRefused(path);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadTest,
    ::testing::Values(ReadCase{"short_script", "/sys/class/net/lo/mtu", false, Mode::Run},
                      ReadCase{"failing_script", "/sys/class/net/lo/speed", true, Mode::Run},
                      ReadCase{"short_file_opened", "/sys/class/net/lo/mtu", false, Mode::Open},
                      ReadCase{"failing_file_opened", "/sys/class/net/lo/speed", true, Mode::Open}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// A file that another program reads is still read; one that another program
// may be writing is refused, so that a half-written script never runs.

struct ShareCase {
  const char* name;
  friend void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }
  DWORD access;  // what the other program opened it for
  DWORD share;   // what it lets others do
  bool read;     // the tool reads it
  Mode mode;
};

class ShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareTest, ReadsBesideAReaderButNotBesideAWriter) {
  TempDir dir("share");
  const std::string log = dir / "probe.log";
  const std::string script = dir / "s.pns";
  const std::string text = "RunWait \"" + ProbeExe() + "\" ran\r\n";
  WriteBytes(script, text);
  HeldFile held(script, GetParam().access, GetParam().share);
  ASSERT_TRUE(held.Held());

  if (!GetParam().read) {
    if (GetParam().mode == Mode::Run) {
      ExpectRunRefused(script, log);
    } else {
      ExpectOpenRefused(script);
    }
  } else if (GetParam().mode == Mode::Run) {
    Pnscript app(" \"" + script + "\"", log);
    DWORD code = 999;
    ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code)) << "the run did not end";
    EXPECT_EQ(code, 0u);
    const auto runs = ReadProbeLog(log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine, " ran");
  } else {
    EditorSession editor;
    ASSERT_TRUE(editor.WaitReady()) << "the editor did not come up";
    ASSERT_NO_FATAL_FAILURE(editor.ChooseFile(kCmdOpen, script));
    EXPECT_TRUE(WaitFor([&] { return WindowText(editor.form) == CaptionOf("s.pns"); }, 10000));
    EXPECT_EQ(EditText(editor.edit), text);
    SetEditText(editor.edit, "");
    PostMessageA(editor.form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(editor.app.WaitExit(10000));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ShareTest,
    ::testing::Values(
        ShareCase{"script_held_by_a_reader", GENERIC_READ, FILE_SHARE_READ, true, Mode::Run},
        ShareCase{"script_held_by_a_writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false,
                  Mode::Run},
        ShareCase{"file_held_by_a_reader_opened", GENERIC_READ, FILE_SHARE_READ, true, Mode::Open},
        ShareCase{"file_held_by_a_writer_opened", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  false, Mode::Open}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
