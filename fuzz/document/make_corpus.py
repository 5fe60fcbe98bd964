#!/usr/bin/env python3
"""Writes the seed corpus of the patch decoder fuzz target. The file name prefix says what a
load must report: ok_, unexpected_, toolarge_, badsig_ (files found by the fuzzer later keep
libFuzzer's names and are only replayed)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def narrow(data: bytes) -> bytes:
    n = len(data)
    if n <= 254:
        return bytes([n]) + data
    if n <= 65533:
        return b"\xff" + struct.pack("<H", n) + data
    return b"\xff\xff\xff" + struct.pack("<I", n) + data


def wide(text: str) -> bytes:
    units = text.encode("utf-16-le")
    n = len(units) // 2
    prefix = bytes([n]) if n < 255 else b"\xff" + struct.pack("<H", n)
    return b"\xff\xfe\xff" + prefix + units


def envelope() -> bytes:
    # The reset shape on the inner rectangle (6, 6, 201, 104); point 0's x is -0.0.
    pts = [(6, 104), (20, 7), (60, 34), (80, 68), (201, 104)]
    out = b""
    for x, y in pts:
        out += struct.pack("<dd", float(6 - x) * 100 / float(6 - 201), float(104 - y) * 100 / 98.0)
    return out


RESET_INTS = [0, 0, 0, 1, 0, 100, 100, 0, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0,
              96, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 75, 0, 0, 0]
assert len(RESET_INTS) == 46


def body(ints=RESET_INTS) -> bytes:
    return (struct.pack("<46i", *ints) + envelope() + struct.pack("<4i", 0, 0, 1, 1) +
            envelope() + envelope())


def write(name: str, data: bytes) -> None:
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


os.makedirs(HERE, exist_ok=True)
sig = narrow(b"Plimtone")
reset = sig + body() + b"\x00\x00" + struct.pack("<i", 100)
assert len(reset) == 455
write("ok_reset.pl2", reset)
write("ok_no_volume.pl2", reset[:451])
write("ok_wide_strings.pl2", wide("Plimtone") + body() + wide("ベル①.rom") +
      wide("\U0001F600" * 200) + struct.pack("<i", 42))
write("ok_cp932_names.pl2", sig + body() + narrow("D:\\old\\ベル①.rom".encode("cp932")) +
      narrow(b"x" * 300) + struct.pack("<i", 7) + b"tail")
every = [(-1) ** i * (i * 48271 % 2147483647) for i in range(46)]
write("ok_wild_values.pl2", sig + body(every) + b"\x00\x00" + struct.pack("<i", -5))
write("unexpected_truncated.pl2", reset[:300])
write("unexpected_inside_volume.pl2", reset[:453])
write("unexpected_long_claim.pl2", sig + body() + b"\xff\xff\xff" + struct.pack("<I", 1 << 28))
write("toolarge_huge_length.pl2", sig + body() + b"\x00\xff\xff\xff\xff\xff\xff\xff")
write("toolarge_huge_signature.pl2", b"\xff\xff\xff\xff\xff\xff\xff")
write("badsig_lowercase.pl2", narrow(b"plimtone") + reset[9:])
write("badsig_trailing_space.pl2", narrow(b"Plimtone ") + reset[9:])
