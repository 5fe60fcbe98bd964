#!/usr/bin/env bash
# The desktop program started with too little memory for the render buffers its settings ask
# for ("Wave"/"MaxSize" at its largest) says "メモリが足りません。" before any window shows,
# rather than aborting. Its message box waits for the user; the check ends it once the line is
# on stderr.
#   short_memory_start.sh PLIMTONE_BINARY
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Wave]\nMaxSize=2147483\n' >"$work/config/plimtone.ini"
(
  ulimit -v 100000
  exec env XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen "$program"
) >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q 'メモリが足りません。' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  # Ended by itself: only a plain exit 1 with the message will do.
  if [[ $status -ne 1 ]] || ! grep -q 'plimtone: メモリが足りません。' "$work/out"; then
    echo "ended with status $status:" >&2
    cat "$work/out" >&2
    exit 1
  fi
  exit 0
fi
kill "$pid"
wait "$pid" || true
if ! grep -q '^plimtone: メモリが足りません。$' "$work/out"; then
  echo "no message:" >&2
  cat "$work/out" >&2
  exit 1
fi
