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

// When the plain file under that very name was last written (FILETIME, as
// a number); nothing for a link, a folder, or no file.
std::optional<std::uint64_t> PlainFileWriteTime(const std::string& path);

// Deletes what an earlier save left under path, when it is a plain file
// under that very name: never a link, what it leads to, or a folder.
void RemoveSaveLeftover(const std::string& path);

}  // namespace pns::win
