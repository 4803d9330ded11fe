// Whole-file reading and writing through handles, and the existence of a
// file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace pns::win {

// True when path names a file; a folder is not one.
bool FileExists(const std::string& path);

// Reads the whole file, sharing read access only: another reader does not
// stop it, a program that writes the file does. Nothing when the file
// cannot be opened, or read in full to the size it had when opened.
std::optional<std::string> ReadFileBytes(const std::string& path);
// The same, for a caller that reports the failure as an error: throws the
// file-open error.
std::string ReadWholeFile(const std::string& path);

// The whole open file to the size it has now; false when any read fails,
// the file ends early or memory cannot hold it.
bool ReadToSize(HANDLE file, std::string* bytes);

// Writes all of bytes at the file's position; false when any write fails.
bool WriteAll(HANDLE file, std::string_view bytes);

// Whether two open handles reach the same file, by identity (the volume and
// the file index), however it was named: another spelling, a short name, a
// hard link.
bool SameFile(HANDLE a, HANDLE b);

}  // namespace pns::win
