#include "task/folder_rights.h"

namespace pns::task {
namespace {

// Windows' access rights for a folder, by value (the portable code has no
// Windows headers).
constexpr std::uint32_t kAddFile = 0x0002;          // FILE_ADD_FILE
constexpr std::uint32_t kAddSubfolder = 0x0004;     // FILE_ADD_SUBDIRECTORY
constexpr std::uint32_t kWriteAttributes = 0x0100;  // FILE_WRITE_ATTRIBUTES
constexpr std::uint32_t kWriteExtended = 0x0010;    // FILE_WRITE_EA
constexpr std::uint32_t kWriteDac = 0x00040000;     // WRITE_DAC
constexpr std::uint32_t kWriteOwner = 0x00080000;   // WRITE_OWNER
constexpr std::uint32_t kStandardRights = 0x001F0000;
constexpr std::uint32_t kSynchronize = 0x00100000;
constexpr std::uint32_t kReadControl = 0x00020000;
constexpr std::uint32_t kAllFileRights = kStandardRights | 0x01FF;  // FILE_ALL_ACCESS
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericAll = 0x10000000;
// FILE_GENERIC_WRITE: what GENERIC_WRITE means for a file or folder.
constexpr std::uint32_t kFileGenericWrite =
    kReadControl | kAddFile | kWriteAttributes | kWriteExtended | kAddSubfolder | kSynchronize;

// The rights that let a user put a program or script of their own where a
// SYSTEM task will run it: a new file in the folder (which may replace
// one deleted), or a new access list or owner, which grants the rest.
// Making a subfolder alone (what C:\ grants) does not.
constexpr std::uint32_t kWriteRights = kAddFile | kWriteDac | kWriteOwner;

std::uint32_t Mapped(std::uint32_t mask) {
  if (mask & kGenericAll) mask |= kAllFileRights;
  if (mask & kGenericWrite) mask |= kFileGenericWrite;
  return mask;
}

bool NamesEveryUser(const std::string& sid) {
  return sid == kEveryone || sid == kAuthenticatedUsers || sid == kUsers;
}

}  // namespace

bool OthersMayWriteFolder(const AccessList& list) {
  if (!list) return true;
  std::uint32_t granted = 0;
  std::uint32_t denied = 0;
  for (const AccessEntry& entry : *list) {
    if (entry.inheritOnly || !NamesEveryUser(entry.sid)) continue;
    const std::uint32_t rights = Mapped(entry.mask);
    if (entry.allow) {
      granted |= rights & ~denied;
    } else {
      denied |= rights & ~granted;
    }
  }
  return (granted & kWriteRights) != 0;
}

}  // namespace pns::task
