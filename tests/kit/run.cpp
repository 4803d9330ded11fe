// The test kit's runner, which run-tests.cmd starts in the kit's folder on
// a tester's PC (or under Wine, scripts/check-kit.sh). It does there what
// ctest does in the build tree: lists the end-to-end tests, runs each in a
// process of its own, two at a time (the groups of groups.txt apart, as in
// tests/e2e/CMakeLists.txt), gives a test that failed beside another one
// more run alone, and writes
//
//   test-results.xml  JUnit: one testcase per test, failures with the
//                     test's output, skips with their reasons;
//   summary.txt       one screen: what the PC is (Windows, its code page,
//                     the code page and font the tool got), the counts, the
//                     failures with their assertions, and last the skipped
//                     tests with reasons.
//
// A run again in the same folder first keeps the earlier run's files as
// summary-previous.txt, test-results-previous.xml and work-previous.
//
//   kit_run.exe [FILTER]   FILTER: gtest's pattern of the tests to run
//
// Exit code 0 when every test passed (skips allowed), 1 when one failed,
// 2 when the tests could not be run at all.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "version.h"

namespace {

constexpr DWORD kTestTimeoutMs = 120000;  // as ctest's TIMEOUT of each test
constexpr DWORD kListTimeoutMs = 60000;   // as ctest's DISCOVERY_TIMEOUT
constexpr size_t kLanes = 2;              // as the suite: two at a time
constexpr size_t kOutputTailBytes = 6000;
constexpr size_t kFailureLines = 8;  // of a failure's message, in the summary

std::wstring Wide(const std::string& text, UINT codePage) {
  if (text.empty()) return L"";
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                                      wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

// The test programs' texts are Shift-JIS (their sources are compiled so).
std::string Utf8FromTests(const std::string& bytes) { return Utf8(Wide(bytes, 932)); }

bool ReadAll(const std::wstring& path, std::string* bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes->append(buffer, got);
  CloseHandle(file);
  return true;
}

bool WriteAll(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What a handle reaches, as a full path ("\\?\C:\..."); "" when unknown.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

// Opens the name itself, not what a link there leads to (on Windows).
HANDLE OpenAsItself(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The attributes of what the handle reaches, when that is the entry of
// that very name (`expected`, its final path); INVALID_FILE_ATTRIBUTES
// otherwise.
DWORD AttributesAsItself(HANDLE handle, const std::wstring& expected) {
  if (handle == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  FILE_BASIC_INFO basic = {};
  if (CompareStringOrdinal(FinalPath(handle).c_str(), -1, expected.c_str(), -1, TRUE) != CSTR_EQUAL ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return INVALID_FILE_ATTRIBUTES;
  }
  return basic.FileAttributes;
}

// Removes an entry and, if it is a folder, what it holds, through handles
// only: each is deleted only when its handle reaches that very name
// (`expected`, its final path). A link is then deleted as the link on
// Windows; under Wine a handle reaches a Linux link's target, and a
// deletion by name deletes the target, so such a link stays, and so does
// the folder that holds it. True when nothing stayed.
bool RemoveTreeSafely(const std::wstring& path, const std::wstring& expected) {
  // Looked at without the right to delete, which would keep the folder's
  // listing below from opening it.
  const HANDLE look = OpenAsItself(path, FILE_READ_ATTRIBUTES);
  const DWORD attributes = AttributesAsItself(look, expected);
  if (look != INVALID_HANDLE_VALUE) CloseHandle(look);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  bool removed = true;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        removed = RemoveTreeSafely(path + L"\\" + name, expected + L"\\" + name) && removed;
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
  }
  if (!removed) return false;
  const HANDLE handle = OpenAsItself(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
  if (AttributesAsItself(handle, expected) == INVALID_FILE_ATTRIBUTES) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    FILE_BASIC_INFO writable = {};
    writable.FileAttributes = attributes & ~FILE_ATTRIBUTE_READONLY;
    if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(handle, FileBasicInfo, &writable, sizeof writable);
  }
  FILE_DISPOSITION_INFO dispose = {TRUE};
  removed = SetFileInformationByHandle(handle, FileDispositionInfo, &dispose, sizeof dispose);
  CloseHandle(handle);
  return removed && !Exists(path);
}

// XML 1.0 takes no control characters but tab and the line ends.
std::string XmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
    }
  }
  return out;
}

std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#x0A;", "\n"}, {"&#x0D;", "\r"},
      {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += std::strlen(to)) {
      text.replace(at, std::strlen(from), to);
    }
  }
  return text;
}

