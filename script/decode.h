// Scripts saved by editors that write Unicode: a file that begins with a
// UTF-8 signature or a UTF-16 byte-order mark is read as that encoding and
// turned into the ANSI code page text the tool works on. A file without one
// is left alone: its bytes already are that text. The pieces of ReadScript
// (script/read.h), through which every reader goes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "script/code_page.h"

namespace pns {

// How a script file was written.
enum class ScriptEncoding { CodePage, Utf8, Utf16Le, Utf16Be };

struct DecodedText {
  // The text in the code page up to its first NUL character, line ends as
  // they stood; when a line cannot be converted, only the lines before it.
  std::string text;
  // The number (from 1) of the first line that cannot be converted, or 0.
  std::size_t badLine = 0;
  // By the signature: never CodePage.
  ScriptEncoding encoding = ScriptEncoding::Utf8;
};

// Nothing when bytes begin with no signature. A line cannot be converted
// when it holds a character the code page lacks or bytes that encode no
// character (a broken UTF-8 sequence, a lone surrogate, a last odd byte).
std::optional<DecodedText> DecodeScriptText(std::string_view bytes, const CodePage& codePage);

// Whether bytes are well-formed UTF-8 with at least one character beyond
// ASCII: how a script saved as UTF-8 without a signature shows itself.
bool IsUtf8BeyondAscii(std::string_view bytes);

}  // namespace pns
