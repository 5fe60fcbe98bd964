#!/usr/bin/env bash
# Times the whole plimtone-render process (start, settings, patch file, render, WAV file)
# beside sox writing a sine of the same length, in one run, taking turns so that the
# machine's load falls on both alike:
#   reset patch (0.75 s)       against  sox ... synth 0.75 sine 523.25
#   10-second sine patch       against  sox ... synth 10 sine 523.25
#   10-second every-stage patch against the same sox run
#   --category coin --count 100 (200 files) against  sox ... synth 30 sine 523.25
#   the every-stage patch as Ogg Vorbis (-o x.ogg) against  sox ... x.ogg synth 10 sine 523.25
#   --category coin --count 100 --format ogg --rate 22050  against  sox -r 22050 ... x.ogg
#     synth 30 sine 523.25
# a batch of patches with -j 1 against -j (all processors), and large batches of short
# patches into one folder, 100 against 400 (the checks that no output lands on an input or
# on another output must grow with the batch, not with its square).
#   bench/measure-render.sh [path/to/plimtone-render] [runs]
# Targets (medians, 2-core machine): sine <= 0.5 x sox 10 s; every stage <= 1.5 x sox 10 s;
# reset patch <= 1.0 x sox 0.75 s; a hundred coins <= 1.0 x sox 30 s, into a new folder and
# over the previous hundred (replacing files adds what the file system takes to free the old
# ones, which online discard makes slow); batch of 400 <= 5 x batch of 100; the two Ogg Vorbis
# runs <= 1.5 x sox writing the same format at the same rate.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$top/build/release/bin/plimtone-render}")
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config TMPDIR=$work
command -v sox >/dev/null || { echo "sox is needed (scripts/install-deps)" >&2; exit 1; }

# The patches: the every-stage one ("Noise" and "FeedBack" generators, "FM" mix, both filters
# low-pass with envelopes, high-pass, every edit effect and option, distortion) and a reset
# patch 10 seconds long (both generators "Sine").
python3 - "$work" <<'PY'
import struct, sys
RESET = [0, 0, 0, 1, 0, 100, 100, 0, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0,
         96, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 75, 0, 0, 0]
RESET_ENV = [(-0.0, 0.0), (7.17948717948718, 98.9795918367347), (27.692307692307693,
             71.42857142857143), (37.94871794871795, 36.734693877551024), (100.0, 0.0)]
def patch(ints, amp, filters, env):
    data = bytes([8]) + b"Plimtone" + struct.pack("<46i", *ints)
    data += b"".join(struct.pack("<dd", x, y) for x, y in amp)
    data += struct.pack("<4i", *filters)
    data += b"".join(struct.pack("<dd", x, y) for x, y in env * 2)
    return data + bytes([0, 0]) + struct.pack("<i", 100)
every = [1] * 46
for index, value in {3: 50, 4: 30, 5: 120, 6: 80, 8: 40, 9: 20, 12: 150, 16: 0, 17: 1, 19: 60,
                     21: 70, 23: 30, 24: 100, 25: 90, 27: 10, 31: 40, 35: 50, 38: 90, 39: 80,
                     40: 5, 41: 7, 42: 1000}.items():
    every[index] = value
env = [(0, 10), (12, 90), (50, 20), (70, 80), (100, 0)]
open(sys.argv[1] + "/every10s.pl2", "wb").write(patch(every, env, (1, 1, 60, 90), env))
sine = list(RESET)
sine[42] = 1000
open(sys.argv[1] + "/sine10s.pl2", "wb").write(patch(sine, RESET_ENV, (0, 0, 1, 1), RESET_ENV))
# A batch: the every-stage patch at eight pitches without "FeedBack" (generator 2 on "Saw").
for n in range(8):
    ints = list(every)
    ints[41] = 1
    ints[24] = 60 + 8 * n
    open(sys.argv[1] + "/batch%d.pl2" % n, "wb").write(patch(ints, env, (1, 1, 60, 90), env))
# Large batches: 400 short reset patches (a tenth of a second each), each at a pitch of its own.
import os
os.makedirs(sys.argv[1] + "/many", exist_ok=True)
for n in range(400):
    ints = list(RESET)
    ints[42] = 10
    ints[24] = n % 128
    open(sys.argv[1] + "/many/p%03d.pl2" % n, "wb").write(patch(ints, RESET_ENV, (0, 0, 1, 1),
                                                              RESET_ENV))
PY
mkdir -p "$work/batch" "$work/large100" "$work/large400"

