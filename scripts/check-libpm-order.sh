#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-libpm-order.sh [LIBRARY [ORDER]]: fails when more than
# ZOOMLET_ORDER_STALE_PERCENT (10 unless set) of the names in ORDER
# (src/platform/libpm.order) are no function of LIBRARY
# (build/release/src/platform/libpm.so). The linker skips a stale name in
# silence, so a renamed or removed function simply drops out of the order;
# past that share, run scripts/order-libpm.sh again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
library=${1:-$root/build/release/src/platform/libpm.so}
order=${2:-$root/src/platform/libpm.order}
limit=${ZOOMLET_ORDER_STALE_PERCENT:-10}
[ -f "$library" ] || { echo "check-libpm-order: no $library (build it first)" >&2; exit 1; }
[ -s "$order" ] || { echo "check-libpm-order: $order is empty or missing" >&2; exit 1; }

defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
# Local symbols count: the linker orders those too.
nm --defined-only "$library" | awk '{ print $NF }' | LC_ALL=C sort -u >"$defined"
total=$(grep -c . "$order")
stale=$(grep . "$order" | LC_ALL=C sort -u | LC_ALL=C comm -23 - "$defined")
count=$(printf '%s' "$stale" | grep -c . || true)
echo "check-libpm-order: $count of $total names in $(basename "$order") are not in $(basename "$library") (at most $limit% may be)"
if [ $((count * 100)) -gt $((total * limit)) ]; then
  echo "check-libpm-order: the order is stale; make it anew with scripts/order-libpm.sh. Missing:" >&2
  printf '%s\n' "$stale" | head -n 20 >&2
  exit 1
fi
