// A save on Win32: the save policy of editor/safe_save.h over the real
// file system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/safe_save.h"

namespace pns::win {

// Writes bytes under path so that a failure leaves the old file as it was,
// and the file stays what it was (attributes, access list, links); see
// SafeSave, with the names of SaveTempNames.
SaveResult ReplaceFileContents(const std::string& path, const std::string& bytes,
                               const std::vector<std::string>& tempNames);

// When a plain file was last written (FILETIME, as a number), and its size.
struct FileStamp {
  std::uint64_t written = 0;
  std::uint64_t size = 0;
  bool operator==(const FileStamp& o) const { return written == o.written && size == o.size; }
};

// The stamp of the plain file under that very name (as Windows matches
// names, case aside); nothing for a link, a folder, or no file.
std::optional<FileStamp> PlainFileStamp(const std::string& path);

// Deletes what an earlier save left under path, when it is a plain file
// under that very name (never a link, what it leads to, or a folder) and
// still has the stamp seen. The stamp of a plain file there that has
// another, which stays; nothing otherwise. A program that holds the file
// open for writing keeps it too, unchanged or not.
std::optional<FileStamp> RemoveSaveLeftover(const std::string& path, const FileStamp& seen);

}  // namespace pns::win
