// The fonts of the tool's windows, made from a face name in the tool's own
// texts (code page 932).
#pragma once

#include <windows.h>

namespace pns::win {

struct FontDescription {
  const char* name;  // in the process's code page
  int height;        // negative: character height in pixels
  BYTE charset;
};

// A new font of that description, normal weight, with the pitch and family
// given (FIXED_PITCH | FF_MODERN, ...); the caller owns it. Throws
// pns::Exception when GDI cannot make it.
HFONT CreateFontOf(const FontDescription& font, BYTE pitchAndFamily);

}  // namespace pns::win
