#!/usr/bin/env python3
"""Prints the sample list that the window stored in its settings file,
deciphered, so that a check can see where the window found its samples."""
import configparser
import sys

KEY = "vendrask"


def cp1252_code(ch):
    try:
        return ch.encode("cp1252")[0]
    except UnicodeEncodeError:
        # The five codes Windows-1252 leaves undefined are stored as the C1
        # controls of the same value.
        return ord(ch) if ord(ch) < 256 else ord("?")


def decode(text):
    out = bytearray()
    for k, ch in enumerate(text):
        v = cp1252_code(ch) - ord(KEY[k % len(KEY)])
        if v < 1:
            v += 255
        out.append(v)
    return out.decode("utf-8", "replace")


ini = configparser.RawConfigParser(interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding="utf-8")
value = ini["General"]["Snapshot"]
# Qt quotes a value holding the ini file's special characters.
if len(value) >= 2 and value[0] == value[-1] == '"':
    value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
print(decode(value))
