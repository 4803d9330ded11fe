#include "check/win/analysis.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/handle.h"
#include "script/language.h"
#include "script/win/code_page.h"

namespace pns::win {
namespace {

// The folder part of a path, without its last backslash.
std::string FolderOf(const std::string& path, const CodePage& codePage) {
  const std::string_view name = FileNamePart(path, codePage);
  std::string folder = path.substr(0, path.size() - name.size());
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  return folder;
}

template <class Call>
std::string SystemString(Call call) {
  std::string text(MAX_PATH, '\0');
  UINT length = call(text.data(), static_cast<UINT>(text.size()));
  if (length >= text.size()) {
    text.resize(length + 1);
    length = call(text.data(), static_cast<UINT>(text.size()));
  }
  text.resize(length < text.size() ? length : 0);
  return text;
}

}  // namespace

check::FileKind Win32FileProbe::Look(const std::string& path) {
  using check::FileKind;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_NAME:
      case ERROR_INVALID_DRIVE:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
      case ERROR_BAD_PATHNAME:
      // A path too long to look at (from 261 characters on; the run's rule
      // for a program's path is decided before this).
      case ERROR_FILENAME_EXCED_RANGE:
        return FileKind::Missing;
      default:
        // A place the check may not look into: what the run would find
        // there is not guessed at.
        return FileKind::Program;
    }
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
  // CreateProcess runs a batch file through cmd, and a .com file as the
  // system of the day runs one; any other file only when it is an image.
  for (const char* extension : {".bat", ".cmd", ".com"}) {
    if (EndsWithAsciiCaseAside(path, extension)) return FileKind::Program;
  }
  const UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return FileKind::Program;
  return check::ImageKind([&file](std::uint64_t offset,
                                  std::size_t size) -> std::optional<std::string> {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN)) return std::nullopt;
    std::string bytes(size, '\0');
    DWORD got = 0;
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(size), &got, nullptr)) {
      return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
  });
}

// WinExec looks for a program named without a folder in the tool's own
// folder, the working folder, the system folders and the folders of PATH,
// in that order; the working folder is the run's, not the check's.
std::vector<std::string> Win32FileProbe::SearchFolders() {
  std::vector<std::string> folders;
  const Win32AnsiCodePage codePage;
  std::string exe(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (length == 0) {
      exe.clear();
      break;
    }
    if (length < exe.size()) {
      exe.resize(length);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  if (!exe.empty()) folders.push_back(FolderOf(exe, codePage));
  folders.push_back(SystemString([](char* b, UINT n) { return GetSystemDirectoryA(b, n); }));
  const std::string windows =
      SystemString([](char* b, UINT n) { return GetWindowsDirectoryA(b, n); });
  folders.push_back(windows + "\\System");
  folders.push_back(windows);

  const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
  std::string path(size, '\0');
  path.resize(size == 0 ? 0 : GetEnvironmentVariableA("PATH", path.data(), size));
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
    if (!folder.empty()) folders.push_back(std::move(folder));
    start = end + 1;
  }
  return folders;
}

bool Win32FileProbe::IsNetworkDrive(char letter) {
  const char root[] = {letter, ':', '\\', '\0'};
  return GetDriveTypeA(root) == DRIVE_REMOTE;
}

}  // namespace pns::win
