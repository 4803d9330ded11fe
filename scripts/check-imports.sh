#!/bin/sh
# Fails when the exe imports a DLL that is not part of Windows itself, so
# that it runs with nothing beside it.
set -eu
OBJDUMP=$1
EXE=$2
ALLOWED="ADVAPI32.dll GDI32.dll KERNEL32.dll MSVCRT.dll USER32.dll"
status=0
for dll in $("$OBJDUMP" -p "$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
  upper=$(printf '%s' "$dll" | tr '[:lower:]' '[:upper:]')
  case " $(printf '%s' "$ALLOWED" | tr '[:lower:]' '[:upper:]') " in
    *" $upper "*) ;;
    *) echo "$EXE imports $dll, which is not a system DLL" >&2; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "$EXE: system DLLs only"
exit $status
