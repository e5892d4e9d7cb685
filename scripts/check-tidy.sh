#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-tidy.sh: fails when a C++ file of the tree is not as the repo's
# .clang-format lays it out (clang-format 14; `clang-format -i FILE` fixes
# it) or when shellcheck finds fault with a script. The scripts are every
# file of the tree whose first line runs a shell, so a new one is checked
# without being named here; what one sources (no shell on its first line)
# is checked with it, which also sees the names it sets for the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in clang-format shellcheck; do
  command -v "$tool" >/dev/null || { echo "check-tidy: $tool is not installed (scripts/deps.sh ci)" >&2; exit 1; }
done

# The tree's own files, not what a build made.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
sources=() scripts=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  case "$f" in
    *.cpp | *.h) sources+=("$f") ;;
    *) if head -n 1 "$f" | grep -Eq '^#!.*\b(ba|da)?sh\b'; then scripts+=("$f"); fi ;;
  esac
done

status=0
echo "check-tidy: clang-format over ${#sources[@]} C++ files"
clang-format --dry-run -Werror "${sources[@]}" || status=1
echo "check-tidy: shellcheck over ${#scripts[@]} scripts"
shellcheck -x "${scripts[@]}" || status=1
exit "$status"
