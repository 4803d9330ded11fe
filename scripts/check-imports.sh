#!/bin/sh
# Fails when the exe imports a DLL that is not part of Windows itself, so
# that it runs with nothing beside it; or an ANSI ("A") function that draws,
# measures or names text through GDI: GDI reads such text in the system's
# code page, not in the one the manifest gives the process (932), so the
# tool converts its text itself and calls the Unicode function.
set -eu
OBJDUMP=$1
EXE=$2
ALLOWED="ADVAPI32.dll GDI32.dll KERNEL32.dll MSVCRT.dll USER32.dll"
GDI_TEXT_A="AddFontResourceA AddFontResourceExA CreateFontA CreateFontIndirectA
CreateFontIndirectExA CreateScalableFontResourceA DrawTextA DrawTextExA EnumFontFamiliesA
EnumFontFamiliesExA EnumFontsA ExtTextOutA GetCharABCWidthsA GetCharABCWidthsFloatA
GetCharWidth32A GetCharWidthA GetCharWidthFloatA GetCharacterPlacementA GetGlyphIndicesA
GetGlyphOutlineA GetKerningPairsA GetOutlineTextMetricsA GetTabbedTextExtentA
GetTextExtentExPointA GetTextExtentPoint32A GetTextExtentPointA GetTextFaceA GetTextMetricsA
GrayStringA PolyTextOutA RemoveFontResourceA RemoveFontResourceExA TabbedTextOutA TextOutA"
status=0
imports=$("$OBJDUMP" -p "$EXE")
for dll in $(printf '%s\n' "$imports" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
  upper=$(printf '%s' "$dll" | tr '[:lower:]' '[:upper:]')
  case " $(printf '%s' "$ALLOWED" | tr '[:lower:]' '[:upper:]') " in
    *" $upper "*) ;;
    *) echo "$EXE imports $dll, which is not a system DLL" >&2; status=1 ;;
  esac
done
# The import table's rows: address, hint, name.
names=$(printf '%s\n' "$imports" | awk 'NF == 3 && $2 ~ /^[0-9]+$/ { print $3 }')
for fn in $GDI_TEXT_A; do
  if printf '%s\n' "$names" | grep -qx "$fn"; then
    echo "$EXE imports $fn: GDI would read its text in the system's code page; use the W function" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "$EXE: system DLLs only, no ANSI text function of GDI"
exit $status
