// Whole-file reading and safe replacement of a file, with the file errors
// the tool reports.
#pragma once

#include <string>

namespace pns::win {

// True when path names a file; a folder is not one.
bool FileExists(const std::string& path);

// Reads the whole file, opened with no sharing. Throws the file-open error.
std::string ReadWholeFile(const std::string& path);

// Writes bytes to a temporary file beside path and puts it in path's place
// once it is complete and flushed, so that a failure leaves the old file as
// it was. Throws the create error (path cannot be written) or the stream
// write error (the write failed midway); no temporary file is left.
void ReplaceFileContents(const std::string& path, const std::string& bytes);

}  // namespace pns::win
