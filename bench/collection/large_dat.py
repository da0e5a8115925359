#!/usr/bin/env python3
"""Writes a Logiqx DAT of GAMES games (350,000 unless told), each with one ROM given as No-Intro
gives them (size, CRC32, MD5, SHA-1, SHA-256), to time the loading of a DAT far larger than any
published one:

    bench/collection/large_dat.py OUT.dat [GAMES]
    /usr/bin/time -v build/src/cli/dravlet-cli info --dat OUT.dat IMAGE
"""
import hashlib
import sys


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: large_dat.py OUT.dat [GAMES]")
    games = int(sys.argv[2]) if len(sys.argv) == 3 else 350_000
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0"?>\n<datafile>\n<header><name>Large</name></header>\n')
        for n in range(games):
            seed = n.to_bytes(4, "little")
            name = f"Generated Game {n} (World) (Rev {n % 3})"
            out.write(
                f'<game name="{name}"><description>{name}</description>'
                f'<rom name="{name}.sfc" size="{131072 << (n % 5)}" '
                f'crc="{hashlib.blake2s(seed, digest_size=4).hexdigest()}" '
                f'md5="{hashlib.md5(seed).hexdigest()}" sha1="{hashlib.sha1(seed).hexdigest()}" '
                f'sha256="{hashlib.sha256(seed).hexdigest()}"/></game>\n')
        out.write("</datafile>\n")


if __name__ == "__main__":
    main()
