#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# uninstall.sh BUILD: a source install from build folder BUILD under a
# temporary prefix, twice (an update), taken away again with the build's
# uninstall target. What the prefix held before stays as it was, an empty
# folder of its own included; nothing else is left, not even an empty
# folder, and a folder the install shared with another program's file is
# kept with that file.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "uninstall: $*" >&2; exit 1; }

mkdir -p "$prefix/bin" "$prefix/share/man/man1"
echo mine >"$prefix/bin/another-program"
before=$(cd "$prefix" && find . | sort)
for _ in 1 2; do cmake --install "$build" --prefix "$prefix" >"$work/install.log"; done
[ -x "$prefix/bin/zoomlet" ] || fail "the install put no bin/zoomlet in"
[ -f "$prefix/share/icons/hicolor/scalable/apps/zoomlet.svg" ] || fail "the install put no scalable icon in"
# Another program's icon, put in after Zoomlet's theme folders were made.
echo icon >"$prefix/share/icons/hicolor/16x16/apps/other.png"

cmake --build "$build" --target uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log" >&2; fail "the uninstall failed"; }
left=$(cd "$prefix" && find . | sort)
expected=$(printf '%s\n' "$before" ./share/icons ./share/icons/hicolor ./share/icons/hicolor/16x16 \
  ./share/icons/hicolor/16x16/apps ./share/icons/hicolor/16x16/apps/other.png | sort)
if [ "$left" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$left") >&2 || true
  fail "the prefix does not hold what it held before (< expected, > left)"
fi

# With the other program's icon gone too, a second uninstall after a new
# install leaves the prefix as it was at first.
rm "$prefix/share/icons/hicolor/16x16/apps/other.png"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
cmake --build "$build" --target uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log" >&2; fail "the second uninstall failed"; }
left=$(cd "$prefix" && find . | sort)
[ "$left" = "$before" ] || { diff <(echo "$before") <(echo "$left") >&2; fail "the second uninstall left something"; }
echo "uninstall: the prefix holds what it held before"
