#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x11_bench.sh BUILD [benchmark options...]: runs the x11 driver's benchmark
# from build folder BUILD (e.g. build/release) on an Xvfb of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd); shift
state=$(mktemp -d)
trap '"$root/tests/x11/xvfb.sh" stop "$state"; rm -rf "$state"' EXIT
"$root/tests/x11/xvfb.sh" start "$state"
DISPLAY=$(cat "$state/display") "$build/bench/x11_driver_bench" "$@"
