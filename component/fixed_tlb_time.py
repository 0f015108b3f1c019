#!/usr/bin/env python3
"""Gives a type library made by widl a fixed creation time.

widl writes the time it ran into the library twice: as the text "Created by WIDL version
<v> at <ctime>" and as a VT_UI4 custom value right after that text. A release must not
depend on when it was built, so both become the time given (seconds since 1970, UTC; the
commit's time in a release build):
    fixed_tlb_time.py LIBRARY.tlb SECONDS
"""
import struct
import sys
import time

# MSFT type libraries pad their data with 'W' to four bytes.
PAD = ord("W")
VT_UI4 = 19
# A stamp further than this from the text's own moment is not the one widl wrote.
SLACK_SECONDS = 2 * 24 * 3600


def main(path, seconds):
    data = bytearray(open(path, "rb").read())
    marker = b"Created by WIDL version "
    start = data.find(marker)
    if start < 0 or data.find(marker, start + 1) >= 0:
        sys.exit(f"{path}: expected exactly one widl creation text")
    at = data.find(b" at ", start)
    text_start = at + 4
    text_end = text_start + 24  # ctime's fixed width, without its line feed
    if at < 0 or data[text_end:text_end + 1] != b"\n":
        sys.exit(f"{path}: the creation text has no time in ctime's form")
    stamp = text_end + 1
    while data[stamp] == PAD:
        stamp += 1
    vt, old = struct.unpack_from("<HI", data, stamp)
    if vt != VT_UI4 or abs(old - time.time()) > SLACK_SECONDS:
        sys.exit(f"{path}: no VT_UI4 creation time after the creation text")
    fixed = time.strftime("%a %b %e %H:%M:%S %Y", time.gmtime(seconds)).encode("ascii")
    data[text_start:text_end] = fixed
    struct.pack_into("<I", data, stamp + 2, seconds)
    open(path, "wb").write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]))
