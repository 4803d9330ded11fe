// Whether people other than administrators may change what a SYSTEM task
// runs: the reading of a folder's access list, over a small description
// of its entries, so that the rule can be shown without Windows (Wine
// enforces no access lists). The Win32 side reads the real list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pns::task {

// The well-known groups every signed-in user belongs to, as SID strings.
inline constexpr char kEveryone[] = "S-1-1-0";
inline constexpr char kAuthenticatedUsers[] = "S-1-5-11";
inline constexpr char kUsers[] = "S-1-5-32-545";

// One entry of an access list, as Windows keeps it.
struct AccessEntry {
  bool allow = true;         // an allowing entry; false: a denying one
  std::string sid;           // whom it names, "S-1-..."
  std::uint32_t mask = 0;    // the rights, generic ones included
  bool inheritOnly = false;  // passed on to children only, not for this object
};

// The access list: nothing for a missing (NULL) list, which grants
// everybody everything; an empty list grants nobody anything.
using AccessList = std::optional<std::vector<AccessEntry>>;

// Whether a user who is none of the administrators (one who belongs to
// Everyone, Authenticated Users and Users) may put a file into the folder
// or change the folder's own access list, as Windows reads the entries:
// in order, a right denied before it is allowed stays denied.
bool OthersMayWriteFolder(const AccessList& list);

}  // namespace pns::task
