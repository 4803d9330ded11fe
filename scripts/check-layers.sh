#!/bin/bash
# Keeps the direction of the includes in every file of the product (all but
# tests/, whose tests include what they test), as the compiler reads them:
# each file is preprocessed on its own (mingw-w64 for the win/ folders and
# app/, the native g++ for the rest) and every file the preprocessor reaches
# from it is mapped to its folder. A file may reach its own folder and the
# folders of its row, nothing else; no file may reach outside the
# repository but the compiler's own folders; Windows' headers only from a
# win/ folder and the stand-alone Win32 programs of tools/ and bench/. So
# no spelling of an include slips past: a digraph, a comment before it, a
# spliced line, a file of any name included from a source. A folder with
# sources and no row fails, and so does a source that no build compiles.
#   scripts/check-layers.sh      (from anywhere; exits 1 on a breach)
#   PNS_LAYERS_ROOT=DIR scripts/check-layers.sh   (another tree: its tests)
set -euo pipefail
ROOT=${PNS_LAYERS_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

# folder: the folders it may include. words is the leaf every layer may
# use; the portable folders never see a win/ folder; editor, runner and
# check never see each other; platform/win sees only words. The record of
# /log (record/) and the writer of task definitions (task/) stand above the
# run and the check, beside each other. The table is closed: a folder's row
# holds every folder its folders may include, so a file reaching a folder
# through another file could also include it itself.
declare -A ALLOWED=(
  [words]=""
  [script]="words"
  [runner]="script words"
  [editor]="script words"
  [check]="script words"
  [record]="runner check script words"
  [task]="check script words"
  [platform/win]="words"
  [script/win]="script words platform/win"
  [runner/win]="runner script script/win words platform/win"
  [editor/win]="editor script script/win words platform/win"
  [check/win]="check script script/win words platform/win"
  [record/win]="record runner check script script/win words platform/win"
  [task/win]="task check check/win script script/win words platform/win"
  # The tool: app/ its portable part (the exit codes, the resources),
  # app/win/ its Win32 part (the entry point, run mode, the switches).
  [app]="app/win editor editor/win runner runner/win check check/win record record/win task task/win script script/win words platform/win"
  [app/win]="app editor editor/win runner runner/win check check/win record record/win task task/win script script/win words platform/win"
  # Outside the product. The launcher of scripts/run.sh starts the exe and
  # shares nothing with it; the benchmark's native driver times the reader
  # and the run loop, its Win32 programs measure the exe from outside.
  [tools]=""
  [bench]="runner script words"
)
# Folders where a file may reach Windows' headers besides the win/ ones:
# their Win32 programs stand alone, so such a file there reaches nothing of
# the product outside its folder (which keeps the portable core out of a
# Win32 program that could reach past its layers).
STANDALONE_WIN32="tools bench"

# Windows' own headers: those of the usual names, and any other that the
# mingw-w64 headers have and the native system's do not. Of a file that
# mingw-w64 reached, the names of the Win32 API only (its C runtime's
# headers come with the standard library's).
WIN32_API='(windows|windef|winbase|winuser|wingdi|winnt|winreg|wincon|winnls|winver|winerror|winresrc|winsock2?|ws2tcpip|commdlg|commctrl|shellapi|shlobj|shlwapi|shobjidl|objbase|ole2|oleauto|richedit|psapi|tlhelp32|userenv|wtsapi32|sddl|aclapi|dbghelp)\.h'
WINDOWS_NAMES="^($WIN32_API|(process|io|direct|tchar|crtdbg|intrin)\\.h)\$"
MINGW_INCLUDE=/usr/x86_64-w64-mingw32/include
NATIVE_INCLUDE="/usr/include /usr/include/x86_64-linux-gnu /usr/local/include"
is_windows_header() {
  local name=${1,,} dir
  [[ $name =~ $WINDOWS_NAMES ]] && return 0
  [ -e "$MINGW_INCLUDE/$name" ] || return 1
  for dir in $NATIVE_INCLUDE; do [ -e "$dir/$name" ] && return 1; done
  return 0
}

NATIVE_CXX=${PNS_LAYERS_CXX:-g++}
MINGW_CXX=x86_64-w64-mingw32-g++
MINGW_CC=x86_64-w64-mingw32-gcc
# The defines of the Windows library's build (CMakeLists.txt), which choose
# what <windows.h> takes in.
MINGW_FLAGS=(-DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601)

failed=0
breach() {
  echo "layers: $*" >&2
  failed=1
}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The compiler's own folders: what it reaches there is the system's.
system_folders() {
  "$@" -xc++ -E -v /dev/null 2>&1 >/dev/null |
    sed -n '/^#include <...> search starts here:/,/^End of search list/{/^ /p}' |
    while read -r dir; do realpath -m "$dir"; readlink -f "$dir" || true; done
}
{
  system_folders "$NATIVE_CXX"
  system_folders "$MINGW_CXX"
} | sort -u >"$WORK/system"

# The product's files: what git has or would take, outside tests/, of the
# extensions of sources, headers and resource scripts (and their .in
# templates). A tree that is no git work tree (a test's) is listed whole.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -type f -printf '%P\n'
  fi
}
PRODUCT_FILE='\.(h|hh|hpp|hxx|c|cc|cpp|cxx|ipp|inl|inc|rc)(\.in)?$'
mapfile -t FILES < <(list_files | grep -vE '^(tests|build|dist)/' | grep -E "$PRODUCT_FILE" |
  while IFS= read -r f; do [ -e "$f" ] && printf '%s\n' "$f"; done)

