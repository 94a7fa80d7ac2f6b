#!/usr/bin/python3
"""Walks a Clipper NTX index file and prints its header and its keys in order.

Written from the format description alone (tests only; the engine does not use it), to check
trees deeper than Perl's XBase::Index reads reliably. Exits 1 with a message on any damage:
offsets outside a page or the file, a page reached twice, leaves at different depths, pages
below half full (except the root), keys out of order.

Output: "expr<TAB>...", "keysize<TAB>n", "unique<TAB>0|1", "depth<TAB>n", then one line per
key: the key bytes in hex, a tab, the record number.

With --serve, reads one file path per line from standard input and answers each with the same
output followed by a line "end" (a damaged file gives "error<TAB>message" before it), so that a
test can walk files after every step without starting a process each time.
"""
import struct
import sys

PAGE = 1024


class Damaged(Exception):
    pass


def fail(msg):
    raise Damaged(msg)


def walk(path):
    data = open(path, "rb").read()
    if len(data) < PAGE or len(data) % PAGE:
        fail("file size %d is not a whole number of pages" % len(data))
    sig, _ver, root, _free, item, keysize, dec, maxi, half = struct.unpack_from("<HHIIHHHHH", data, 0)
    if sig not in (3, 6):
        fail("signature %d" % sig)
    if item != keysize + 8 or dec != 0:
        fail("item size %d for key size %d" % (item, keysize))
    expected_max = (1022 // (keysize + 10) - 1) & ~1
    if maxi != expected_max or half != maxi // 2:
        fail("max items %d / half %d, expected %d" % (maxi, half, expected_max))
    expr = data[22:278].split(b"\0")[0].decode("latin-1")
    unique = data[278]
    if data[280] != 0 or data[282] != 0:
        fail("descending or FOR expression set")
    seen = set()
    leaf_depths = set()
    keys = []

    def page(off, depth, is_root):
        if off < PAGE or off % PAGE or off + PAGE > len(data):
            fail("page offset %d outside the file" % off)
        if off in seen:
            fail("page %d reached twice" % off)
        if depth > 16:
            fail("more than 16 levels")
        seen.add(off)
        count = struct.unpack_from("<H", data, off)[0]
        if count > maxi:
            fail("page %d holds %d keys, more than %d" % (off, count, maxi))
        if not is_root and count < half:
            fail("page %d holds %d keys, less than half a page" % (off, count))
        slots = struct.unpack_from("<%dH" % (maxi + 1), data, off + 2)
        children = []
        for i in range(count + 1):
            o = slots[i]
            if o < 2 + 2 * (maxi + 1) or o + item > PAGE:
                fail("item offset %d outside page %d" % (o, off))
            child, recno = struct.unpack_from("<II", data, off + o)
            children.append(child)
        leaf = all(c == 0 for c in children)
        if not leaf and any(c == 0 for c in children):
            fail("page %d mixes leaf and branch items" % off)
        if leaf:
            leaf_depths.add(depth)
        for i in range(count + 1):
            if not leaf:
                page(children[i], depth + 1, False)
            if i < count:
                o = slots[i]
                recno = struct.unpack_from("<I", data, off + o + 4)[0]
                keys.append((data[off + o + 8: off + o + 8 + keysize], recno))

    page(root, 0, True)
    if len(leaf_depths) > 1:
        fail("leaves at depths %s" % sorted(leaf_depths))
    for a, b in zip(keys, keys[1:]):
        if a[0] > b[0]:
            fail("keys out of order at record %d" % b[1])
    lines = ["expr\t" + expr, "keysize\t%d" % keysize, "unique\t%d" % (1 if unique else 0),
             "depth\t%d" % (max(leaf_depths) + 1)]
    lines += ["%s\t%d" % (k.hex(), r) for k, r in keys]
    return lines


def serve():
    for line in sys.stdin:
        try:
            out = walk(line.rstrip("\n"))
        except (Damaged, OSError, struct.error) as e:
            out = ["error\t" + str(e)]
        sys.stdout.write("\n".join(out + ["end"]) + "\n")
        sys.stdout.flush()


def main(argv):
    if argv[1:] == ["--serve"]:
        serve()
        return
    try:
        print("\n".join(walk(argv[1])))
    except Damaged as e:
        print("ntxwalk: " + str(e), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv)
