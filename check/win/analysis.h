// What the check asks of Windows: what a path names and where a Run
// program is looked for. It only looks: nothing is started, written or
// changed.
#pragma once

#include <string>
#include <vector>

#include "check/analysis.h"

namespace pns::win {

class Win32FileProbe : public check::FileProbe {
 public:
  check::FileKind Look(const std::string& path) override;
  std::vector<std::string> SearchFolders() override;
  bool IsNetworkDrive(char letter) override;
};

}  // namespace pns::win