python3 - "$runs" "$work" "$bin" <<'PY'
import os, shutil, statistics, subprocess, sys, time
runs, work, binary = int(sys.argv[1]), sys.argv[2], sys.argv[3]
out = work + "/out.wav"
coins = work + "/coins"
batch = [work + "/batch%d.pl2" % n for n in range(8)]
cases = [
    ("sox synth 0.75", ["sox", "-n", "-r", "44100", "-b", "16", "-c", "1", out, "synth", "0.75",
                        "sine", "523.25"]),
    ("sox synth 10", ["sox", "-n", "-r", "44100", "-b", "16", "-c", "1", out, "synth", "10",
                      "sine", "523.25"]),
    ("reset patch (0.75 s)", [binary, "--seed", "1", "-o", out]),
    ("sine, 10 s", [binary, "--seed", "1", "-o", out, work + "/sine10s.pl2"]),
    ("every stage, 10 s", [binary, "--seed", "1", "-o", out, work + "/every10s.pl2"]),
    ("--version (process only)", [binary, "--version"]),
]
# (name, argv, preparation not timed)
cases = [(name, argv, None) for name, argv in cases]
cases.append(("sox synth 30", ["sox", "-n", "-r", "44100", "-b", "16", "-c", "1", out, "synth",
                               "30", "sine", "523.25"], None))
if b"--category" in subprocess.run([binary, "--help"], capture_output=True).stdout:
    make_coins = [binary, "--seed", "1", "--category", "coin", "--count", "100", "-o", coins]
    cases += [
        ("100 coins, new folder", make_coins, lambda: shutil.rmtree(coins, ignore_errors=True)),
        ("100 coins over the last", make_coins, None),
    ]
if b"--format" in subprocess.run([binary, "--help"], capture_output=True).stdout:
    ogg = work + "/out.ogg"
    coins_ogg = work + "/coins-ogg"
    cases += [
        ("sox synth 10 ogg", ["sox", "-n", "-r", "44100", "-c", "1", ogg, "synth", "10", "sine",
                              "523.25"], None),
        ("every stage, 10 s, ogg", [binary, "--seed", "1", "-o", ogg, work + "/every10s.pl2"],
         None),
        ("sox synth 30 ogg 22050", ["sox", "-n", "-r", "22050", "-c", "1", ogg, "synth", "30",
                                    "sine", "523.25"], None),
        ("100 coins ogg 22050", [binary, "--seed", "1", "--category", "coin", "--count", "100",
                                 "--format", "ogg", "--rate", "22050", "-o", coins_ogg],
         lambda: shutil.rmtree(coins_ogg, ignore_errors=True)),
    ]
if b"--jobs" in subprocess.run([binary, "--help"], capture_output=True).stdout:
    cases += [
        ("batch of 8, -j 1", [binary, "--seed", "1", "-j", "1", "-o", work + "/batch"] + batch,
         None),
        ("batch of 8, -j all", [binary, "--seed", "1", "-o", work + "/batch"] + batch, None),
    ]
many = [work + "/many/p%03d.pl2" % n for n in range(400)]
cases += [
    ("batch of 100 short", [binary, "--seed", "1", "-o", work + "/large100"] + many[:100], None),
    ("batch of 400 short", [binary, "--seed", "1", "-o", work + "/large400"] + many, None),
]
wall = {name: [] for name, _, _ in cases}
cpu = {name: [] for name, _, _ in cases}
for _ in range(runs):
    for name, argv, prepare in cases:  # taking turns: the load falls on every case alike
        if prepare:
            prepare()
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall[name].append((time.perf_counter() - start) * 1000)
        cpu[name].append((usage.ru_utime + usage.ru_stime) * 1000)
        if status != 0:
            sys.exit("%s failed" % name)
med = {name: statistics.median(wall[name]) for name in wall}
print(binary)
print("%-26s %22s %22s" % ("", "wall min/median ms", "cpu min/median ms"))
for name, _, _ in cases:
    print("%-26s %10.1f / %-9.1f %10.1f / %-9.1f" % (name, min(wall[name]), med[name],
                                                   min(cpu[name]), statistics.median(cpu[name])))
print("ratios of medians (wall):")
for name, ref, target in [("reset patch (0.75 s)", "sox synth 0.75", 1.0),
                          ("sine, 10 s", "sox synth 10", 0.5),
                          ("every stage, 10 s", "sox synth 10", 1.5),
                          ("100 coins, new folder", "sox synth 30", 1.0),
                          ("100 coins over the last", "sox synth 30", 1.0),
                          ("every stage, 10 s, ogg", "sox synth 10 ogg", 1.5),
                          ("100 coins ogg 22050", "sox synth 30 ogg 22050", 1.5)]:
    if name not in med:
        continue
    print("  %-24s / %-15s %5.2f (target <= %.1f)" % (name, ref, med[name] / med[ref], target))
if "batch of 8, -j 1" in med:
    print("  batch -j all / -j 1         %5.2f" % (med["batch of 8, -j all"] /
                                                 med["batch of 8, -j 1"]))
print("  batch of 400 / batch of 100  %5.2f (target <= 5.0)" % (med["batch of 400 short"] /
                                                             med["batch of 100 short"]))
print("%d runs of each, %d processors" % (runs, os.cpu_count()))
PY
