#!/usr/bin/env python3
"""Extracts the kMandarin readings of Debian's unicode-data package into a small TSV.

Output lines: the code point (U+XXXX), a TAB, then the readings of the character in the
order Unihan gives them, separated by a blank, lower-case, without tone marks, with ü
written as "v". The data generator takes the first reading as a character's default.

Usage: extract-kmandarin.py [Unihan_Readings.txt.bz2] > resources/data/kMandarin.tsv
"""
import bz2
import sys
import unicodedata

SOURCE = "/usr/share/unicode/Unihan_Readings.txt.bz2"


def toneless(reading: str) -> str:
    decomposed = unicodedata.normalize("NFD", reading.lower())
    decomposed = decomposed.replace("u\u0308", "v")  # ü, with or without a tone mark
    plain = "".join(c for c in decomposed if not unicodedata.combining(c))
    if not plain.isascii() or not plain.isalpha():
        raise ValueError(f"unexpected reading {reading!r}")
    return plain


def main() -> None:
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    out = sys.stdout
    with bz2.open(source, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3 or fields[1] != "kMandarin":
                continue
            readings = []
            for r in fields[2].split():
                t = toneless(r)
                if t not in readings:
                    readings.append(t)
            out.write(f"{fields[0]}\t{' '.join(readings)}\n")


if __name__ == "__main__":
    main()
