#include "script/read.h"

#include <optional>
#include <string_view>
#include <utility>

namespace pns {

ScriptText ReadScript(std::string bytes, const CodePage& codePage) {
  ScriptText read;
  if (std::optional<DecodedText> decoded = DecodeScriptText(bytes, codePage)) {
    read.text = std::move(decoded->text);
    read.encoding = decoded->encoding;
    read.unusableLine = decoded->badLine;
    return read;
  }
  read.text = std::move(bytes);
  const std::size_t nul = read.text.find('\0');
  if (nul != std::string::npos) read.text.resize(nul);
  // Asked of the code page only when the bytes are UTF-8 at all, which
  // a script in Shift-JIS beyond ASCII almost never is.
  read.looksLikeUtf8 = IsUtf8BeyondAscii(read.text) && !codePage.IsText(read.text);
  return read;
}

ScriptText ReadAsUtf8(std::string_view bytes, const CodePage& codePage) {
  std::string signed_("\xEF\xBB\xBF");
  signed_ += bytes;
  return ReadScript(std::move(signed_), codePage);
}

}  // namespace pns
