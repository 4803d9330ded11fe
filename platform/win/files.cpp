#include "platform/win/files.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "platform/win/handle.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns::win {
namespace {
constexpr DWORD kChunk = 1u << 30;
}  // namespace

// The whole file to the size it has now. False when a read fails or the
// file ends before that size (an I/O error must not pass for a short file,
// whose next save would cut the real one), or when memory cannot hold it.
bool ReadToSize(HANDLE file, std::string* bytes) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return false;
  // Never a size cut down to fit size_t.
  if (static_cast<unsigned long long>(size.QuadPart) > bytes->max_size()) return false;
  try {
    bytes->resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t done = 0;
  while (done < bytes->size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, kChunk));
    if (!ReadFile(file, bytes->data() + done, want, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
    if (!WriteFile(file, bytes.data() + done, want, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION one = {}, two = {};
  return GetFileInformationByHandle(a, &one) && GetFileInformationByHandle(b, &two) &&
         one.dwVolumeSerialNumber == two.dwVolumeSerialNumber && one.nFileIndexHigh == two.nFileIndexHigh &&
         one.nFileIndexLow == two.nFileIndexLow;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  std::string bytes;
  if (!file.Valid() || !ReadToSize(file.Get(), &bytes)) return std::nullopt;
  return bytes;
}

std::string ReadWholeFile(const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) throw Exception(FormatMessage1(texts::kFileOpenError, path));
  return std::move(*bytes);
}


}  // namespace pns::win
