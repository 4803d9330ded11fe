// The file operations of a save on Win32: what the save policy
// (editor/safe_save.h) asks of the file system, done with the ANSI
// functions on the script's own path.
#include "editor/win/safe_save.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "editor/safe_save.h"
#include "platform/win/ansi.h"
#include "platform/win/files.h"
#include "platform/win/handle.h"

namespace pns::win {
namespace {

// A rename, and Wine's ReplaceFile (which is one), give the file the new
// file's attributes: the ones a user sets are put back.
void KeepAttributes(const std::string& path, DWORD before) {
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  constexpr DWORD kSettable = kKept | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_OFFLINE |
                              FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_TEMPORARY;
  if (before == INVALID_FILE_ATTRIBUTES) return;
  const DWORD now = GetFileAttributesA(path.c_str());
  if (now == INVALID_FILE_ATTRIBUTES || (now & kKept) == (before & kKept)) return;
  SetFileAttributesA(path.c_str(), (now & kSettable & ~kKept) | (before & kKept));
}

// Where an open file or folder really is, in UTF-16, or nothing. The
// buffer holds the longest path there is (32,767 characters).
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return path;
}

// How a path is matched with the name the file has.
enum class NameMatch {
  // The very same characters: a name in another case is another form.
  Exact,
  // As Windows matches names, case aside (A.PNS.~save is a.pns.~save).
  AsWindows,
};

// Whether path reaches the opened file as a name in its own folder: false
// for a symbolic link, which Wine shows as a plain file with no reparse
// attribute, and whenever it cannot be told. The final paths are compared
// in UTF-16, where folding case never takes a Shift-JIS trail byte for a
// letter (ア, 83 41, for ヂ, 83 61). A name that differs only in form is
// not reached as itself: a short 8.3 name always, another case where the
// match is Exact (a save's own target, which is then written in place,
// as a link is: safe for any file, and the file keeps its name).
bool ReachedAsItself(HANDLE file, const std::string& path, NameMatch match) {
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::string full(needed, '\0');
  char* name = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), needed, full.data(), &name);
  if (length == 0 || length >= needed || name == nullptr) return false;
  const std::string folder(full.data(), name);
  UniqueHandle folderHandle(CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folderHandle.Valid()) return false;
  std::wstring expected = FinalPath(folderHandle.Get());
  const std::wstring actual = FinalPath(file);
  const std::wstring wideName = ToWide(name);
  if (expected.empty() || actual.empty() || wideName.empty()) return false;
  // Only a drive's root ends in a separator.
  if (expected.back() != L'\\') expected += L'\\';
  expected += wideName;
  if (expected.size() > INT_MAX || actual.size() > INT_MAX) return false;
  return CompareStringOrdinal(expected.data(), static_cast<int>(expected.size()), actual.data(),
                              static_cast<int>(actual.size()),
                              match == NameMatch::AsWindows) == CSTR_EQUAL;
}

// Whether a name that GetFileAttributes cannot see (error) is there all
// the same: a link to nothing or a loop of links. Wine answers FindFirstFile
// for a link to nothing with "no more files", for a missing name with "not
// found"; a loop fails both with an error of its own.
bool NameLeadsNowhere(const std::string& path, DWORD error) {
  if (error == ERROR_PATH_NOT_FOUND) return false;
  if (error != ERROR_FILE_NOT_FOUND) return true;
  WIN32_FIND_DATAA found;
  const UniqueFindHandle find(FindFirstFileA(path.c_str(), &found));
  if (find.Valid()) return true;
  return GetLastError() != ERROR_FILE_NOT_FOUND;
}

// The plain file under that very name (as Windows matches names: what a
// save left is found in any case), opened with access besides reading its
// attributes, and the sharing given; an invalid handle for a folder, a
// link (Wine shows one to a file as the file: told by its final path) or
// nothing there.
UniqueHandle OpenPlainFile(const std::string& path, DWORD access,
                           DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return UniqueHandle();
  }
  UniqueHandle file(CreateFileA(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid() || !ReachedAsItself(file.Get(), path, NameMatch::AsWindows)) return UniqueHandle();
  return file;
}

std::optional<FileStamp> StampOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
  FileStamp stamp;
  stamp.written = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                  info.ftLastWriteTime.dwLowDateTime;
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return stamp;
}

// Marks the opened file to be deleted once its handles are closed.
void Dispose(HANDLE file) {
  FILE_DISPOSITION_INFO dispose = {TRUE};
  SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
}

class Win32OpenedFile : public OpenedFile {
 public:
  explicit Win32OpenedFile(UniqueHandle file) : file_(std::move(file)) {}

  std::optional<std::string> ReadAll() override {
    std::string bytes;
    if (!ReadToSize(file_.Get(), &bytes)) return std::nullopt;
    return bytes;
  }

