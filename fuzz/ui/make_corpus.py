#!/usr/bin/env python3
"""Writes the seeds of the envelope editor fuzz target into corpus/: five (x, y) percentages
as little-endian doubles, then mouse steps of a kind byte (0 press, 1 move, 2 release,
3 double click, 4 sustain shape) and two little-endian int32 pointer coordinates."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RESET = [(0.0, 0.0), (7.17948717948718, 98.9795918367347), (27.692307692307693, 71.42857142857143),
         (37.94871794871795, 36.734693877551024), (100.0, 0.0)]
INT_MAX, INT_MIN = 2**31 - 1, -2**31


def envelope(points, steps=()):
    out = b"".join(struct.pack("<dd", x, y) for x, y in points)
    for kind, px, py in steps:
        out += struct.pack("<Bii", kind, px, py)
    return out


def x_percent(pixel):
    """The percentage that loads as this x pixel on the inner rectangle (6, 6, 201, 104)."""
    return (6 - pixel) * 100.0 / (6 - 201)


def y_percent(pixel):
    return (104 - pixel) * 100.0 / (104 - 6)


DRAG_ALL = [(0, 8, 100), (1, 8, 2**20), (2, 0, 0), (0, 20, 7), (1, 300, -5), (1, 15, 50),
            (2, 0, 0), (0, 60, 34), (1, INT_MIN, INT_MAX), (1, 61, 35), (2, 0, 0),
            (3, 8, 100), (4, 0, 0), (0, 199, 100), (1, 199, INT_MIN), (2, 0, 0)]


def main():
    nan, inf = float("nan"), math.inf
    top = (x_percent(INT_MAX - 3), y_percent(INT_MIN + 3))
    seeds = {
        "reset.env": envelope(RESET),
        "reset_dragged.env": envelope(RESET, DRAG_ALL),
        "nan_inf_huge.env": envelope([(nan, inf), (-inf, 1e300), (1e308, -1e308), (nan, nan),
                                      (inf, -inf)], DRAG_ALL),
        "near_int_limits.env": envelope([top, (x_percent(INT_MAX), y_percent(INT_MAX)),
                                         (x_percent(INT_MIN), y_percent(INT_MIN)), top,
                                         (x_percent(INT_MAX - 6), y_percent(INT_MAX - 6))],
                                        DRAG_ALL),
        "one_point_far.env": envelope(RESET[:2] + [(1e7, 50.0)] + RESET[3:], DRAG_ALL),
        "far_both_sides.env": envelope([(-1e9, 50.0), (20.0, 1e9), (40.0, -1e9), (60.0, 50.0),
                                        (1e9, 50.0)], DRAG_ALL),
        "steep_through.env": envelope([(0.0, 0.0), (50.0, 1e8), (50.0, -1e8), (60.0, 0.0),
                                       (100.0, 0.0)], DRAG_ALL),
        "all_same.env": envelope([(50.0, 50.0)] * 5, DRAG_ALL),
        "descending_x.env": envelope([(100.0, 0.0), (80.0, 20.0), (60.0, 40.0), (40.0, 60.0),
                                      (0.0, 100.0)], DRAG_ALL),
        "short.env": envelope(RESET)[:37],
    }
    folder = os.path.join(HERE, "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
