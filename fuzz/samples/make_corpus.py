#!/usr/bin/env python3
"""Writes the seed files of the sample fuzz corpora (WAV headers, sample ROM files, Tonekiln
WAV files). Run from anywhere; files are written beside this script and under ../tonekiln."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def wave(samples=(1000, -1000, 500), channels=1, rate=44100, byte_rate=88200, align=2, bits=16,
         fmt_size=16, tag=1, between=b"", data_tag=b"data", data_size=None):
    body = struct.pack("<%dh" % len(samples), *samples)
    size = len(body) if data_size is None else data_size
    head = b"RIFF" + struct.pack("<I", 36 + len(between) + len(body)) + b"WAVEfmt "
    head += struct.pack("<IHHIIHH", fmt_size, tag, channels, rate, byte_rate, align, bits)
    return head + between + data_tag + struct.pack("<I", size) + body


def rom(samples, count=None, signature=b"Plim ROM"):
    n = len(samples) if count is None else count
    return signature + struct.pack("<I", n & 0xFFFFFFFF) + struct.pack("<%dh" % len(samples), *samples)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


ramp = tuple((i * 997) % 65536 - 32768 for i in range(64))
waves = {
    "ok_canonical.wav": wave(),
    "ok_ramp.wav": wave(ramp),
    "ok_fact_chunk.wav": wave(between=b"fact" + struct.pack("<II", 4, 3)),
    "ok_empty_data.wav": wave(()),
    "ok_claims_more.wav": wave(data_size=0xFFFFFFFF),
    "bad_fmt18.wav": wave(fmt_size=18, between=b"\0\0"),
    "bad_stereo.wav": wave(channels=2, byte_rate=176400, align=4),
    "bad_48k.wav": wave(rate=48000, byte_rate=96000),
    "bad_8bit.wav": wave(byte_rate=44100, align=1, bits=8),
    "bad_24bit.wav": wave(bits=24),
    "bad_list_chunk.wav": wave(between=b"LIST" + struct.pack("<I", 14) + b"INFOISFT\x02\0\0\0ab"),
    "bad_d_in_chunk.wav": wave(between=b"junk" + struct.pack("<I", 4) + b"dxyz"),
    "bad_truncated.wav": wave()[:30],
    "bad_text.wav": b"this is not a wave file\n",
}
for name, data in waves.items():
    write(os.path.join(here, "corpus", "wave_header"), name, data)
    write(os.path.join(here, "..", "tonekiln", "corpus", "load_wave"), name, data)
write(os.path.join(here, "..", "tonekiln", "corpus", "load_wave"), "bad_too_large_claim.wav",
      wave(data_size=1000002))
write(os.path.join(here, "..", "tonekiln", "corpus", "load_wave"), "ok_odd_size.wav",
      wave((5, -6, 7), data_size=7) + b"\x01")

roms = {
    "ok_three.rom": rom((100, -200, 300)),
    "ok_one.rom": rom((12345,)),
    "ok_trailing.rom": rom((1, 2)) + b"garbage",
    "ok_short_file.rom": rom((1, 2, 3, 4), count=50),
    "empty.rom": rom(()),
    "negative_count.rom": rom((1,), count=-5),
    "too_long.rom": rom((), count=100001),
    "huge_count.rom": rom((7,), count=0x7FFFFFFF),
    "bad_signature_case.rom": rom((1, 2), signature=b"plim rom"),
    "bad_short.rom": b"Plim R",
    "count_cut.rom": b"Plim ROM\x05\x00",
}
for name, data in roms.items():
    write(os.path.join(here, "corpus", "sample_rom"), name, data)
