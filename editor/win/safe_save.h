// A save on Win32: the save policy of editor/safe_save.h over the real
// file system.
#pragma once

#include <string>

#include "editor/safe_save.h"

namespace pns::win {

// Writes bytes under path so that a failure leaves the old file as it was,
// and the file stays what it was (attributes, access list, links); see
// SafeSave.
SaveResult ReplaceFileContents(const std::string& path, const std::string& bytes);

}  // namespace pns::win