# normalise PATH: PATH without "." and ".." steps, into $normal (no
# subshell: forks are slow under load).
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

# The sources the builds compile: every file a CMakeLists.txt names, from
# its folder (plain, or after the folder's own variable; a name made of
# other variables is no product source).
mapfile -t LISTS < <(list_files | grep -E '(^|/)CMakeLists\.txt$')
HERE_VARIABLE="\${CMAKE_CURRENT_SOURCE_DIR}/"
declare -A BUILT=()
for list in "${LISTS[@]}"; do
  [ -e "$list" ] || continue
  dir=.
  case "$list" in */*) dir=${list%/*} ;; esac
  while IFS= read -r name; do
    name=${name#"$HERE_VARIABLE"}
    case "$name" in *'$'*) continue ;; esac
    normalise "$dir/$name"
    BUILT[$normal]=1
  done < <(grep -v '^[[:space:]]*#' "$list" | grep -oE "[\$A-Za-z0-9_{}./-]+\\.(c|cc|cpp|cxx|rc)\\b" || true)
done

# Into $folder, the folder of a repository path ("." at the top).
folder_of() {
  folder=.
  case "$1" in */*) folder=${1%/*} ;; esac
}
# Which compiler reads a file: mingw-w64 for a win/ folder and app/.
uses_mingw() {
  folder_of "$1"
  case "$folder" in */win | app | app/*) return 0 ;; esac
  return 1
}

declare -A KNOWN=()
# preprocess FILE...: the dependencies each reaches, into $WORK/deps.N, two
# compilers at a time (the machine's two processors); a file's rule begins
# with the file itself.
preprocess() {
  local f native=() mingw=() rc=() jobs=() n=0
  for f in "$@"; do
    KNOWN[$f]=1
    case "$f" in
      *.rc | *.rc.in) rc+=("$f") ;;
      *) if uses_mingw "$f"; then mingw+=("$f"); else native+=("$f"); fi ;;
    esac
  done
  run() {
    n=$((n + 1))
    "$@" >"$WORK/deps.$n.$round" 2>"$WORK/errors.$n.$round" &
    jobs+=($!)
  }
  half() { # half FIRST|SECOND ITEM...: every other item
    local which=$1 i=0
    shift
    for f in "$@"; do
      if [ $((i % 2)) -eq "$which" ]; then printf '%s\n' "$f"; fi
      i=$((i + 1))
    done
  }
  local base=(-std=c++17 -I. -M -MG -w -fno-canonical-system-headers)
  local part
  for part in 0 1; do
    mapfile -t these < <(half "$part" "${native[@]}")
    [ ${#these[@]} -eq 0 ] || run "$NATIVE_CXX" "${base[@]}" -x c++ "${these[@]}"
    mapfile -t these < <(half "$part" "${mingw[@]}")
    [ ${#these[@]} -eq 0 ] || run "$MINGW_CXX" "${base[@]}" "${MINGW_FLAGS[@]}" -x c++ "${these[@]}"
  done
  # A resource script, as windres preprocesses it.
  [ ${#rc[@]} -eq 0 ] || run "$MINGW_CC" -I. -M -MG -w -fno-canonical-system-headers -DRC_INVOKED -x c "${rc[@]}"
  local status=0 job
  for job in "${jobs[@]}"; do wait "$job" || status=1; done
  if [ $status -ne 0 ]; then
    cat "$WORK"/errors.*."$round" >&2
    breach "the preprocessor stopped (above)"
  fi
}

# Each rule becomes lines "FILE<TAB>DEPENDENCY", the system's files left
# out but for a header of the Win32 API, given as "win32:NAME".
flatten() {
  awk -v systemList="$WORK/system" -v root="$ROOT/" -v api="^$WIN32_API\$" '
    BEGIN { while ((getline dir < systemList) > 0) system_[++n] = dir "/" }
    function normal(path,   parts, count, out, i, k, steps) {
      count = split(path, parts, "/"); k = 0
      for (i = 1; i <= count; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && steps[k] != "..") { k--; continue }
        steps[++k] = parts[i]
      }
      out = (substr(path, 1, 1) == "/") ? "/" : ""
      for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") steps[i]
      return out
    }
    function emit(path,   i, name) {
      path = normal(path)
      if (substr(path, 1, 1) == "/") {
        if (index(path, root) == 1) { print file "\t" substr(path, length(root) + 1); return }
        for (i = 1; i <= n; i++) {
          if (index(path, system_[i]) == 1) {
            name = path; sub(/.*\//, "", name)
            if (tolower(name) ~ api) print file "\twin32:" name
            return
          }
        }
      }
      print file "\t" path
    }
    { line = line $0 }
    /\\$/ { sub(/\\$/, "", line); next }
    {
      count = split(line, words, /[ \t]+/); line = ""; file = ""
      for (i = 1; i <= count; i++) {
        if (words[i] == "" || words[i] ~ /:$/) continue
        if (file == "") { file = normal(words[i]); print file "\t" file; continue }
        emit(words[i])
      }
    }'
}

# First the sources, then every other file of the product that no file of
# its own folder reached (a header no source of its folder includes, a file
# of another extension included from elsewhere): each file's includes are
# then read at least once in the company of its own folder, whose row they
# answer to. (A file reached from its folder needs no reading of its own:
# what it reaches, the file that reached it reaches.)
SOURCE='\.(c|cc|cpp|cxx|rc)$'
round=1
mapfile -t first < <(printf '%s\n' "${FILES[@]}" | grep -E "$SOURCE")
preprocess "${first[@]}"
for f in "${FILES[@]}"; do KNOWN[$f]=${KNOWN[$f]-}; done
while :; do
  cat "$WORK"/deps.*."$round" | flatten >>"$WORK/edges"
  declare -A COVERED=()
  while IFS=$'\t' read -r file dep; do
    [ "${file%/*}" = "${dep%/*}" ] && COVERED[$dep]=1
  done <"$WORK/edges"
  while IFS= read -r dep; do
    case "$dep" in win32:* | ../* | /*) continue ;; esac
    [ -f "$dep" ] && KNOWN[$dep]=${KNOWN[$dep]-}
  done < <(cut -f2 "$WORK/edges" | sort -u)
  more=()
  for f in "${!KNOWN[@]}"; do
    [ -z "${KNOWN[$f]}" ] && [ -z "${COVERED[$f]+set}" ] && more+=("$f")
  done
  unset COVERED
  [ ${#more[@]} -gt 0 ] || break
  round=$((round + 1))
  mapfile -t more < <(printf '%s\n' "${more[@]}" | sort)
  preprocess "${more[@]}"
done

for f in "${FILES[@]}"; do
  case "$f" in
    *.c | *.cc | *.cpp | *.cxx | *.rc)
      [ -n "${BUILT[$f]+set}" ] || breach "$f: no build compiles it (no CMakeLists.txt names it)"
      ;;
  esac
done

# Every folder with files of the product has its row.
declare -A REPORTED=()
for f in "${!KNOWN[@]}"; do
  folder_of "$f"
  if [ -z "${ALLOWED[$folder]+set}" ] && [ -z "${REPORTED[$folder]+set}" ]; then
    breach "$f: $folder/ is in no row of the table in scripts/check-layers.sh"
    REPORTED[$folder]=1
  fi
done

# The edges, file by file.
checked=0
last=""
windows=""
product=""
settle() { # the Windows rule for the file just read
  [ -n "$last" ] || return 0
  checked=$((checked + 1))
  [ -n "$windows" ] || return 0
  folder_of "$last"
  case "$folder" in
    */win) return 0 ;;
  esac
  case "$last" in *.rc | *.rc.in) return 0 ;; esac  # Windows' own format
  if [[ " $STANDALONE_WIN32 " != *" $folder "* ]]; then
    breach "$last reaches Windows' headers ($windows ): only a win/ folder, tools/ and bench/ may"
  elif [ -n "$product" ]; then
    breach "$last reaches Windows' headers ($windows ) and the product's ($product ): a Win32 program of $folder/ stands alone"
  fi
}
while IFS=$'\t' read -r file dep; do
  if [ "$file" != "$last" ]; then
    settle
    last=$file
    windows=""
    product=""
    folder_of "$file"
    from=$folder
    allowed=" $from ${ALLOWED[$from]-} "
  fi
  case "$dep" in
    win32:*)
      windows="$windows ${dep#win32:}"
      continue
      ;;
    ../* | /*)
      breach "$file reaches $dep, outside the repository"
      continue
      ;;
  esac
  if [ ! -e "$dep" ]; then
    # Not found: a generated header (version.h), a header of another
    # system (<windows.h> natively), or one of the product that is not
    # there (yet), which counts as its folder's.
    if is_windows_header "$dep"; then
      windows="$windows $dep"
      continue
    fi
    case "$dep" in */*) [ -d "${dep%%/*}" ] || continue ;; *) continue ;; esac
  fi
  folder_of "$dep"
  [ "$folder" = "$from" ] || product="$product $dep"
  case "$allowed" in
    *" $folder "*) ;;
    *) breach "$file reaches $dep: $from/ may not include $folder/" ;;
  esac
done < <(sort -u "$WORK/edges")
settle

# The table is closed, and every folder it names has its own row.
for from in "${!ALLOWED[@]}"; do
  for to in ${ALLOWED[$from]}; do
    if [ -z "${ALLOWED[$to]+set}" ]; then
      breach "the row of $from/ names $to/, which has no row"
      continue
    fi
    for further in ${ALLOWED[$to]}; do
      [ "$further" = "$from" ] && continue
      [[ " ${ALLOWED[$from]} " == *" $further "* ]] ||
        breach "the row of $from/ names $to/, whose row names $further/: $from/ needs it too"
    done
  done
done

if [ $failed -ne 0 ]; then exit 1; fi
echo "layers: ${#KNOWN[@]} files, $checked of them preprocessed on their own, every include the compiler reads points the allowed way"
