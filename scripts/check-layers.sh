#!/bin/bash
# Keeps the direction of the product's includes: each folder may include
# its own headers and those of the folders its row names, nothing else; and
# Windows' headers only in a win/ folder or in app/.
#   scripts/check-layers.sh      (from anywhere; exits 1 on a breach)
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders it may include. words is the leaf every layer may
# use; the portable folders never see a win/ folder; editor, runner and
# check never see each other.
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
  [app]="app/win editor editor/win runner runner/win check check/win script script/win words platform/win"
  [app/win]="app editor editor/win runner runner/win check check/win script script/win words platform/win"
)
WINDOWS_HEADERS='windows|commdlg|shellapi|shlobj|objbase|winuser|winbase|winnt|winreg|wincon'

failed=0
breach() {
  echo "layers: $*" >&2
  failed=1
}

while IFS= read -r file; do
  folder=$(dirname "$file")
  if [ -z "${ALLOWED[$folder]+set}" ]; then
    breach "$file: $folder is in no row of the table in $0"
    continue
  fi
  allowed=" $folder ${ALLOWED[$folder]} "
  while IFS= read -r included; do
    # A name without a folder is one beside the file (or generated).
    case "$included" in */*) ;; *) continue ;; esac
    target=$(dirname "$included")
    case "$allowed" in
      *" $target "*) ;;
      *) breach "$file includes $included: $folder may not include $target" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  case "$folder" in
    */win | app) ;;
    *)
      if grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($WINDOWS_HEADERS)\.h>" "$file"; then
        breach "$file includes a Windows header outside a win/ folder"
      fi
      ;;
  esac
done < <(git ls-files --cached --others --exclude-standard -- 'words' 'script' 'runner' 'editor' 'check' 'platform' 'app' |
  grep -E '\.(h|cpp)$')

if [ $failed -ne 0 ]; then exit 1; fi
echo "layers: every include points the allowed way"
