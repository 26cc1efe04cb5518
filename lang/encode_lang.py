#!/usr/bin/env python3
"""Writes a language file for shipping: UTF-16LE with a byte-order mark and
CRLF line ends, so the Windows profile functions read every text whatever the
system code page is. The committed sources are UTF-8 for easy editing.

usage: encode_lang.py SOURCE DEST
"""
import sys


def main():
    src, dest = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8-sig") as f:
        text = f.read()
    lines = text.splitlines()
    data = "\r\n".join(lines) + "\r\n"
    with open(dest, "wb") as f:
        f.write(b"\xff\xfe" + data.encode("utf-16-le"))


if __name__ == "__main__":
    main()
