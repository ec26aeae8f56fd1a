#!/usr/bin/python3
"""Reads a Windows shortcut (.lnk, the Shell Link Binary File Format) as Explorer would open it
and prints what it points at, one "name: value" line each:

    target: C:\\Program Files\\Kuromine\\kuromine.exe    (from its link information)
    working directory: C:\\Program Files\\Kuromine\\
    arguments: ...
    icon: C:\\...\\kuromine.ico,0
    advertised: yes                                      (an installer's descriptor instead)

Usage: shelllink.py <file.lnk> [ANSI code page, default cp932]"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
HAS_DARWIN_ID = 0x1000
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, offset, encoding):
    end = data.index(b"\0", offset)
    return data[offset:end].decode(encoding)


def wide_string(data, offset):
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le")


def main():
    path = sys.argv[1]
    ansi = sys.argv[2] if len(sys.argv) > 2 else "cp932"
    data = open(path, "rb").read()
    header_size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if header_size != 0x4C or clsid != LINK_CLSID:
        sys.exit(f"{path}: not a shell link")
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    offset = header_size
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & HAS_LINK_INFO:
        info = data[offset:]
        size, info_header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", info, 0)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if info_header >= 0x24:
                base_wide, suffix_wide = struct.unpack_from("<2I", info, 28)
                target = wide_string(info, base_wide) + wide_string(info, suffix_wide)
            else:
                target = c_string(info, base, ansi) + c_string(info, suffix, ansi)
            print(f"target: {target}")
        offset += size
    strings = {}
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative path"),
                       (HAS_WORKING_DIR, "working directory"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            offset += 2
            if flags & IS_UNICODE:
                strings[name] = data[offset:offset + 2 * count].decode("utf-16-le")
                offset += 2 * count
            else:
                strings[name] = data[offset:offset + count].decode(ansi)
                offset += count
    # Wine counts a string's final NUL, Windows does not.
    strings = {name: value.rstrip("\0") for name, value in strings.items()}
    for name in ("working directory", "arguments"):
        if name in strings:
            print(f"{name}: {strings[name]}")
    if "icon" in strings:
        print(f"icon: {strings['icon']},{icon_index}")
    if flags & HAS_DARWIN_ID:
        print("advertised: yes")


if __name__ == "__main__":
    main()
