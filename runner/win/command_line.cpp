#include "runner/win/command_line.h"

#include <windows.h>

#include "runner/command_line.h"
#include "script/win/code_page.h"

namespace pns::win {

// GetCommandLineA would hand over the name with look-alikes in place of
// what the code page lacks ("a¥b.pns" as "a\b.pns", another script), so the
// split is made on the Unicode line and each argument converted exactly.
std::optional<std::vector<std::string>> ToolArguments() {
  const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
  const Win32AnsiCodePage codePage;
  std::vector<std::string> args;
  for (const std::u16string& wide : SplitCommandLine(std::u16string_view(line))) {
    std::optional<std::string> arg = codePage.FromUtf16(wide);
    if (!arg) return std::nullopt;
    args.push_back(std::move(*arg));
  }
  return args;
}

}  // namespace pns::win