// The value of attribute name in the element that starts at `at`.
std::string Attribute(const std::string& xml, size_t at, const std::string& name) {
  const size_t end = xml.find('>', at);
  const size_t found = xml.find(" " + name + "=\"", at);
  if (found == std::string::npos || found > end) return "";
  const size_t from = found + name.size() + 3;
  return xml.substr(from, xml.find('"', from) - from);
}

// gtest's filter patterns: * any run of characters, ? any one.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  return *name && (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

// gtest's filter: patterns separated by ':', a '-' before those to leave out.
bool FilterTakes(const std::string& filter, const std::string& name) {
  const size_t minus = filter.find('-');
  const std::string positive = minus == std::string::npos ? filter : filter.substr(0, minus);
  const std::string negative = minus == std::string::npos ? "" : filter.substr(minus + 1);
  const auto any = [&](const std::string& patterns) {
    for (size_t at = 0; at <= patterns.size();) {
      size_t end = patterns.find(':', at);
      if (end == std::string::npos) end = patterns.size();
      if (end > at && Matches(patterns.substr(at, end - at).c_str(), name.c_str())) return true;
      at = end + 1;
    }
    return false;
  };
  return (positive.empty() || any(positive)) && !any(negative);
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 160) {
    // Cut between characters: never inside a UTF-8 sequence.
    size_t end = 157;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    line = line.substr(0, end) + "...";
  }
  return line;
}

void Print(const std::string& utf8) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = Wide(utf8, CP_UTF8);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

// Whether this process's token is elevated (run as administrator).
bool Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool elevated =
      GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
  CloseHandle(token);
  return elevated;
}

struct Test {
  std::string name;
  std::string group;  // "alone", or a group whose tests never run together
  enum class State { Pending, Passed, Failed, Skipped } state = State::Pending;
  std::string message;   // the failure or the skip reason (UTF-8)
  std::string output;    // the end of what it printed, on a failure (UTF-8)
  std::string firstFailure;  // a failure beside another test, passed alone
  double seconds = 0;
};

class Kit {
 public:
  Kit(std::wstring folder, std::string filter)
      : folder_(std::move(folder)), work_(folder_ + L"work\\"), filter_(std::move(filter)) {}

  // An earlier run's files get the name "-previous" (replacing those of
  // the run before it), so that this run neither destroys nor mixes with
  // them. Its work folder is moved, not emptied: the tests leave links in
  // it, which a deletion by name would follow.
  void KeepPrevious() {
    const std::pair<const wchar_t*, const wchar_t*> files[] = {{L"summary.txt", L"summary-previous.txt"},
                                                               {L"test-results.xml", L"test-results-previous.xml"}};
    for (const auto& [name, previous] : files) {
      if (Exists(folder_ + name)) {
        MoveFileExW((folder_ + name).c_str(), (folder_ + previous).c_str(), MOVEFILE_REPLACE_EXISTING);
      }
    }
    if (!Exists(folder_ + L"work")) return;
    const std::wstring previous = folder_ + L"work-previous";
    if (Exists(previous) && !RemoveTreeSafely(previous, FolderFinalPath() + L"work-previous")) {
      // What stays (links under Wine) is moved aside, under a name of its own.
      for (int n = 1; n < 1000; ++n) {
        const std::wstring aside = folder_ + L"work-left-" + std::to_wstring(n);
        if (!Exists(aside) && MoveFileW(previous.c_str(), aside.c_str())) {
          notes_.push_back("An earlier run's work-previous holds what this runner does not delete (links): "
                           "moved to " + Utf8(aside.substr(folder_.size())));
          break;
        }
      }
    }
    if (!MoveFileW((folder_ + L"work").c_str(), previous.c_str())) {
      notes_.push_back("The earlier run's folder work could not be moved to work-previous (error " +
                       std::to_string(GetLastError()) + ")");
    }
  }

