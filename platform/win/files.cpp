#include "platform/win/files.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/sjis.h"
#include "platform/error_text.h"
#include "platform/exception.h"
#include "platform/texts.h"
#include "platform/win/handle.h"

namespace pns::win {
namespace {

[[noreturn]] void ThrowCreateError(const std::string& path) {
  throw Exception(FormatMessage1(texts::kFileCreateError, path));
}

// The folder part of path, for a temporary file beside it.
std::string FolderOf(const std::string& path) {
  const size_t nameLength = FileNamePart(path).size();
  std::string folder = path.substr(0, path.size() - nameLength);
  return folder.empty() ? std::string(".") : folder;
}

// Removes the temporary file unless it was put in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) DeleteFileA(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& path) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) throw Exception(FormatMessage1(texts::kFileOpenError, path));

  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Get(), &size)) throw Exception(FormatMessage1(texts::kFileOpenError, path));
  // A file larger than memory holds cannot be read: the open error, not a
  // bare allocation failure, and never a size cut down to fit size_t.
  std::string bytes;
  try {
    if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) throw std::bad_alloc();
    bytes.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    throw Exception(FormatMessage1(texts::kFileOpenError, path));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!ReadFile(file.Get(), bytes.data() + done, want, &got, nullptr) || got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

void ReplaceFileContents(const std::string& path, const std::string& bytes) {
  // The target must be writable now: a read-only file, a file held open
  // elsewhere or a folder is refused before anything is written.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ThrowCreateError(path);
    UniqueHandle probe(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.Valid()) ThrowCreateError(path);
  }

  char tempName[MAX_PATH + 1];
  if (!GetTempFileNameA(FolderOf(path).c_str(), "pns", 0, tempName)) ThrowCreateError(path);
  TemporaryFile temp(tempName);
  {
    UniqueHandle file(CreateFileA(temp.Path().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) ThrowCreateError(path);
    size_t done = 0;
    while (done < bytes.size()) {
      DWORD written = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
      if (!WriteFile(file.Get(), bytes.data() + done, want, &written, nullptr) || written == 0) {
        throw Exception(texts::kStreamWriteError);
      }
      done += written;
    }
    if (!FlushFileBuffers(file.Get())) throw Exception(texts::kStreamWriteError);
  }
  if (!MoveFileExA(temp.Path().c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowCreateError(path);
  }
  temp.Keep();
}

}  // namespace pns::win
