// Scripts saved by editors that write Unicode: a file that begins with a
// UTF-8 signature or a UTF-16 byte-order mark is read as that encoding and
// turned into the ANSI code page text the tool works on. A file without one
// is left alone: its bytes already are that text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pns {

// Converts UTF-16 to the system's ANSI code page exactly: nothing when a
// character has no form of its own there. A look-alike is never taken, as
// one can change what a path names (U+00A5 would become a backslash).
class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;
  // text holds no lone surrogate.
  virtual std::optional<std::string> FromUtf16(std::u16string_view text) const = 0;
};

struct DecodedText {
  // The text in the code page up to its first NUL character, line ends as
  // they stood; when a line cannot be converted, only the lines before it.
  std::string text;
  // The number (from 1) of the first line that cannot be converted, or 0.
  std::size_t badLine = 0;
};

// Nothing when bytes begin with no signature. A line cannot be converted
// when it holds a character the code page lacks or bytes that encode no
// character (a broken UTF-8 sequence, a lone surrogate, a last odd byte).
std::optional<DecodedText> DecodeScriptText(std::string_view bytes, const AnsiCodePage& codePage);

}  // namespace pns