  bool Overwrite(const std::string& bytes) override {
    const LARGE_INTEGER start = {};
    return SetFilePointerEx(file_.Get(), start, nullptr, FILE_BEGIN) && WriteAll(file_.Get(), bytes) &&
           SetEndOfFile(file_.Get()) && FlushFileBuffers(file_.Get());
  }

 private:
  UniqueHandle file_;
};

class Win32SaveFiles : public SaveFileSystem {
 public:
  SaveTarget Inspect(const std::string& path) override {
    SaveTarget target;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (NameLeadsNowhere(path, GetLastError())) target.kind = SaveTarget::Kind::Unreachable;
      return target;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      target.kind = SaveTarget::Kind::Folder;
      return target;
    }
    target.kind = SaveTarget::Kind::File;
    // Looked at here, since Wine lets root write a read-only file.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      target.locked = true;
      return target;
    }
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      target.locked = true;
      return target;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file.Get(), &info)) target.names = info.nNumberOfLinks;
    target.linked = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                    !ReachedAsItself(file.Get(), path, NameMatch::Exact);
    return target;
  }

  CreateResult CreateAndWrite(const std::string& path, const std::string& bytes) override {
    // The ANSI functions take MAX_PATH characters with the terminating NUL
    // (Wine takes one more): a longer name is not even looked at, so that
    // it is never taken for one that something has.
    if (AnsiUtf16Length(path) >= MAX_PATH) return CreateResult::NameTooLong;
    // CREATE_NEW opens nothing that is there and follows no link, not even
    // one to nothing.
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return CreateResult::NameTaken;
      // A name longer than its folder takes (255 characters).
      if (error == ERROR_FILENAME_EXCED_RANGE) return CreateResult::NameTooLong;
      // A folder under the name may answer "access denied".
      const DWORD attributes = GetFileAttributesA(path.c_str());
      const bool taken = attributes != INVALID_FILE_ATTRIBUTES || NameLeadsNowhere(path, GetLastError());
      return taken ? CreateResult::NameTaken : CreateResult::NotCreated;
    }
    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get())) return CreateResult::WriteFailed;
    return CreateResult::Written;
  }

  ReplaceResult Replace(const std::string& target, const std::string& replacement) override {
    const DWORD before = GetFileAttributesA(target.c_str());
    if (ReplaceFileA(target.c_str(), replacement.c_str(), nullptr, 0, nullptr, nullptr)) {
      KeepAttributes(target, before);
      return ReplaceResult::Replaced;
    }
    switch (GetLastError()) {
      // Without a backup name the old file is gone (or under a name of the
      // system's choosing); the new one is still under its own.
      case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
      case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return ReplaceResult::OldFileGone;
      // File systems and network redirectors that lack the operations
      // ReplaceFile is made of.
      case ERROR_NOT_SUPPORTED:
      case ERROR_INVALID_FUNCTION:
      case ERROR_CALL_NOT_IMPLEMENTED:
        return ReplaceResult::NotSupported;
      default:
        return ReplaceResult::Refused;
    }
  }

  bool Move(const std::string& from, const std::string& to, bool replacing) override {
    const DWORD before = replacing ? GetFileAttributesA(to.c_str()) : INVALID_FILE_ATTRIBUTES;
    const DWORD flags = (replacing ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExA(from.c_str(), to.c_str(), flags)) return false;
    KeepAttributes(to, before);
    return true;
  }

  // Wine's DeleteFile removes what a link leads to and leaves the link: a
  // file is removed only once it is seen as itself, through its own handle.
  void RemovePlainFile(const std::string& path) override {
    const UniqueHandle file = OpenPlainFile(path, DELETE);
    if (file.Valid()) Dispose(file.Get());
  }

  std::unique_ptr<OpenedFile> OpenExisting(const std::string& path) override {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return nullptr;
    return std::make_unique<Win32OpenedFile>(std::move(file));
  }
};

}  // namespace

SaveResult ReplaceFileContents(const std::string& path, const std::string& bytes,
                               const std::vector<std::string>& tempNames) {
  Win32SaveFiles files;
  return SafeSave(files, path, bytes, tempNames);
}

std::optional<FileStamp> PlainFileStamp(const std::string& path) {
  const UniqueHandle file = OpenPlainFile(path, 0);
  if (!file.Valid()) return std::nullopt;
  return StampOf(file.Get());
}

std::optional<FileStamp> RemoveSaveLeftover(const std::string& path, const FileStamp& seen) {
  // No write sharing: nothing can change the file between the look at its
  // stamp and its deletion, and one that a program is writing stays.
  const UniqueHandle file = OpenPlainFile(path, DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE);
  if (!file.Valid()) return std::nullopt;
  const std::optional<FileStamp> now = StampOf(file.Get());
  if (!now) return std::nullopt;
  if (!(*now == seen)) return now;
  Dispose(file.Get());
  return std::nullopt;
}

}  // namespace pns::win
