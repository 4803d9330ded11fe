#include "editor/safe_save.h"

#include <cstddef>
#include <cstdint>

namespace pns {
namespace {

// A file a save writes beside path, under the first of its temporary names
// that nothing has and that fits: never over the leftover of an earlier
// save, which may hold the only copy of a text, nor through a link of that
// name.
struct Beside {
  // NameTaken when a name was taken and none after it could be made;
  // NameTooLong when no name fits at all.
  CreateResult result = CreateResult::NameTooLong;
  std::string name;  // the file made, when Written or WriteFailed
};

Beside WriteBeside(SaveFileSystem& files, const std::vector<std::string>& names,
                   const std::string& bytes) {
  Beside beside;
  bool taken = false;
  for (const std::string& name : names) {
    const CreateResult result = files.CreateAndWrite(name, bytes);
    if (result == CreateResult::NameTaken) taken = true;
    if (result == CreateResult::NameTaken || result == CreateResult::NameTooLong) continue;
    beside.result = result;
    if (result != CreateResult::NotCreated) beside.name = name;
    return beside;
  }
  beside.result = taken ? CreateResult::NameTaken : CreateResult::NameTooLong;
  return beside;
}

// Writes over the file itself, so that its links, names and everything
// else it is stay. The old text is kept until the new text is complete: in
// memory, to put back after a failed write, and beside the file where the
// folder takes one, for a save that is killed midway. Without tempNames no
// copy is tried (the folder took no new file, or no name fits).
SaveResult SaveInPlace(SaveFileSystem& files, const std::string& path, const std::string& bytes,
                       const std::vector<std::string>& tempNames) {
  const auto file = files.OpenExisting(path);
  if (!file) return SaveResult::NotCreated;
  // Without a copy of the old text nothing may be written.
  const auto old = file->ReadAll();
  if (!old) return SaveResult::NotCreated;

  bool copied = false;
  std::string copyName;
  if (!tempNames.empty()) {
    const Beside copy = WriteBeside(files, tempNames, *old);
    // Names all taken by what earlier saves left: no copy for a save that
    // is killed, so no writing in place until they are cleared away.
    if (copy.result == CreateResult::NameTaken) return SaveResult::NotCreated;
    // A copy cut short is no copy; the one in memory serves.
    if (copy.result == CreateResult::WriteFailed) files.RemovePlainFile(copy.name);
    copied = copy.result == CreateResult::Written;
    copyName = copy.name;
  }
  if (!file->Overwrite(bytes)) {
    // The copy beside stays only while it is the one left.
    if (file->Overwrite(*old) && copied) files.RemovePlainFile(copyName);
    return SaveResult::WriteFailed;
  }
  if (copied) files.RemovePlainFile(copyName);
  return SaveResult::Saved;
}

// A new file straight under its own name, where no file may be made under
// a temporary one (no name fits, every name taken).
SaveResult CreateDirectly(SaveFileSystem& files, const std::string& path, const std::string& bytes) {
  switch (files.CreateAndWrite(path, bytes)) {
    case CreateResult::Written:
      return SaveResult::Saved;
    case CreateResult::NameTaken:  // something came under the name meanwhile
    case CreateResult::NotCreated:
    case CreateResult::NameTooLong:
      return SaveResult::NotCreated;
    case CreateResult::WriteFailed:
      files.RemovePlainFile(path);
      return SaveResult::WriteFailed;
  }
  return SaveResult::NotCreated;
}

// The finished temporary file takes the file's place (or its name, for a
// new file). The temporary file is removed unless it is left holding the
// only copy of the new text.
SaveResult PutInPlace(SaveFileSystem& files, const std::string& path, const std::string& temp,
                      bool exists) {
  if (!exists) {
    if (files.Move(temp, path, false)) return SaveResult::Saved;
    files.RemovePlainFile(temp);
    return SaveResult::NotCreated;
  }
  switch (files.Replace(path, temp)) {
    case ReplaceResult::Replaced:
      return SaveResult::Saved;
    case ReplaceResult::NotSupported:
      // A plain rename keeps the text whole, though not the access list.
      if (files.Move(temp, path, true)) return SaveResult::Saved;
      files.RemovePlainFile(temp);
      return SaveResult::NotCreated;
    case ReplaceResult::Refused:
      files.RemovePlainFile(temp);
      return SaveResult::NotCreated;
    case ReplaceResult::OldFileGone:
      // The new text is all that is left: into place, or kept beside.
      if (files.Move(temp, path, false)) return SaveResult::Saved;
      return SaveResult::NotCreated;
  }
  return SaveResult::NotCreated;
}

}  // namespace

std::string SaveTempName(const std::string& path, int attempt) {
  return path + ".~save" + (attempt > 1 ? std::to_string(attempt) : std::string());
}

std::string ShortSaveTempName(std::string_view path, const CodePage& codePage, int attempt) {
  const std::string_view name = FileNamePart(path, codePage);
  // FNV-1a over the name by characters: a trail byte is never folded.
  std::uint32_t hash = 2166136261u;
  const auto add = [&hash](unsigned char b) {
    hash ^= b;
    hash *= 16777619u;
  };
  ForEachCharacter(name, codePage, [&](std::size_t at, std::size_t length) {
    for (std::size_t i = at; i < at + length; ++i) {
      const auto b = static_cast<unsigned char>(name[i]);
      add(length == 1 && b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b);
    }
  });
  static const char kHex[] = "0123456789ABCDEF";
  std::string shortName(path.substr(0, path.size() - name.size()));
  shortName += '~';
  for (int shift = 20; shift >= 0; shift -= 4) shortName += kHex[(hash >> shift) & 0xF];
  return shortName + ".~save" + (attempt > 1 ? std::to_string(attempt) : std::string());
}

std::vector<std::string> SaveTempNames(const std::string& path, const CodePage& codePage) {
  std::vector<std::string> names;
  for (int attempt = 1; attempt <= kSaveTempNames; ++attempt) names.push_back(SaveTempName(path, attempt));
  for (int attempt = 1; attempt <= kSaveTempNames; ++attempt) {
    names.push_back(ShortSaveTempName(path, codePage, attempt));
  }
  return names;
}

SaveResult SafeSave(SaveFileSystem& files, const std::string& path, const std::string& bytes,
                    const std::vector<std::string>& tempNames) {
  const SaveTarget target = files.Inspect(path);
  // Refused before anything is written: a link that leads nowhere is
  // neither followed nor made into a file.
  if (target.kind == SaveTarget::Kind::Folder || target.kind == SaveTarget::Kind::Unreachable ||
      target.locked) {
    return SaveResult::NotCreated;
  }
  const bool exists = target.kind == SaveTarget::Kind::File;

  // Replacing would cut a link off or turn a symbolic link into a file.
  if (exists && (target.linked || target.names > 1)) return SaveInPlace(files, path, bytes, tempNames);

  const Beside temp = WriteBeside(files, tempNames, bytes);
  switch (temp.result) {
    case CreateResult::Written:
      break;
    case CreateResult::WriteFailed:
      files.RemovePlainFile(temp.name);
      return SaveResult::WriteFailed;
    case CreateResult::NameTaken:
      // Every name taken: an existing file is not risked in place without a
      // copy beside it; a new one has nothing to lose.
      if (exists) return SaveResult::NotCreated;
      return CreateDirectly(files, path, bytes);
    case CreateResult::NotCreated:
    case CreateResult::NameTooLong:
      // The folder takes no new file, or no name beside the file fits; the
      // old file may still be written.
      return exists ? SaveInPlace(files, path, bytes, {}) : CreateDirectly(files, path, bytes);
  }
  return PutInPlace(files, path, temp.name, exists);
}

}  // namespace pns
