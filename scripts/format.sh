#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the style of .clang-format.
#
#   format.sh                 rewrites the C++ files changed against main (committed or not)
#   format.sh --all           rewrites every tracked C++ file
#   format.sh --check [--all] changes nothing: lists the files that differ from the style
#                             and exits 1 when there is one
#   format.sh [--check] FILE...  the given files only
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
all=0
files=()
for a in "$@"; do
  case "$a" in
    --check) check=1 ;;
    --all) all=1 ;;
    -h | --help) sed -n '2,9p' "$0"; exit 0 ;;
    -*) echo "format.sh: unknown option $a" >&2; exit 2 ;;
    *) files+=("$a") ;;
  esac
done
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed (Debian package clang-format)" >&2; exit 2; }

is_cpp() { [[ "$1" =~ \.(cpp|h)$ ]]; }
if [ ${#files[@]} -eq 0 ]; then
  if [ "$all" -eq 1 ]; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
  else
    base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
    mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
                           git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  fi
fi

differ=()
for f in "${files[@]}"; do
  is_cpp "$f" && [ -f "$f" ] || continue
  if [ "$check" -eq 1 ]; then
    clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
  else
    clang-format --style=file -i "$f"
  fi
done
if [ "$check" -eq 1 ]; then
  if [ ${#differ[@]} -gt 0 ]; then
    printf '%s\n' "${differ[@]}" | head -n 20
    [ ${#differ[@]} -le 20 ] || echo "... and $((${#differ[@]} - 20)) more"
    echo "format: ${#differ[@]} of ${#files[@]} files differ from .clang-format (./scripts/format.sh rewrites them)"
    exit 1
  fi
  echo "format: ${#files[@]} files follow .clang-format"
fi
