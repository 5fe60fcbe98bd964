#!/usr/bin/env bash
# The desktop program started with too little memory for the render buffers its settings ask
# for ("Wave"/"MaxSize" at its largest) says "メモリが足りません。" before any window shows,
# rather than aborting, in the language chosen in its profile. Its message box waits for the
# user; the check ends it once the line is on stderr.
#   short_memory_start.sh PLIMTONE_BINARY
set -euo pipefail
program=$1

# The language chosen, and the line it says.
cases=(
  "ja|メモリが足りません。"
  "en|Not enough memory."
)

check() {
  local language=$1 expected=$2
  local work
  work=$(mktemp -d)
  mkdir -p "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[Settings]\nLanguage=%s\n\n[Wave]\nMaxSize=2147483\n' "$language" \
    >"$work/config/plimtone.ini"
  (
    ulimit -v 100000
    exec env XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
      QT_QPA_PLATFORM=offscreen "$program"
  ) >"$work/out" 2>&1 &
  local pid=$!
  for _ in $(seq 100); do
    grep -qF "$expected" "$work/out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  local failed=0
  if ! kill -0 "$pid" 2>/dev/null; then
    local status=0
    wait "$pid" || status=$?
    # Ended by itself: only a plain exit 1 with the message will do.
    if [[ $status -ne 1 ]] || ! grep -qxF "plimtone: $expected" "$work/out"; then
      echo "$language: ended with status $status:" >&2
      failed=1
    fi
  else
    kill "$pid"
    wait "$pid" || true
    if ! grep -qxF "plimtone: $expected" "$work/out"; then
      echo "$language: no message \"$expected\":" >&2
      failed=1
    fi
  fi
  [[ $failed -eq 0 ]] || cat "$work/out" >&2
  rm -rf "$work"
  return $failed
}

result=0
for row in "${cases[@]}"; do
  check "${row%%|*}" "${row#*|}" || result=1
done
exit $result
