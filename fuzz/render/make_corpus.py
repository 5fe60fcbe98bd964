#!/usr/bin/env python3
"""Writes the seeds of the session's fuzz targets: patches for load-then-render into corpus/,
patches naming the ROM files of the patch-with-ROM target into corpus/patch_rom/, and WAV
files for the WaveIn import target into corpus/wave_import/."""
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


def wave(samples=(1000, -1000, 500), channels=1, rate=44100, byte_rate=88200, align=2, bits=16,
         between=b"", data_size=None):
    body = struct.pack("<%dh" % len(samples), *samples)
    size = len(body) if data_size is None else data_size
    head = b"RIFF" + struct.pack("<I", 36 + len(between) + len(body)) + b"WAVEfmt "
    head += struct.pack("<IHHIIHH", 16, 1, channels, rate, byte_rate, align, bits)
    return head + between + b"data" + struct.pack("<I", size) + body


def with_sources(waveforms, roms, **kw):
    ints = RESET_INTS[:40] + list(waveforms) + RESET_INTS[42:]
    return patch(ints, roms=roms, **kw)


def write_folder(folder, files):
    os.makedirs(folder, exist_ok=True)
    for file_name, data in files.items():
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)


def patch_rom_seeds():
    """Patches whose generators play the ROM files the fuzz target puts in its rom folder
    (bell.rom, one.rom, broken.rom), and names that are no file there."""
    nan = float("nan")
    return {
        "bell_both.pl2": with_sources((12, 12), ("bell.rom", "bell.rom")),
        "bell_one.pl2": with_sources((12, 12), ("bell.rom", "one.rom")),
        "broken.pl2": with_sources((12, 0), ("broken.rom", "")),
        "missing.pl2": with_sources((12, 12), ("nothere.rom", "")),
        "folder_in_name.pl2": with_sources((12, 12), ("D:\\old\\bell.rom", "../rom/one.rom")),
        "rom_name_wavein.pl2": with_sources((13, 12), ("bell.rom", "one.rom")),
        "rom_not_selected.pl2": with_sources((0, 5), ("bell.rom", "one.rom")),
        "rom_every_stage.pl2": with_sources((12, 12), ("one.rom", "bell.rom"), lowpass=(1, 1),
                                            reso=(80, 99)),
        "rom_nan_envelopes.pl2": with_sources((12, 12), ("bell.rom", "one.rom"),
                                              amp=[(nan, nan)] * 5, env0=[(1e300, -1e300)] * 5),
        "rom_truncated.pl2": with_sources((12, 12), ("bell.rom", "one.rom"))[:-3],
    }


def wave_import_seeds():
    ramp = tuple((i * 997) % 65536 - 32768 for i in range(64))
    return {
        "ok_short.wav": wave(),
        "ok_ramp.wav": wave(ramp),
        "ok_empty_data.wav": wave(()),
        "ok_claims_more.wav": wave(data_size=0xFFFFFFFF),
        "ok_claims_odd.wav": wave((5, -6, 7), data_size=7),
        "ok_full_scale.wav": wave((32767, -32768) * 40),
        "ok_fact_chunk.wav": wave(between=b"fact" + struct.pack("<II", 4, 3)),
        "bad_stereo.wav": wave(channels=2, byte_rate=176400, align=4),
        "bad_48k.wav": wave(rate=48000, byte_rate=96000),
        "bad_8bit.wav": wave(byte_rate=44100, align=1, bits=8),
        "bad_truncated.wav": wave()[:30],
        "bad_text.wav": b"this is not a wave file\n",
        "empty.wav": b"",
    }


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
        # Amp points that load just inside the 32-bit pixel range, in every corner.
        "int_limit_envelopes.pl2": patch(amp=[(1.1012736e9, -2.1913097e9), (-1.1012736e9,
                                               2.1913097e9), (1.1012736e9, 2.1913097e9),
                                              (-1.1012736e9, -2.1913097e9), (1.1e9, 50.0)],
                                         env0=[(1.1012736e9, -2.1913097e9)] * 5),
        "out_of_range.pl2": patch([0x7FFFFFFF if i % 2 else -0x80000000 for i in range(46)],
                                  reso=(-5, 1000), volume=-1),
        "sources.pl2": patch(RESET_INTS[:40] + [12, 13] + RESET_INTS[42:],
                             roms=("D:\\old\\bell.rom", "../x.rom")),
        "truncated.pl2": patch()[:300],
        "not_patch.pl2": name("PlimtonE") + bytes(40),
        "empty.pl2": b"",
    }
    folder = os.path.join(HERE, "corpus")
    write_folder(folder, seeds)
    write_folder(os.path.join(folder, "patch_rom"), patch_rom_seeds())
    write_folder(os.path.join(folder, "wave_import"), wave_import_seeds())


if __name__ == "__main__":
    main()
