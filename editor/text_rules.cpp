#include "editor/text_rules.h"

#include "script/lines.h"
#include "words/texts.h"

namespace pns {

std::string NormaliseLineEnds(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);

  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  ForEachLine(bytes, [&text](std::string_view line, std::string_view ending) {
    text += line;
    if (!ending.empty()) text += "\r\n";
    return true;
  });
  return text;
}

std::string AppendedLine(std::string_view text, std::string_view line) {
  if (text.empty() || text.back() == '\n' || text.back() == '\r') {
    return std::string(line) + "\r\n";
  }
  return "\r\n" + std::string(line);
}

std::string CaptionFor(std::string_view path, const CodePage& codePage) {
  return std::string(FileNamePart(path, codePage)) + " - " + texts::kEditorTitle;
}

}  // namespace pns
