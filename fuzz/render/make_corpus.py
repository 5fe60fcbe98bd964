#!/usr/bin/env python3
"""Writes the seed patches of the load-then-render fuzz target into corpus/."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

RESET_INTS = [0, 0, 0, 1, 0, 100, 100, 0, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0,
              96, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 75, 0, 0, 0]
assert len(RESET_INTS) == 46
RESET_ENV = [(-0.0, 0.0), (7.17948717948718, 98.9795918367347), (27.692307692307693,
             71.42857142857143), (37.94871794871795, 36.734693877551024), (100.0, 0.0)]


def name(text):
    data = text.encode("ascii")
    return bytes([len(data)]) + data


def patch(ints=None, amp=None, lowpass=(0, 0), reso=(1, 1), env0=None, env1=None,
          roms=("", ""), volume=100):
    ints = list(RESET_INTS if ints is None else ints)
    ints = ints[:46] + [0] * (46 - len(ints[:46]))
    out = name("Plimtone")
    out += struct.pack("<46i", *ints)
    for env in (amp or RESET_ENV,):
        for x, y in env:
            out += struct.pack("<dd", x, y)
    out += struct.pack("<2i", *lowpass) + struct.pack("<2i", *reso)
    for env in (env0 or RESET_ENV, env1 or RESET_ENV):
        for x, y in env:
            out += struct.pack("<dd", x, y)
    out += name(roms[0]) + name(roms[1])
    if volume is not None:
        out += struct.pack("<i", volume)
    return out


def every_stage():
    ints = [1] * 46
    # slider fields at mid values, waveforms noise and FeedBack, FM mix
    for index, value in {3: 50, 4: 30, 5: 120, 6: 80, 8: 40, 9: 20, 12: 150, 16: 0, 17: 1,
                         19: 60, 21: 70, 23: 30, 24: 100, 25: 90, 27: 10, 31: 40, 35: 50,
                         38: 90, 39: 80, 40: 5, 41: 7, 42: 300}.items():
        ints[index] = value
    return patch(ints, lowpass=(1, 1), reso=(60, 90),
                 env1=[(0, 10), (12, 90), (50, 20), (70, 80), (100, 0)])


def main():
    nan, inf = float("nan"), math.inf
    seeds = {
        "reset.pl2": patch(),
        "no_volume.pl2": patch(volume=None),
        "every_stage.pl2": every_stage(),
        "nan_envelopes.pl2": patch(amp=[(nan, inf), (-inf, 1e300), (1e308, -1e308), (nan, nan),
                                        (inf, -inf)],
                                   env0=[(nan, 1e200)] * 5, env1=[(-1e300, inf)] * 5,
                                   lowpass=(1, 1)),
        "out_of_range.pl2": patch([0x7FFFFFFF if i % 2 else -0x80000000 for i in range(46)],
                                  reso=(-5, 1000), volume=-1),
        "sources.pl2": patch(RESET_INTS[:40] + [12, 13] + RESET_INTS[42:],
                             roms=("D:\\old\\bell.rom", "../x.rom")),
        "truncated.pl2": patch()[:300],
        "not_patch.pl2": name("PlimtonE") + bytes(40),
        "empty.pl2": b"",
    }
    folder = os.path.join(HERE, "corpus")
    os.makedirs(folder, exist_ok=True)
    for file_name, data in seeds.items():
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
