#!/usr/bin/env bash
# xvfb.sh start|stop NUMBER DIR [DEPTH]: the X server the x11 tests run on,
# display :NUMBER, 1024 x 768 at DEPTH bits (24), its process id and log
# kept in DIR. Stop ends only the server
# this script started. -noreset: a server that resets whenever its last
# client leaves refuses the next test's connection while it does.
set -euo pipefail
action=$1 number=$2 dir=$3 depth=${4:-24}
pidfile="$dir/xvfb.pid"

stop() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

case "$action" in
  start)
    mkdir -p "$dir"
    stop  # one left by an interrupted run
    setsid Xvfb ":$number" -screen 0 "1024x768x$depth" -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 </dev/null &
    pid=$!
    echo "$pid" >"$pidfile"
    for _ in $(seq 100); do
      if xset -display ":$number" q >/dev/null 2>&1; then exit 0; fi
      if ! kill -0 "$pid" 2>/dev/null; then
        echo "Xvfb :$number did not start:" >&2
        cat "$dir/xvfb.log" >&2
        rm -f "$pidfile"
        exit 1
      fi
      sleep 0.1
    done
    echo "Xvfb :$number does not answer" >&2
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: xvfb.sh start|stop NUMBER DIR [DEPTH]" >&2; exit 2 ;;
esac
