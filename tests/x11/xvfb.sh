#!/usr/bin/env bash
# xvfb.sh start|stop NUMBER DIR [DEPTH [WM]]: the X server the x11 tests run
# on, display :NUMBER, 1024 x 768 at DEPTH bits (24), with the window
# manager WM (openbox) or none; process ids and logs kept in DIR. Stop ends
# only what this script started. -noreset: a server that resets whenever its
# last client leaves refuses the next test's connection while it does.
set -euo pipefail
action=$1 number=$2 dir=$3 depth=${4:-24} wm=${5:-}
pidfile="$dir/xvfb.pid"

stop_wm() {
  [ -f "$dir/wm.pid" ] || return 0
  kill "$(cat "$dir/wm.pid")" 2>/dev/null || true
  rm -f "$dir/wm.pid"
}

# Openbox tells it is ready by running its startup command.
start_wm() {
  rm -f "$dir/wm.ready"
  DISPLAY=":$number" setsid "$wm" --sm-disable --startup "touch $dir/wm.ready" >"$dir/wm.log" 2>&1 </dev/null &
  echo $! >"$dir/wm.pid"
  for _ in $(seq 100); do
    [ -f "$dir/wm.ready" ] && return 0
    sleep 0.1
  done
  echo "$wm on :$number did not start:" >&2
  cat "$dir/wm.log" >&2
  return 1
}

stop() {
  stop_wm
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
      if xset -display ":$number" q >/dev/null 2>&1; then
        if [ -z "$wm" ] || start_wm; then exit 0; fi
        stop
        exit 1
      fi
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
  *) echo "usage: xvfb.sh start|stop NUMBER DIR [DEPTH [WM]]" >&2; exit 2 ;;
esac
