// Runs a script through the portable run loop natively, with system
// operations that read the file and carry out nothing, so that the reader's
// own cost (instructions under callgrind, peak memory) can be seen apart
// from Wine.
//   read_lines_driver FILE   -> "commands peak_rss_kib file_bytes"
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "runner/execute.h"
#include "script/decode.h"

namespace {

class ReadOnlyActions : public pns::SystemActions {
 public:
  size_t commands = 0;
  size_t bytes = 0;

  bool FileExists(const std::string& path) override { return std::ifstream(path).good(); }
  std::string ReadFile(const std::string& path) override {
    // Sized first and read in one go, as the Win32 reader does, so the
    // profile shows the script reader and not the stream's growth.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    bytes = text.size();
    return text;
  }
  Launched WinExec(const std::string&, int) override {
    ++commands;
    return {true, 0};
  }
  StartResult StartAndWait(const std::string&, const std::string&) override {
    ++commands;
    return {true, 0};
  }
  void EnableShutdownPrivilege() override {}
  RequestResult ExitWindowsEx(unsigned, unsigned) override {
    ++commands;
    return {true, 0};
  }
  RequestResult SetSystemPowerState(bool, bool) override {
    ++commands;
    return {true, 0};
  }
};

// The benchmark's scripts have no signature, so nothing is converted.
class NoCodePage : public pns::CodePage {
 public:
  bool IsLeadByte(unsigned char) const override { return false; }
  std::optional<std::string> FromUtf16(std::u16string_view) const override { return std::nullopt; }
  std::size_t Utf16Length(std::string_view bytes) const override { return bytes.size(); }
  std::size_t CharacterLength(std::string_view) const override { return 1; }
  bool IsText(std::string_view) const override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ReadOnlyActions actions;
  if (pns::RunScript(argv[1], actions, NoCodePage()) != pns::RunOutcome::Completed) return 2;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu %ld %zu\n", actions.commands, usage.ru_maxrss, actions.bytes);
  return 0;
}
