// What the check asks of Windows: what a path names and where a Run
// program is looked for, and the ANSI code page a script is read in. It
// only looks: nothing is started, written or changed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "check/analysis.h"
#include "script/win/code_page.h"

namespace pns::win {

class Win32FileProbe : public check::FileProbe {
 public:
  check::FileKind Look(const std::string& path) override;
  std::vector<std::string> SearchFolders() override;
  bool IsNetworkDrive(char letter) override;
};

class Win32ScriptCodePage : public check::ScriptCodePage {
 public:
  Win32ScriptCodePage();
  bool IsLeadByte(unsigned char b) const override { return lead_[b]; }
  std::optional<std::string> FromUtf16(std::u16string_view text) const override {
    return codePage_.FromUtf16(text);
  }
  std::size_t Utf16Length(std::string_view bytes) const override {
    return codePage_.Utf16Length(bytes);
  }
  std::size_t CharacterLength(std::string_view text) const override {
    return codePage_.CharacterLength(text);
  }
  bool IsText(std::string_view bytes) const override;

 private:
  Win32AnsiCodePage codePage_;
  // Asked once per byte value: the check asks for every character.
  std::array<bool, 256> lead_{};
};

}  // namespace pns::win
