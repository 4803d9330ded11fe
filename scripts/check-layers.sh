#!/bin/bash
# Keeps the direction of the includes in every source file outside tests/
# (a test includes what it tests): each folder includes its own headers and
# those of the folders its row names, nothing else, in either form ("..."
# or <...>); a folder with sources and no row fails, so that a new folder
# takes its place in the table when it is made. Windows' headers only in a
# win/ folder, app/, and the stand-alone Win32 programs of tools/ and bench/.
#   scripts/check-layers.sh      (from anywhere; exits 1 on a breach)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

# folder: the folders it may include. words is the leaf every layer may
# use; the portable folders never see a win/ folder; editor, runner and
# check never see each other; platform/win sees only words.
declare -A ALLOWED=(
  [words]=""
  [script]="words"
  [runner]="script words"
  [editor]="script words"
  [check]="script words"
  [platform/win]="words"
  [script/win]="script words platform/win"
  [runner/win]="runner script script/win words platform/win"
  [editor/win]="editor script script/win words platform/win"
  [check/win]="check script script/win words platform/win"
  # A task definition builds on the check's reading of the script.
  [task]="check script words"
  [task/win]="task check check/win script script/win words platform/win"
  [app]="app/win editor editor/win runner runner/win check check/win task task/win script script/win words platform/win"
  [app/win]="app editor editor/win runner runner/win check check/win task task/win script script/win words platform/win"
  # Outside the product. The launcher of scripts/run.sh starts the exe and
  # shares nothing with it; the benchmark's native driver times the reader
  # and the run loop, its Win32 programs measure the exe from outside.
  [tools]=""
  [bench]="runner script words"
)
# Folders where a file may include Windows' headers besides the win/ ones
# and app/: their Win32 programs stand alone, so such a file there includes
# nothing of the product (which keeps the portable core out of a Win32
# program that could reach past its layers).
STANDALONE_WIN32="tools bench"

# Windows' own headers: those of the usual names, and any other that the
# mingw-w64 headers have and the native system's do not.
WINDOWS_NAMES='^(windows|windef|winbase|winuser|wingdi|winnt|winreg|wincon|winnls|winver|winerror|winresrc|winsock2?|ws2tcpip|commdlg|commctrl|shellapi|shlobj|shlwapi|shobjidl|objbase|ole2|oleauto|richedit|psapi|tlhelp32|userenv|wtsapi32|sddl|aclapi|dbghelp|process|io|direct|tchar|crtdbg|intrin)\.h$'
MINGW_INCLUDE=/usr/x86_64-w64-mingw32/include
NATIVE_INCLUDE="/usr/include /usr/include/x86_64-linux-gnu /usr/local/include"
is_windows_header() {
  local name=${1,,} dir
  [[ $name =~ $WINDOWS_NAMES ]] && return 0
  [ -e "$MINGW_INCLUDE/$name" ] || return 1
  for dir in $NATIVE_INCLUDE; do [ -e "$dir/$name" ] && return 1; done
  return 0
}

# An include line, either form; its name in the first group.
ANY_INCLUDE='^[[:space:]]*#[[:space:]]*include'
INCLUDE='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'

failed=0
breach() {
  echo "layers: $*" >&2
  failed=1
}

# normalise PATH: PATH without "." and ".." steps, into $normal (no
# subshell: the check runs in every test run, and forks are slow under load).
normalise() {
  local part parts=() steps IFS=/
  read -ra steps <<<"$1"
  for part in "${steps[@]}"; do
    case "$part" in
      "" | .) ;;
      ..) if [ ${#parts[@]} -gt 0 ] && [ "${parts[-1]}" != .. ]; then unset 'parts[-1]'; else parts+=(..); fi ;;
      *) parts+=("$part") ;;
    esac
  done
  normal="${parts[*]}"
}

# product_folder FILE NAME: into $target, the folder of the repository's
# that an include names, or nothing for a header of the system or a
# generated one. A name is looked for beside the including file, then from
# the top (where every build's include path starts); a name under a top
# folder of the repository counts as that folder's even where the file does
# not exist (yet).
product_folder() {
  local file=$1 name=$2
  target=""
  normalise "${file%/*}/$name"
  if [[ $normal != ..* ]] && [ -e "$normal" ]; then
    target=${normal%/*}
    return
  fi
  case "$name" in */*) ;; *) return ;; esac
  normalise "$name"
  if [[ $normal != ..* ]] && { [ -e "$normal" ] || [ -d "${normal%%/*}" ]; }; then
    target=${normal%/*}
  fi
}

checked=0
while IFS= read -r file; do
  checked=$((checked + 1))
  folder=.
  case "$file" in */*) folder=${file%/*} ;; esac
  if [ -z "${ALLOWED[$folder]+set}" ]; then
    # Checked as a folder that may include nothing else, for the report.
    breach "$file: $folder/ is in no row of the table in scripts/check-layers.sh"
    ALLOWED[$folder]=""
  fi
  allowed=" $folder ${ALLOWED[$folder]} "
  windows=""
  product=""
  # shellcheck disable=SC2094 # product_folder only looks for files by name
  while IFS= read -r line; do
    [[ $line =~ $ANY_INCLUDE ]] || continue
    if [[ $line =~ $INCLUDE ]]; then
      included=${BASH_REMATCH[1]}
    else
      breach "$file: an include this check cannot read: $line"
      continue
    fi
    product_folder "$file" "$included"
    if [ -n "$target" ]; then
      [ "$target" = "$folder" ] || product="$product $included"
      case "$allowed" in
        *" $target "*) ;;
        *) breach "$file includes $included: $folder may not include $target" ;;
      esac
    elif is_windows_header "$included"; then
      windows="$windows $included"
    fi
  done <"$file"
  [ -n "$windows" ] || continue
  case "$folder" in
    */win | app) ;;
    *)
      if [[ " $STANDALONE_WIN32 " != *" $folder "* ]]; then
        breach "$file includes Windows' headers ($windows ) outside a win/ folder, app/, tools/ and bench/"
      elif [ -n "$product" ]; then
        breach "$file includes Windows' headers ($windows ) and the product's ($product ): a Win32 program of $folder/ stands alone"
      fi
      ;;
  esac
done < <(git ls-files --cached --others --exclude-standard |
  grep -vE '^tests/' |
  grep -E '\.(h|hh|hpp|hxx|c|cc|cpp|cxx|ipp|inl|rc)(\.in)?$' |
  while IFS= read -r f; do [ -e "$f" ] && printf '%s\n' "$f"; done)

if [ $failed -ne 0 ]; then exit 1; fi
echo "layers: $checked files, every include points the allowed way"
