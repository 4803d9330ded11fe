// How Windows finds the program of a command line, as the check models it
// without starting anything: what a file must be for CreateProcess to
// start it, the names it tries for a Run line's program, and where it
// looks for a name without a folder. It asks about files only through
// FileProbe, each path once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/characters.h"
#include "script/code_page.h"

namespace pns::check {

// What a path names, as far as starting it is concerned.
enum class FileKind {
  Missing,
  Folder,
  // What CreateProcess starts: an executable image, or a batch file.
  Program,
  // A file that it refuses (a document, a DLL: "Exec Error 193").
  NotProgram,
};

// A file's bytes from offset on: size of them, fewer at its end, none past
// it; nullopt when they cannot be read.
using ReadAt = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t size)>;

// What an executable image's headers make of it, as CreateProcess judges:
// a program, or not one when it has no PE signature (a file that only
// begins with "MZ", a program for MS-DOS) or is a DLL. A header that cannot
// be read is not guessed at: a program.
FileKind ImageKind(const ReadAt& read);

// The check's one way to the file system.
class FileProbe {
 public:
  virtual ~FileProbe() = default;
  // What a full path names.
  virtual FileKind Look(const std::string& path) = 0;
  // The folders in which a Run program named without a folder is looked
  // for, in order, other than the working folder at run time (which the
  // check cannot know): the tool's own folder, the system folders, PATH.
  virtual std::vector<std::string> SearchFolders() = 0;
  // Whether a drive letter (A-Z) names a network drive: a mapped share.
  virtual bool IsNetworkDrive(char letter) = 0;
};

// A path that names one place whatever the working folder: a drive and its
// root, or a UNC name.
bool IsFullPath(std::string_view path);

// The names the system tries for the program of a Run command line (which
// begins with no blank), in order: the quoted one; or each run of words up
// to a space (a few are enough), then the whole command line.
struct RunCandidates {
  std::array<std::string_view, 8> names;
  std::size_t count = 0;
  bool quoted = false;
};
RunCandidates RunCandidatesOf(std::string_view commandLine);

// What became of a name that a Run line's program may have.
enum class Where { Found, Relative, NotProgram, Folder, Missing, NotFound, TooLong };

class ProgramSearch {
 public:
  ProgramSearch(const Characters& chars, const CodePage& codePage, FileProbe& files)
      : chars_(chars), codePage_(codePage), files_(files) {}

  // What a full path names; each path is asked about once.
  FileKind Look(const std::string& path);

  // Where a name was found, and the full path it names there.
  struct Found {
    Where where;
    std::string path;
  };

  // A name as CreateProcess takes it: ".exe" added to one without an
  // extension; a full path looked at; a name with a folder relative to the
  // working folder; one without, looked for in the search folders. The
  // answer lives until the next call (most names are known already, and a
  // script of a million lines asks a million times).
  const Found& Find(std::string_view name);

  // The program of a Run command line (which begins with no blank): the
  // first candidate that is a program (Found), else the first whose path
  // is too long (TooLong), else the one the user meant, the first with an
  // extension of its own or else the first, with what became of it.
  struct RunProgram {
    Where where;
    // The candidate, as written.
    std::string_view name;
    // Found, TooLong: the full path, valid until the next search.
    std::string_view path;
    // Found: what follows the program's name on the command line.
    std::string_view params;
  };
  RunProgram FindRunProgram(std::string_view commandLine);

 private:
  const Characters& chars_;
  const CodePage& codePage_;
  FileProbe& files_;
  std::unordered_map<std::string, FileKind> looked_;
  std::unordered_map<std::string, Found> searched_;
  std::optional<std::vector<std::string>> folders_;
  Found answer_;
};

}  // namespace pns::check