  bool Prepare() {
    if (!CreateDirectoryW(work_.c_str(), nullptr) || !CreateDirectoryW((work_ + L"tmp").c_str(), nullptr) ||
        !CreateDirectoryW((work_ + L"results").c_str(), nullptr)) {
      return false;
    }
    // The tests' files stay inside the kit, in a folder whose path the
    // system's code page spells (a user's %TEMP% may not be).
    SetEnvironmentVariableW(L"TMP", (work_ + L"tmp").c_str());
    SetEnvironmentVariableW(L"TEMP", (work_ + L"tmp").c_str());
    // The kit's copy of the tool records power requests here, never sends them.
    SetEnvironmentVariableW(L"PNS_POWER_LOG", (work_ + L"power-requests.log").c_str());
    // The tests that would change the PC beyond this folder (a scheduled
    // task) read it: they run only elevated, on a real Windows.
    SetEnvironmentVariableW(L"PNS_KIT_ELEVATED", elevated_ ? L"1" : L"0");
    return true;
  }

  // What a report from a stranger's PC needs first.
  void DescribeSystem() {
    lines_.push_back("pnscript test kit " PNS_VERSION_TEXT ", run " + Now());
    lines_.push_back("Kit folder:     " + Utf8(folder_));
    lines_.push_back(std::string("Run as:         ") +
                     (elevated_ ? "administrator (elevated)" : "the normal user (not elevated)"));
    lines_.push_back("Windows:        " + WindowsVersion());
    wchar_t system[LOCALE_NAME_MAX_LENGTH] = {}, user[LOCALE_NAME_MAX_LENGTH] = {};
    GetSystemDefaultLocaleName(system, LOCALE_NAME_MAX_LENGTH);
    GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH);
    const UINT acp = GetACP();
    lines_.push_back("System code page: " + std::to_string(acp) + (acp == CP_UTF8 ? " (UTF-8 beta setting on)" : "") +
                     ", OEM " + std::to_string(GetOEMCP()) + "; system locale " + Utf8(system) +
                     ", user locale " + Utf8(user));
    DescribeTool();
    AddNotes();
  }

  // The tests, from e2e_tests.exe's list; an empty string, or why not.
  std::string List() {
    const std::wstring listFile = work_ + L"list.txt";
    DWORD code = 0;
    std::string error;
    if (!Run(L"--gtest_list_tests", listFile, kListTimeoutMs, &code, &error)) return error;
    if (code != 0) return "e2e_tests.exe --gtest_list_tests ended with exit code " + std::to_string(code);
    std::string list;
    ReadAll(listFile, &list);
    std::string suite;
    size_t from = 0;
    while (from < list.size()) {
      size_t end = list.find('\n', from);
      if (end == std::string::npos) end = list.size();
      std::string line = list.substr(from, end - from);
      from = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t comment = line.find("  #");
      if (comment != std::string::npos) line.resize(comment);
      if (line.empty()) continue;
      if (line[0] != ' ') {
        suite = line;
      } else {
        Test test;
        test.name = suite + line.substr(line.find_first_not_of(' '));
        if (FilterTakes(filter_, test.name)) tests_.push_back(test);
      }
    }
    std::string groups;
    ReadAll(folder_ + L"groups.txt", &groups);
    for (Test& test : tests_) {
      size_t at = 0;
      while (at < groups.size()) {
        size_t end = groups.find('\n', at);
        if (end == std::string::npos) end = groups.size();
        std::string line = groups.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t space = line.find(' ');
        if (space != std::string::npos && Matches(line.c_str() + space + 1, test.name.c_str())) {
          test.group = line.substr(0, space);
        }
      }
    }
    if (tests_.empty()) return "e2e_tests.exe listed no tests" + (filter_.empty() ? "" : " that match " + filter_);
    return "";
  }

  void RunAll() {
    Print("Running " + std::to_string(tests_.size()) +
          " tests; leave mouse and keyboard alone until the end (about 5 to 10 minutes).\r\n");
    const ULONGLONG start = GetTickCount64();
    std::vector<Test*> together, alone;
    for (Test& test : tests_) (test.group == "alone" ? alone : together).push_back(&test);
    RunLanes(together, kLanes, "");
    RunLanes(alone, 1, "");
    // A test that failed beside another runs once more, alone: passing
    // then, it passes, and is named as depending on its neighbours.
    std::vector<Test*> again;
    for (Test& test : tests_) {
      if (test.state == Test::State::Failed && test.group != "alone") {
        test.firstFailure = test.message;
        again.push_back(&test);
      }
    }
    if (!again.empty()) Print("Running the " + std::to_string(again.size()) + " failed tests again, alone:\r\n");
    finished_ = 0;
    RunLanes(again, 1, "again ");
    for (Test* test : again) {
      if (test->state != Test::State::Passed) test->firstFailure.clear();
    }
    seconds_ = static_cast<double>(GetTickCount64() - start) / 1000.0;
    // What the tests left in their temporary folder, as far as that is
    // safe; their results stay.
    RemoveTreeSafely(work_ + L"tmp", FolderFinalPath() + L"work\\tmp");
  }

  bool WriteResults() {
    size_t failed = 0, skipped = 0;
    for (const Test& test : tests_) {
      failed += test.state == Test::State::Failed;
      skipped += test.state == Test::State::Skipped;
    }
    char head[256];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<testsuites name=\"pnscript-tests\" tests=\"%zu\" failures=\"%zu\" skipped=\"%zu\" "
                  "errors=\"0\" time=\"%.1f\">\n"
                  "  <testsuite name=\"e2e_tests\" tests=\"%zu\" failures=\"%zu\" skipped=\"%zu\" "
                  "errors=\"0\" time=\"%.1f\">\n",
                  tests_.size(), failed, skipped, seconds_, tests_.size(), failed, skipped, seconds_);
    std::string xml = head;
    for (const Test& test : tests_) {
      char time[32];
      std::snprintf(time, sizeof time, "%.2f", test.seconds);
      // status as ctest writes it, which scripts/show-failures.sh reads.
      const char* status = test.state == Test::State::Failed    ? "fail"
                           : test.state == Test::State::Skipped ? "notrun"
                                                                : "run";
      xml += "    <testcase name=\"" + XmlText(test.name) + "\" classname=\"" +
             XmlText(test.name.substr(0, test.name.find('.'))) + "\" time=\"" + time + "\" status=\"" +
             status + "\"";
      if (test.state == Test::State::Failed) {
        xml += ">\n      <failure message=\"" + XmlText(test.message) + "\"/>\n      <system-out>" +
               XmlText(test.output) + "</system-out>\n    </testcase>\n";
      } else if (test.state == Test::State::Skipped) {
        xml += ">\n      <skipped message=\"" + XmlText(test.message) + "\"/>\n    </testcase>\n";
      } else {
        xml += "/>\n";
      }
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return WriteAll(folder_ + L"test-results.xml", xml);
  }

  // The summary, ending with the skipped tests; also on the console.
  int Summarise() {
    std::vector<const Test*> failed, skipped, flaky;
    for (const Test& test : tests_) {
      if (test.state == Test::State::Failed) failed.push_back(&test);
      if (test.state == Test::State::Skipped) skipped.push_back(&test);
      if (!test.firstFailure.empty()) flaky.push_back(&test);
    }
    std::string power;
    ReadAll(work_ + L"power-requests.log", &power);
    char counts[256];
    std::snprintf(counts, sizeof counts,
                  "Tests: %zu run in %.0f s: %zu passed, %zu failed, %zu skipped; power requests "
                  "recorded (never sent): %zu",
                  tests_.size(), seconds_, tests_.size() - failed.size() - skipped.size(), failed.size(),
                  skipped.size(), static_cast<size_t>(std::count(power.begin(), power.end(), '\n')));
    lines_.push_back(counts);
    for (const Test* test : failed) {
      lines_.push_back("FAILED " + test->name + ":");
      AddMessage(test->message);
    }
    for (const Test* test : flaky) {
      lines_.push_back("passed only when run again alone: " + test->name + "; beside another it failed:");
      AddMessage(test->firstFailure);
    }
    lines_.push_back("Results: test-results.xml; the tests' files: work\\results");
    lines_.push_back("Skipped (" + std::to_string(skipped.size()) + "):");
    for (const Test* test : skipped) lines_.push_back("  " + test->name + ": " + FirstLine(test->message));
    lines_.push_back("Skipped: " + std::to_string(skipped.size()));

    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lines_) text += line + "\r\n";
    WriteAll(folder_ + L"summary.txt", text);
    Print("\r\n" + text.substr(3));
    return failed.empty() ? 0 : 1;
  }

  // The tests could not be run: both files say why.
  void Fail(const std::string& why) {
    AddNotes();
    lines_.push_back("The tests could not be run: " + why);
    std::string text;
    for (const std::string& line : lines_) text += line + "\r\n";
    WriteAll(folder_ + L"summary.txt", "\xEF\xBB\xBF" + text);
    WriteAll(folder_ + L"test-results.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<testsuites name=\"pnscript-tests\" tests=\"1\" failures=\"0\" skipped=\"0\" errors=\"1\">\n"
             "  <testsuite name=\"e2e_tests\" tests=\"1\" failures=\"0\" skipped=\"0\" errors=\"1\">\n"
             "    <testcase name=\"kit\" classname=\"kit\" status=\"fail\">\n"
             "      <error message=\"" +
                 XmlText("The tests could not be run: " + why) +
                 "\"/>\n    </testcase>\n  </testsuite>\n</testsuites>\n");
    Print(text);
  }

 private:
  struct Running {
    Test* test;
    HANDLE process;
    HANDLE job;
    ULONGLONG start;
    std::wstring results;
    std::wstring output;
  };

  static std::string Now() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u UTC", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute);
    return text;
  }

  // What keeping the earlier run's files met, once.
  void AddNotes() {
    for (const std::string& note : notes_) lines_.push_back(note);
    notes_.clear();
  }

  // A failure's message as gtest gives it (its place, then the assertion),
  // indented, at most kFailureLines lines.
  void AddMessage(const std::string& message) {
    size_t at = 0, count = 0;
    while (at < message.size() && count < kFailureLines) {
      size_t end = message.find('\n', at);
      if (end == std::string::npos) end = message.size();
      const std::string line = FirstLine(message.substr(at, end - at));
      if (!line.empty()) {
        lines_.push_back("    " + line);
        ++count;
      }
      at = end + 1;
    }
    if (at < message.size()) lines_.push_back("    ... (the whole message: test-results.xml)");
  }

  // The kit folder's final path, ending in a backslash: the names that
  // RemoveTreeSafely expects are made from it.
  std::wstring FolderFinalPath() const {
    const HANDLE folder = OpenAsItself(folder_, FILE_READ_ATTRIBUTES);
    if (folder == INVALID_HANDLE_VALUE) return L"?";
    std::wstring path = FinalPath(folder);
    CloseHandle(folder);
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
  }

  static std::string RegistryText(HKEY key, const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
      return "";
    }
    return Utf8(value);
  }

  // Windows' own numbers (RtlGetVersion does not heed a manifest), its
  // name and release from the registry; and Wine's version under Wine.
  static std::string WindowsVersion() {
    using GetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (const auto get = reinterpret_cast<GetVersionFunction>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))) {
      get(&version);
    }
    std::string text;
    HKEY key = nullptr;
    DWORD revision = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
      text = RegistryText(key, L"ProductName");
      std::string release = RegistryText(key, L"DisplayVersion");
      if (release.empty()) release = RegistryText(key, L"ReleaseId");
      if (!release.empty()) text += " " + release;
      DWORD size = sizeof revision;
      RegQueryValueExW(key, L"UBR", nullptr, nullptr, reinterpret_cast<BYTE*>(&revision), &size);
      RegCloseKey(key);
    }
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "version %lu.%lu, build %lu.%lu", version.dwMajorVersion,
                  version.dwMinorVersion, version.dwBuildNumber, revision);
    text += (text.empty() ? "" : ", ") + std::string(numbers);
    // Windows 11 still calls itself Windows 10 in ProductName.
    if (version.dwMajorVersion == 10 && version.dwBuildNumber >= 22000) text += " (Windows 11 or Server 2025)";
    using WineVersionFunction = const char*(CDECL*)();
    if (const auto wine = reinterpret_cast<WineVersionFunction>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))) {
      text = "Wine " + std::string(wine()) + ", which reports " + text;
    }
    return text;
  }

  // A visible message box (#32770) of the process, or nullptr.
  static HWND MessageBoxOf(DWORD pid) {
    for (HWND window = FindWindowW(L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == pid && IsWindowVisible(window)) return window;
    }
    return nullptr;
  }

  // Starts the tool's editor, reads from inside its process (inspect.dll)
  // its code page and its editor's font, and closes it. Where its process
  // did not get code page 932, the tool first shows a notice: its text is
  // recorded, and it is answered.
  void DescribeTool() {
    const std::wstring out = work_ + L"inspect.txt";
    SetEnvironmentVariableW(L"PNS_INSPECT_OUT", out.c_str());
    std::wstring exe = folder_ + L"pnscript.exe";
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &info);
    SetEnvironmentVariableW(L"PNS_INSPECT_OUT", nullptr);
    if (!started) {
      lines_.push_back("Tool's process: pnscript.exe did not start (error " + std::to_string(GetLastError()) + ")");
      return;
    }
    HWND form = nullptr;
    std::string notice;
    for (int i = 0; i < 3000 && !form && WaitForSingleObject(info.hProcess, 10) == WAIT_TIMEOUT; ++i) {
      form = FindWindowW(L"TFScrpt", nullptr);
      DWORD pid = 0;
      if (form) GetWindowThreadProcessId(form, &pid);
      if (pid != info.dwProcessId || !IsWindowVisible(form)) form = nullptr;
      if (const HWND box = form ? nullptr : MessageBoxOf(info.dwProcessId)) {
        wchar_t text[1024] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 1024);
        notice = FirstLine(Utf8(text));
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        for (int wait = 0; wait < 200 && IsWindow(box) && IsWindowVisible(box); ++wait) Sleep(10);
      }
    }
    std::string found;
    wchar_t caption[256] = {};
    if (form) {
      GetWindowTextW(form, caption, 256);
      const HMODULE inspect = LoadLibraryW((folder_ + L"inspect.dll").c_str());
      const auto hook = inspect ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                      GetProcAddress(inspect, "InspectHook")))
                                : nullptr;
      const HHOOK installed = hook ? SetWindowsHookExW(WH_GETMESSAGE, hook, inspect, info.dwThreadId) : nullptr;
      if (installed) {
        PostMessageW(form, RegisterWindowMessageW(L"PnsKitInspect"), 0, 0);
        for (int i = 0; i < 1000 && !ReadAll(out, &found); ++i) Sleep(10);
        Sleep(50);  // written whole by then
        ReadAll(out, &found);
        UnhookWindowsHookEx(installed);
      }
      PostMessageW(form, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    const auto value = [&](const std::string& key) {
      const size_t at = found.find(key + "=");
      if (at == std::string::npos) return std::string("?");
      const size_t from = at + key.size() + 1;
      return found.substr(from, found.find('\n', from) - from);
    };
    if (!notice.empty()) lines_.push_back("Tool's code-page notice (shown first, answered): " + notice + " ...");
    if (!form) {
      lines_.push_back("Tool's process: its editor did not come up within 30 s");
      return;
    }
    lines_.push_back("Tool's process code page: " + value("acp"));
    lines_.push_back("Editor font: asked for \"" + value("asked") + "\" charset " + value("askedCharset") +
                     ", got \"" + value("got") + "\" charset " + value("gotCharset") + " (128: Shift-JIS)");
    const std::wstring expected = L"ポロネクスクリプト･エディター";
    lines_.push_back("Editor caption: " + Utf8(caption) + (caption == expected ? " (right)" : " (WRONG)"));
  }

  // Starts e2e_tests.exe with arguments, its output into a file, in a job
  // of its own, so that a test that overstays is ended with every program
  // it started. False, with why, when it could not be started.
  bool Start(const std::wstring& arguments, const std::wstring& output, HANDLE* process, HANDLE* job,
             std::string* error) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      *error = "cannot create " + Utf8(output) + " (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, 0, nullptr);
    const std::wstring exe = folder_ + L"e2e_tests.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                        nullptr, folder_.c_str(), &startup, &info);
    const DWORD startError = GetLastError();
    CloseHandle(file);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) {
      *error = "e2e_tests.exe did not start (error " + std::to_string(startError) + ")";
      return false;
    }
    *job = CreateJobObjectW(nullptr, nullptr);
    if (*job && !AssignProcessToJobObject(*job, info.hProcess)) {
      CloseHandle(*job);
      *job = nullptr;  // then at least the test itself is ended
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    *process = info.hProcess;
    return true;
  }

  static void End(HANDLE process, HANDLE job) {
    if (!job || !TerminateJobObject(job, 1)) TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
  }

  bool Run(const std::wstring& arguments, const std::wstring& output, DWORD timeoutMs, DWORD* code,
           std::string* error) {
    HANDLE process = nullptr, job = nullptr;
    if (!Start(arguments, output, &process, &job, error)) return false;
    const bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
      End(process, job);
      *error = "e2e_tests.exe did not end within " + std::to_string(timeoutMs / 1000) + " s";
    }
    GetExitCodeProcess(process, code);
    CloseHandle(process);
    if (job) CloseHandle(job);
    return ended;
  }

  // Runs the tests, at most `lanes` at a time and never two of one group,
  // and shows each one's outcome as it ends.
  void RunLanes(const std::vector<Test*>& tests, size_t lanes, const std::string& label) {
    std::vector<Test*> pending(tests.begin(), tests.end());
    std::vector<Running> running;
    const size_t total = label.empty() ? tests_.size() : tests.size();
    while (!pending.empty() || !running.empty()) {
      for (auto next = pending.begin(); next != pending.end() && running.size() < lanes;) {
        const bool busy = !(*next)->group.empty() &&
                          std::any_of(running.begin(), running.end(),
                                      [&](const Running& r) { return r.test->group == (*next)->group; });
        if (busy) {
          ++next;
          continue;
        }
        Running r{*next, nullptr, nullptr, GetTickCount64(), {}, {}};
        const std::wstring n = std::to_wstring(++started_);
        r.results = work_ + L"results\\" + n + L".xml";
        r.output = work_ + L"results\\" + n + L".txt";
        // Quoted: the kit's folder may hold spaces.
        std::string error;
        if (!Start(L"--gtest_filter=" + Wide(r.test->name, CP_UTF8) + L" \"--gtest_output=xml:" + r.results + L"\"",
                   r.output, &r.process, &r.job, &error)) {
          r.test->state = Test::State::Failed;
          r.test->message = error;
          Progress(*r.test, total, label);
        } else {
          running.push_back(r);
        }
        next = pending.erase(next);
      }
      if (running.empty()) continue;
      std::vector<HANDLE> handles;
      for (const Running& r : running) handles.push_back(r.process);
      WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, 1000);
      for (auto r = running.begin(); r != running.end();) {
        const bool ended = WaitForSingleObject(r->process, 0) == WAIT_OBJECT_0;
        const bool late = GetTickCount64() - r->start > kTestTimeoutMs;
        if (!ended && !late) {
          ++r;
          continue;
        }
        if (!ended) End(r->process, r->job);
        DWORD code = 0;
        GetExitCodeProcess(r->process, &code);
        CloseHandle(r->process);
        if (r->job) CloseHandle(r->job);
        r->test->seconds = static_cast<double>(GetTickCount64() - r->start) / 1000.0;
        Judge(*r, ended, code);
        Progress(*r->test, total, label);
        r = running.erase(r);
      }
    }
  }

  // "test 12 of 219: passed  EditorTest.Name (1.3 s)"
  void Progress(const Test& test, size_t total, const std::string& label) {
    const char* outcome = test.state == Test::State::Failed    ? "FAILED "
                          : test.state == Test::State::Skipped ? "skipped"
                                                               : "passed ";
    char line[96];
    std::snprintf(line, sizeof line, "%stest %zu of %zu: %s ", label.c_str(), ++finished_, total, outcome);
    char time[32];
    std::snprintf(time, sizeof time, " (%.1f s)\r\n", test.seconds);
    Print(line + test.name + time);
  }

  // A test's outcome from its XML, its exit code and its output.
  static void Judge(const Running& r, bool ended, DWORD code) {
    Test& test = *r.test;
    std::string xml, output;
    ReadAll(r.results, &xml);
    ReadAll(r.output, &output);
    output = Utf8FromTests(output);
    const size_t testcase = xml.find("<testcase ");
    const size_t failure = xml.find("<failure ");
    const size_t skip = xml.find("<skipped ");
    test.state = Test::State::Failed;
    test.message.clear();
    if (!ended) {
      test.message = "did not end within " + std::to_string(kTestTimeoutMs / 1000) + " s";
    } else if (testcase == std::string::npos) {
      test.message = "ended with exit code " + std::to_string(code) + " before its results were written";
    } else if (failure != std::string::npos) {
      test.message = Utf8FromTests(Unescape(Attribute(xml, failure, "message")));
    } else if (code != 0) {
      test.message = "exit code " + std::to_string(code);
    } else if (output.find("Unhandled exception") != std::string::npos ||
               output.find("wine: Unhandled") != std::string::npos) {
      test.message = "an unhandled exception";
    } else if (skip != std::string::npos || Attribute(xml, testcase, "result") == "skipped") {
      test.state = Test::State::Skipped;
      test.message = skip != std::string::npos ? Utf8FromTests(Unescape(Attribute(xml, skip, "message"))) : "";
      // gtest prefixes the place of the skip.
      const size_t reason = test.message.find("\n");
      if (test.message.rfind("tests/", 0) == 0 && reason != std::string::npos) {
        test.message = test.message.substr(reason + 1);
      }
    } else {
      test.state = Test::State::Passed;
    }
    if (test.state == Test::State::Failed) {
      test.output = output.size() > kOutputTailBytes ? output.substr(output.size() - kOutputTailBytes) : output;
    }
  }

  std::wstring folder_;  // ends in a backslash
  std::wstring work_;
  std::string filter_;
  bool elevated_ = Elevated();
  std::vector<Test> tests_;
  std::vector<std::string> lines_;
  std::vector<std::string> notes_;
  size_t started_ = 0;
  size_t finished_ = 0;
  double seconds_ = 0;
};

