// The line ends of a file loaded into the editor. In the result every CR
// is followed by LF and every LF follows a CR, whatever byte comes before
// (a Shift-JIS lead byte too); there is no NUL; the bytes other than line
// ends are those of the file before its first NUL; normalising again
// changes nothing; and the editor's lines are the run's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text_rules.h"
#include "fuzz_check.h"

namespace {

// The text without its single-byte CR and LF characters, and how many line
// ends (CR LF, lone CR, lone LF) it held.
std::string WithoutLineEnds(std::string_view text, size_t& lineEnds) {
  std::string rest;
  lineEnds = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      ++lineEnds;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      ++lineEnds;
    } else {
      rest += c;
    }
  }
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::string text = pns::NormaliseLineEnds(file);

  FUZZ_CHECK(text.find('\0') == std::string::npos);
  size_t crLfs = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
      ++crLfs;
      ++i;
    } else {
      FUZZ_CHECK(c != '\n');
    }
  }

  const std::string_view before = file.substr(0, file.find('\0'));
  size_t fileLineEnds = 0;
  size_t textLineEnds = 0;
  FUZZ_CHECK(WithoutLineEnds(before, fileLineEnds) == WithoutLineEnds(text, textLineEnds));
  FUZZ_CHECK(fileLineEnds == crLfs && textLineEnds == crLfs);

  FUZZ_CHECK(pns::NormaliseLineEnds(text) == text);
  FUZZ_CHECK(LinesOf(text) == LinesOf(file));
  return 0;
}
