// Shift-JIS (code page 932) byte rules that the file layer and the editor
// share: a trail byte may equal a backslash, a colon or a bar, so text is
// walked by characters, never by bytes.
#pragma once

#include <string>
#include <string_view>

namespace pns {

// True for a Shift-JIS (code page 932) lead byte.
bool IsLeadByte(unsigned char b);

// The file's name without its folder: after the last backslash or colon.
std::string_view FileNamePart(std::string_view path);

// A filter written as "label|pattern|..." in the form the file dialogs
// take: each part ended by a NUL, the list by a second one. A Shift-JIS
// trail byte equal to '|' (as in "ポ") is not a bar.
std::string DialogFilter(std::string_view filter);

}  // namespace pns
