// Whole-file reading and safe saving of a file, with the file errors the
// tool reports.
#pragma once

#include <string>

namespace pns::win {

// True when path names a file; a folder is not one.
bool FileExists(const std::string& path);

// Reads the whole file, sharing read access only: another reader does not
// stop it, a program that writes the file does. A file that cannot be
// opened, or read in full to the size it had when opened, throws the
// file-open error.
std::string ReadWholeFile(const std::string& path);

// Writes bytes under path so that a failure leaves the old file as it was,
// and the file stays what it was (attributes, access list, links); see
// SafeSave. Throws the create error or the stream write error.
void ReplaceFileContents(const std::string& path, const std::string& bytes);

}  // namespace pns::win
