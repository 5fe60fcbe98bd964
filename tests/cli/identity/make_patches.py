#!/usr/bin/env python3
"""Writes the patches the render-identity check renders: a fixed, seeded set of random patches
with every control within (and now and then just outside) its range, the 10-second
every-stage patch of bench/measure-render.sh, and patches that name sample ROM files.
    make_patches.py OUTDIR [COUNT [CORPUS_FILE ...]]
The same arguments always give the same files."""
import os
import random
import struct
import sys

# Ranges of the 46 stored integers, in file order.
CHECK = (0, 1)
FIELDS = [CHECK, CHECK, CHECK, (1, 100), (0, 100), (0, 200), (0, 200), CHECK, (1, 100),
          (0, 100), CHECK, CHECK, (0, 200), CHECK, CHECK, CHECK, CHECK, (-1, 7), CHECK,
          (1, 100), CHECK, (1, 100), CHECK, (0, 100), (0, 192), (0, 192), CHECK, (1, 100),
          CHECK, CHECK, CHECK, (0, 100), CHECK, CHECK, CHECK, (0, 100), CHECK, CHECK,
          (0, 100), (0, 100), (-1, 13), (-1, 13), (1, 1000), CHECK, CHECK, CHECK]
assert len(FIELDS) == 46
ROMS = ["ok_one.rom", "ok_three.rom", "ok_trailing.rom", "count_cut.rom", "missing.rom", ""]


def name(text):
    data = text.encode("ascii")
    return bytes([len(data)]) + data


def envelope(rng):
    xs = sorted(rng.uniform(0, 100) for _ in range(3))
    points = [(0.0, rng.uniform(0, 100))] + [(x, rng.uniform(0, 100)) for x in xs]
    points.append((100.0, rng.uniform(0, 100)))
    if rng.random() < 0.05:  # now and then a level outside the editor
        points[2] = (points[2][0], rng.choice([-20.0, 130.0]))
    return b"".join(struct.pack("<dd", x, y) for x, y in points)


def random_patch(rng):
    ints = []
    for low, high in FIELDS:
        value = rng.randint(low, high)
        if high > 1 and rng.random() < 0.02:
            value = rng.choice([low - 5, high + 5])
        ints.append(value)
    # Most sounds short, some long; waveforms 12 and 13 (sources) less often.
    ints[42] = rng.choice([rng.randint(1, 100), rng.randint(1, 1000)])
    for w in (40, 41):
        if ints[w] >= 12 and rng.random() < 0.6:
            ints[w] = rng.randint(0, 11)
    data = name("Plimtone") + struct.pack("<46i", *ints) + envelope(rng)
    data += struct.pack("<2i", rng.randint(0, 1), rng.randint(0, 1))
    data += struct.pack("<2i", rng.randint(1, 99), rng.randint(1, 99))
    data += envelope(rng) + envelope(rng)
    data += name(rng.choice(ROMS)) + name(rng.choice(ROMS))
    data += struct.pack("<i", rng.randint(0, 100))
    return data


def every_stage():
    ints = [1] * 46
    for index, value in {3: 50, 4: 30, 5: 120, 6: 80, 8: 40, 9: 20, 12: 150, 16: 0, 17: 1,
                         19: 60, 21: 70, 23: 30, 24: 100, 25: 90, 27: 10, 31: 40, 35: 50,
                         38: 90, 39: 80, 40: 5, 41: 7, 42: 1000}.items():
        ints[index] = value
    env = [(0, 10), (12, 90), (50, 20), (70, 80), (100, 0)]
    data = bytes([8]) + b"Plimtone" + struct.pack("<46i", *ints)
    data += b"".join(struct.pack("<dd", x, y) for x, y in env)
    data += struct.pack("<4i", 1, 1, 60, 90)
    data += b"".join(struct.pack("<dd", x, y) for x, y in env * 2)
    data += bytes([0, 0]) + struct.pack("<i", 100)
    return data


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20261216)
    for i in range(count):
        with open(os.path.join(out, "r%03d.pl2" % i), "wb") as f:
            f.write(random_patch(rng))
    with open(os.path.join(out, "every10s.pl2"), "wb") as f:
        f.write(every_stage())
    # The batch order mixes the random patches with the given corpus files, so that files
    # which keep the previous patch (empty ones) or reset it (unreadable ones) follow
    # different patches.
    names = ["r%03d.pl2" % i for i in range(count)] + sys.argv[3:]
    rng.shuffle(names)
    with open(os.path.join(out, "batch-order.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
