#include "platform/win/font.h"

#include <string>

#include "platform/win/ansi.h"
#include "platform/win/checked.h"

namespace pns::win {

HFONT CreateFontOf(const FontDescription& font, BYTE pitchAndFamily) {
  // GDI reads an ANSI face name in the system's code page, not in the one
  // the manifest gives this process: the name goes to the Unicode function,
  // converted here by the process's own.
  const std::wstring face = ToWide(font.name);
  return ThrowIfNull(CreateFontW(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, font.charset,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 pitchAndFamily, face.c_str()),
                     "CreateFont");
}

}  // namespace pns::win
