#include "check/program_search.h"

#include <algorithm>
#include <utility>

#include "script/start.h"

namespace pns::check {

bool IsFullPath(std::string_view path) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
      (path[2] == '\\' || path[2] == '/')) {
    return true;
  }
  return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/');
}

RunCandidates RunCandidatesOf(std::string_view commandLine) {
  RunCandidates out;
  out.quoted = !commandLine.empty() && commandLine[0] == '"';
  if (out.quoted) {
    const std::string_view inside = commandLine.substr(1);
    out.names[out.count++] = inside.substr(0, inside.find('"'));
    return out;
  }
  for (std::size_t at = commandLine.find(' ');
       at != std::string_view::npos && out.count + 1 < out.names.size();
       at = commandLine.find(' ', at + 1)) {
    out.names[out.count++] = commandLine.substr(0, at);
  }
  out.names[out.count++] = commandLine;
  return out;
}

FileKind ProgramSearch::Look(const std::string& path) {
  const auto known = looked_.find(path);
  if (known != looked_.end()) return known->second;
  const FileKind kind = files_.Look(path);
  looked_.emplace(path, kind);
  return kind;
}

const ProgramSearch::Found& ProgramSearch::Find(std::string_view name) {
  Found& out = answer_;
  if (name.empty()) {
    out = {Where::Missing, {}};
    return out;
  }
  std::string& completed = out.path;
  completed.assign(name.data(), name.size());
  if (!chars_.HasExtension(name)) completed += ".exe";
  if (IsFullPath(completed)) {
    out.where = Where::Missing;
    if (ProgramPathTooLong(completed, codePage_)) {
      out.where = Where::TooLong;
      return out;
    }
    switch (Look(completed)) {
      case FileKind::Program:
        out.where = Where::Found;
        break;
      case FileKind::NotProgram:
        out.where = Where::NotProgram;
        break;
      case FileKind::Folder:
        out.where = Where::Folder;
        break;
      case FileKind::Missing:
        break;
    }
    return out;
  }
  if (chars_.HasFolder(completed)) {
    out.where = Where::Relative;
    return out;
  }
  const auto known = searched_.find(completed);
  if (known != searched_.end()) return known->second;
  if (!folders_) folders_ = files_.SearchFolders();
  Found found = {Where::NotFound, {}};
  for (const std::string& folder : *folders_) {
    if (folder.empty()) continue;
    std::string full = folder;
    if (!chars_.EndsWithSlash(folder)) full += '\\';
    full += completed;
    const FileKind kind = Look(full);
    if (kind == FileKind::Program) {
      found = {ProgramPathTooLong(full, codePage_) ? Where::TooLong : Where::Found, full};
      break;
    }
    if (kind == FileKind::NotProgram) {
      found = {Where::NotProgram, full};
      break;
    }
  }
  return searched_.emplace(completed, std::move(found)).first->second;
}

ProgramSearch::RunProgram ProgramSearch::FindRunProgram(std::string_view commandLine) {
  const RunCandidates candidates = RunCandidatesOf(commandLine);
  const auto& names = candidates.names;
  for (std::size_t i = 0; i < candidates.count; ++i) {
    const Found& found = Find(names[i]);
    if (found.where != Where::Found) continue;
    const std::size_t end =
        std::min(commandLine.size(), names[i].size() + (candidates.quoted ? 2 : 0));
    return {Where::Found, names[i], found.path, commandLine.substr(end)};
  }
  for (std::size_t i = 0; i < candidates.count; ++i) {
    const Found& found = Find(names[i]);
    if (found.where == Where::TooLong) return {Where::TooLong, names[i], found.path, {}};
  }
  // None is a program. The one the user meant tells what is wrong: the
  // first with an extension of its own, or else the first.
  std::string_view meant = names[0];
  for (std::size_t i = 0; i < candidates.count; ++i) {
    if (chars_.HasExtension(names[i])) {
      meant = names[i];
      break;
    }
  }
  return {Find(meant).where, meant, {}, {}};
}

FileKind ImageKind(const ReadAt& read) {
  // The MS-DOS header, whose last field (at 0x3C) is where the PE header
  // begins: its signature, then the file header, whose last field (at 22)
  // holds the image's characteristics.
  constexpr std::size_t kDosHeader = 64;
  constexpr std::size_t kPeOffsetField = 0x3C;
  constexpr std::size_t kPeHeader = 24;
  constexpr std::size_t kCharacteristics = 22;
  constexpr unsigned kImageFileDll = 0x2000;  // IMAGE_FILE_DLL
  const auto byte = [](const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  const std::optional<std::string> dos = read(0, kDosHeader);
  if (!dos) return FileKind::Program;
  if (dos->size() < kDosHeader || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return FileKind::NotProgram;
  const std::uint32_t peAt = byte(*dos, kPeOffsetField) | byte(*dos, kPeOffsetField + 1) << 8 |
                             byte(*dos, kPeOffsetField + 2) << 16 | byte(*dos, kPeOffsetField + 3) << 24;
  const std::optional<std::string> pe = read(peAt, kPeHeader);
  if (!pe) return FileKind::Program;
  if (pe->size() < kPeHeader || pe->compare(0, 4, std::string("PE\0\0", 4)) != 0) {
    return FileKind::NotProgram;
  }
  const std::uint32_t characteristics = byte(*pe, kCharacteristics) | byte(*pe, kCharacteristics + 1) << 8;
  return characteristics & kImageFileDll ? FileKind::NotProgram : FileKind::Program;
}

}  // namespace pns::check
