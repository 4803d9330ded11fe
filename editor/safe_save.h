// How a save puts new text into a file without losing the old text, and
// without changing what the file is (its attributes, access list, links),
// decided over a small interface of file operations.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/code_page.h"

namespace pns {

// What a save finds under its path before it writes anything.
struct SaveTarget {
  enum class Kind {
    Missing,
    File,
    Folder,
    // A name that leads nowhere: a link to nothing, or a loop of links.
    Unreachable,
  };
  Kind kind = Kind::Missing;
  // The file cannot be written now: read-only, denied, or held open by
  // another program.
  bool locked = false;
  // The path reaches the file through a symbolic link (or another kind of
  // redirection), which must stay as it is.
  bool linked = false;
  // The file's names (hard links); every one must see the new text.
  unsigned names = 1;
};

// An existing file, opened for reading and writing by the save alone.
class OpenedFile {
 public:
  virtual ~OpenedFile() = default;
  // The whole content; nothing when it cannot be read in full.
  virtual std::optional<std::string> ReadAll() = 0;
  // Writes bytes from the start, ends the file after them and flushes;
  // false when any step fails.
  virtual bool Overwrite(const std::string& bytes) = 0;
};

enum class CreateResult {
  Written,
  NameTaken,   // something has the name: a file, a folder, a link (to anything or nothing)
  NotCreated,  // the folder takes no new file there
  WriteFailed,
  NameTooLong,  // the path is longer than the system takes; nothing was made
};

enum class ReplaceResult {
  Replaced,      // the new file holds the name, with the old file's identity
  NotSupported,  // the file system cannot replace: both files are as they were
  Refused,       // any other failure: both files are as they were
  OldFileGone,   // the old file has lost its name; the new one is still beside it
};

class SaveFileSystem {
 public:
  virtual ~SaveFileSystem() = default;
  virtual SaveTarget Inspect(const std::string& path) = 0;
  // Creates path as a new file, never over anything that has the name and
  // never through a link, and writes bytes to it, flushed. After
  // WriteFailed the partly written file is still there.
  virtual CreateResult CreateAndWrite(const std::string& path, const std::string& bytes) = 0;
  // Puts replacement in target's place; the result keeps target's
  // attributes, access list, owner, creation time and alternate streams.
  virtual ReplaceResult Replace(const std::string& target, const std::string& replacement) = 0;
  // Renames from to to; over an existing file only when replacing, and then
  // keeping that file's attributes.
  virtual bool Move(const std::string& from, const std::string& to, bool replacing) = 0;
  // Deletes path when it is a plain file under that very name; a link (and
  // what it leads to), a folder, or a file reached through a link stays.
  virtual void RemovePlainFile(const std::string& path) = 0;
  // Opens an existing file with no sharing; nullptr when it cannot.
  virtual std::unique_ptr<OpenedFile> OpenExisting(const std::string& path) = 0;
};

// How many names of each kind a save tries for its temporary file.
constexpr int kSaveTempNames = 10;

// The attempt-th name (from 1) a save tries for the file it writes beside
// path: "NAME.~save", then "NAME.~save2" and on. Named after the file, so
// that one left by a save that was killed shows what it is and whose it is.
std::string SaveTempName(const std::string& path, int attempt = 1);

// The same in short, for a path too long to take the suffix: "~XXXXXX.~save"
// (then "~XXXXXX.~save2" and on) in the file's folder, XXXXXX six hex digits
// drawn from the file's name with ASCII letters folded, as Windows folds
// them, so that the name a user types in another case finds them too.
std::string ShortSaveTempName(std::string_view path, const CodePage& codePage, int attempt = 1);

// Every name a save of path may write beside it, in the order it tries
// them: the long names, then the short ones. What a killed save may have
// left is under one of these.
std::vector<std::string> SaveTempNames(const std::string& path, const CodePage& codePage);

enum class SaveResult {
  Saved,
  NotCreated,   // nothing could be written: the file cannot be created
  WriteFailed,  // writing failed midway
};

// Writes bytes under path, trying tempNames (SaveTempNames) in turn for the
// file it writes beside it. Unless Saved, the old text is still under path,
// or, where writing in place could not put it back, in the save's
// temporary file beside it. What earlier saves left under those names
// always stays, as does a link or folder there and what a link leads to:
// a leftover may hold the only copy of a text, and goes only once the user
// has been told of it. Where no name fits beside the file, an existing
// file is written in place with the old text kept in memory.
SaveResult SafeSave(SaveFileSystem& files, const std::string& path, const std::string& bytes,
                    const std::vector<std::string>& tempNames);

}  // namespace pns
