// Byte rules of the editor's text: what a loaded file becomes, what a line
// added at the end looks like, and the caption that names a file.
#pragma once

#include <string>
#include <string_view>

#include "script/code_page.h"

namespace pns {

// A file's bytes as the editor shows them: its lines as the run reads them
// (script/lines.h: CR LF, lone CR or lone LF ends a line, whatever byte
// comes before), each ended by CR LF, up to the first NUL. So the editor's
// line numbers are those of the run, the check and the record.
std::string NormaliseLineEnds(std::string_view fileBytes);

// What must be inserted at the end of text so that line becomes its last
// line: the line and CR LF after an empty text or a final line end; CR LF
// and the line when the last line has no line end.
std::string AppendedLine(std::string_view text, std::string_view line);

// The window caption for a document saved or opened under path.
std::string CaptionFor(std::string_view path, const CodePage& codePage);

}  // namespace pns