// Started from Explorer (a double-click), the console window closes when
// the runner ends: then it waits for a key. run-tests.cmd hands over the
// command line cmd was started with ("cmd /c ..." from Explorer, no /c at
// a prompt); the project's own scripts, which also use cmd /c, set
// PNS_KIT_NO_PAUSE.
bool ShouldPause() {
  wchar_t value[8];
  if (GetEnvironmentVariableW(L"PNS_KIT_NO_PAUSE", value, 8) > 0) return false;
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return false;
  std::wstring commandLine(32768, L'\0');
  commandLine.resize(GetEnvironmentVariableW(L"PNS_KIT_CMDLINE", commandLine.data(), 32768));
  for (wchar_t& c : commandLine) c = static_cast<wchar_t>(towlower(c));
  return commandLine.find(L" /c ") != std::wstring::npos || commandLine.find(L" /k ") != std::wstring::npos;
}

int Finish(int code, bool pause) {
  if (pause) {
    Print("\r\nPress any key to close this window.\r\n");
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record;
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
    }
  }
  return code;
}

}  // namespace

int main() {
  const bool pause = ShouldPause();
  // Two runs at once would take each other's keyboard focus, windows and
  // event log entries: the second one says so and changes nothing.
  const HANDLE once = CreateMutexW(nullptr, TRUE, L"Local\\pnscript-test-kit");
  if (once && GetLastError() == ERROR_ALREADY_EXISTS) {
    Print("Another run of the pnscript test kit is going on on this PC (in a window of its own). Let it end, "
          "then run this one again. Nothing was changed.\r\n");
    return Finish(2, pause);
  }
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length < MAX_PATH ? length : 0);
  folder.resize(folder.rfind(L'\\') + 1);
  // The first argument, if any, is a filter of the tests to run.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const std::string filter = argv && argc > 1 ? Utf8(argv[1]) : "";
  Kit kit(folder, filter);
  kit.KeepPrevious();
  // The tests name their files in the system's code page.
  BOOL lossy = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (lossy) {
    kit.Fail("the kit's folder has a name this system's code page cannot spell; unpack it into a "
             "folder such as C:\\pnscript-tests");
    return Finish(2, pause);
  }
  if (!kit.Prepare()) {
    kit.Fail("cannot make the folder work beside run-tests.cmd (error " + std::to_string(GetLastError()) + ")");
    return Finish(2, pause);
  }
  kit.DescribeSystem();
  const std::string listed = kit.List();
  if (!listed.empty()) {
    kit.Fail(listed + " (see work\\list.txt)");
    return Finish(2, pause);
  }
  kit.RunAll();
  if (!kit.WriteResults()) {
    kit.Fail("cannot write test-results.xml");
    return Finish(2, pause);
  }
  return Finish(kit.Summarise(), pause);
}
