#!/usr/bin/env bash
# Measures the whole plimtone-render process (start, settings, patch file, render, WAV file)
# for the reset patch and for a 10-second patch with every stage switched on.
#   cli/measure-render.sh [path/to/plimtone-render] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build/release/bin/plimtone-render}
runs=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config TMPDIR=$work

# A 10-second patch with every switch on: noise and FeedBack generators, FM mix, both filters
# low-pass with envelopes, high-pass, every edit effect and option, distortion.
python3 - "$work/every10s.pl2" <<'PY'
import struct, sys
ints = [1] * 46
for index, value in {3: 50, 4: 30, 5: 120, 6: 80, 8: 40, 9: 20, 12: 150, 16: 0, 17: 1, 19: 60,
                     21: 70, 23: 30, 24: 100, 25: 90, 27: 10, 31: 40, 35: 50, 38: 90, 39: 80,
                     40: 5, 41: 7, 42: 1000}.items():
    ints[index] = value
env = [(0, 10), (12, 90), (50, 20), (70, 80), (100, 0)]
data = bytes([8]) + b"Plimtone" + struct.pack("<46i", *ints)
data += b"".join(struct.pack("<dd", x, y) for x, y in env)
data += struct.pack("<4i", 1, 1, 60, 90)
data += b"".join(struct.pack("<dd", x, y) for x, y in env * 2)
data += bytes([0, 0]) + struct.pack("<i", 100)
open(sys.argv[1], "wb").write(data)
PY

# Wall-clock and CPU (user + system) time of each run, in milliseconds; the machine's load
# shows in the wall-clock figures, the CPU figures are what the process itself costs.
measure() {
  local label=$1; shift
  rm -f "$work/out.wav"
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" \
      "$bin" --seed 1 -o "$work/out.wav" "$@" >/dev/null
    awk '{ printf "%.0f %.0f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/time.txt"
  done >"$work/times.txt"
  local bytes
  bytes=$(stat -c %s "$work/out.wav" 2>/dev/null || echo 0)
  local wall cpu
  wall=$(cut -d' ' -f1 "$work/times.txt" | sort -n | awk '{ t[NR] = $1 } END { print t[1], t[int((NR + 1) / 2)] }')
  cpu=$(cut -d' ' -f2 "$work/times.txt" | sort -n | awk '{ t[NR] = $1 } END { print t[1], t[int((NR + 1) / 2)] }')
  printf '%-24s wall min/median %s ms | cpu min/median %s ms (%d runs, WAV %d bytes)\n' \
    "$label" "${wall/ //}" "${cpu/ //}" "$runs" "$bytes"
}


measure "reset patch (0.75 s)" 
measure "every stage, 10 s" "$work/every10s.pl2"
measure "--help (process only)" --help
