#!/usr/bin/python3
"""Writes a ZIP archive with Python's zipfile, for the restore's tests.

    make_zip.py OUT ENTRIES_JSON

ENTRIES_JSON is a list of entries, each {"name": ..., "kind": ..., ...}:
    file       a regular file holding "data" (text)
    link       a symbolic link (Unix attributes) to "target"
    dir        a folder entry
    huge       a regular file holding "data" whose central directory declares "size" bytes
    encrypted  a regular file holding "data" marked as encrypted (general purpose bit 0)
    copy       a regular file holding the bytes of the file "from", less "cut" bytes at its end,
               with "patch" ({"offset": "hex bytes"}) written over them
    zeros      a regular file of "size" zero bytes, written a mebibyte at a time

OUT "-" with no entries writes nothing: a file that is not an archive is made by the test itself.
"""
import json
import stat
import struct
import sys
import zipfile

CENTRAL = b"PK\x01\x02"
LOCAL = b"PK\x03\x04"


def patch_flags(data, name, bit):
    """Sets a general purpose flag bit in the local and central headers of the entry `name`."""
    raw = name.encode()
    for signature, flag_at, name_len_at, name_at in ((LOCAL, 6, 26, 30), (CENTRAL, 8, 28, 46)):
        at = data.find(signature)
        while at >= 0:
            (length,) = struct.unpack_from("<H", data, at + name_len_at)
            if data[at + name_at:at + name_at + length] == raw:
                (flags,) = struct.unpack_from("<H", data, at + flag_at)
                struct.pack_into("<H", data, at + flag_at, flags | bit)
            at = data.find(signature, at + 4)


def main():
    out, entries = sys.argv[1], json.loads(sys.argv[2])
    encrypted = []
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zf:
        for entry in entries:
            name, kind = entry["name"], entry["kind"]
            info = zipfile.ZipInfo(name)  # kept as given: no leading "/" or ".." is stripped
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            if kind == "file" or kind == "encrypted":
                info.external_attr = (stat.S_IFREG | 0o644) << 16
                zf.writestr(info, entry["data"])
                if kind == "encrypted":
                    encrypted.append(name)
            elif kind == "link":
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
                info.compress_type = zipfile.ZIP_STORED
                zf.writestr(info, entry["target"])
            elif kind == "copy":
                info.external_attr = (stat.S_IFREG | 0o644) << 16
                data = bytearray(open(entry["from"], "rb").read())
                if entry.get("cut"):
                    del data[len(data) - entry["cut"]:]
                for offset, hexbytes in entry.get("patch", {}).items():
                    raw = bytes.fromhex(hexbytes)
                    data[int(offset):int(offset) + len(raw)] = raw
                zf.writestr(info, bytes(data))
            elif kind == "zeros":
                info.external_attr = (stat.S_IFREG | 0o644) << 16
                info._compresslevel = 1
                chunk = bytes(1 << 20)
                with zf.open(info, "w", force_zip64=entry["size"] >= (1 << 31)) as f:
                    left = entry["size"]
                    while left > 0:
                        f.write(chunk[:min(left, len(chunk))])
                        left -= len(chunk)
            elif kind == "dir":
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
                zf.writestr(info, b"")
            elif kind == "huge":
                info.external_attr = (stat.S_IFREG | 0o644) << 16
                with zf.open(info, "w", force_zip64=True) as f:
                    f.write(entry["data"].encode())
                # The central directory takes the size from here when the archive closes.
                zf.infolist()[-1].file_size = entry["size"]
                huge = (name, entry["size"])
            else:
                raise SystemExit("unknown kind " + kind)
    data = bytearray(open(out, "rb").read())
    for name in encrypted:
        patch_flags(data, name, 0x1)
    if any(e["kind"] == "huge" for e in entries):
        # The local header's zip64 field says the same, so that the headers agree.
        name, size = huge
        raw = name.encode()
        at = data.find(LOCAL)
        while at >= 0:
            name_len, extra_len = struct.unpack_from("<HH", data, at + 26)
            if data[at + 30:at + 30 + name_len] == raw:
                extra = at + 30 + name_len
                header_id, _ = struct.unpack_from("<HH", data, extra)
                assert header_id == 1, "no zip64 field in the local header"
                struct.pack_into("<Q", data, extra + 4, size)
            at = data.find(LOCAL, at + 4)
    open(out, "wb").write(data)


if __name__ == "__main__":
    main()
