#!/usr/bin/env python3
"""Writes the seeds of plimtone-render's fuzz targets: argument lists (NUL between arguments)
into corpus/render_args/ and settings profiles into corpus/settings_file/."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def args(*items):
    return b"\0".join(item.encode("utf-8") if isinstance(item, str) else item for item in items)


ARGS = {
    "one_patch.args": args("bell.pl2"),
    "output_and_options.args": args("-o", "out.wav", "--max-size", "44100", "--general-pitch",
                                    "-3", "--seed", "42", "bell.pl2"),
    "inline_values.args": args("--output=out", "--max-size=2147483", "--seed=4294967295",
                               "--rom-dir=rom", "--wave1=a.wav", "--wave2=b.wav",
                               "--dump-int32=d", "a.pl2", "b.pl2"),
    "limits.args": args("--max-size", "2147484", "--general-pitch", "-2147483649",
                        "--seed", "-1"),
    "zero_padded.args": args("--max-size", "007", "--seed", "0000000000000000000001"),
    "missing_value.args": args("--wave1"),
    "missing_value_o.args": args("x.pl2", "-o"),
    "end_of_options.args": args("--", "-o", "--help", "-"),
    "help_version.args": args("-h", "--version", "--help=1"),
    "unknown.args": args("--bogus", "-x", "---", "--=", "--max-size="),
    "empty_args.args": args("", "", ""),
    "text_numbers.args": args("--max-size", "1e3", "--general-pitch", " 5", "--seed", "0x10"),
    "utf8_names.args": args("-o", "出力.wav", "ベル.pl2", b"\xff\xfe.pl2"),
}

SETTINGS = {
    "plain.ini": "[Wave]\nMaxSize=2205\nGeneralPitch=3\n\n[String]\nFileFolder=/tmp\n\n"
                 "[Recent%20File%20List]\nFile1=/tmp/a.pl2\nFile2=/tmp/b.pl2\n",
    "huge_numbers.ini": "[Wave]\nMaxSize=99999999999999999999\nGeneralPitch=-2147483648\n",
    "int_limits.ini": "[Wave]\nMaxSize=2147483647\nGeneralPitch=2147483647\n",
    "tiny_maxsize.ini": "[Wave]\nMaxSize=9\n",  # fewer samples than one: an empty sound
    "negative.ini": "[Wave]\nMaxSize=-5\nGeneralPitch=-96\n",
    "text.ini": "[Wave]\nMaxSize=lots\nGeneralPitch=\"3\"\n[String]\nFileFolder=@ByteArray(\\0)\n",
    "variants.ini": "[Wave]\nMaxSize=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n"
                    "GeneralPitch=@Rect(1 2 3 4)\n",
    "list_values.ini": "[Wave]\nMaxSize=1, 2, 3\nGeneralPitch= 12 \n",
    "missing_sections.ini": "MaxSize=100\nGeneralPitch=5\n",
    "recent_many.ini": "[Recent%20File%20List]\n" + "".join(
        "File%d=/very/long/folder/name/number/%d/with/more/depth/patch%d.pl2\n" % (i, i, i)
        for i in range(1, 12)) + "File3=/very/long/folder/name/number/1/with/more/depth/patch1.pl2\n",
    "recent_odd.ini": "[Recent%20File%20List]\nFile1=\nFile2=no-slash-name-that-is-far-longer-"
                      "than-forty-characters.pl2\nFile3=////\nFile9=\\xe3\\x83\\x99\n",
    "broken_lines.ini": "[Wave\nMaxSize\n=\n[]\n[String]]\n\\\n\"unterminated\n",
    "empty.ini": "",
}


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def main():
    write(os.path.join(HERE, "corpus", "render_args"), ARGS)
    write(os.path.join(HERE, "corpus", "settings_file"), SETTINGS)


if __name__ == "__main__":
    main()
