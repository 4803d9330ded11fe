// The one way from a script file's bytes to the text the tool works on:
// the run carries it out, the check looks at it, the editor shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "script/code_page.h"
#include "script/decode.h"

namespace pns {

struct ScriptText {
  // The text in the code page up to its first NUL character, line ends as
  // they stood; when a line cannot be converted, only the lines before it.
  std::string text;
  // How the file was written: by its signature, or in the code page.
  ScriptEncoding encoding = ScriptEncoding::CodePage;
  // The number (from 1) of the first line that cannot be converted, or 0.
  // The run stops before it; the editor does not open such a file.
  std::size_t unusableLine = 0;
  // A file without a signature whose text is well-formed UTF-8 beyond
  // ASCII and no text in the code page: saved as UTF-8 without a
  // signature, which is read as the code page all the same.
  bool looksLikeUtf8 = false;
};

// bytes: the whole file. A file with a signature is converted from UTF-8
// or UTF-16 (DecodeScriptText); one without is its own text, kept without
// a copy.
ScriptText ReadScript(std::string bytes, const CodePage& codePage);

// A file without a signature read as UTF-8 all the same: what the editor
// makes of one that looksLikeUtf8, so that its user sees the text that was
// meant and a save writes it in the code page.
ScriptText ReadAsUtf8(std::string_view bytes, const CodePage& codePage);

}  // namespace pns
