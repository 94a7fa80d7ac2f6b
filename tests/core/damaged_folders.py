#!/usr/bin/python3
"""Makes damaged copies of a good database folder, one folder per case, and the table of what
opening each must give: `damaged_folders.py GOOD OUT [CASE...]` writes OUT/<case>/ (every case,
or those named) and OUT/expected.tsv (case, outcome, the file the message must name, and
whether `korvdb check` finds a problem, naming that file). Outcomes:
  refused  the open fails, naming the file; every file stays byte for byte as it was
  damaged  the open succeeds and tells once that the table was read in part
  rebuilt  the open succeeds and tells which index files were built anew
  opened   the open succeeds without a word: the damage lies where the open does not read
  mended   the open succeeds without a word; the first walk of the index meets the damage,
           builds the file anew, tells once which file it was, and reads every row
  notes    the open succeeds and tells once which notes cannot be read, naming their table;
           they are kept as stored, and korvdb check names them after the open too
  repaired the damage lies past the folder's durable point, where a write cut short left it:
           the open mends it without asking and tells what it took out
  kept     rows that cannot be placed below the durable point, or tests whose job is no row of
           the folder: the open removes none of them, tells what it found, and korvdb check
           names them
  unproved rows a cut would leave, but the durable point does not prove that the program was
           writing them (none, stale, another copy's, no mark, or no file of its own: a link,
           another name, a folder, a pipe, which is told too): the open removes none, tells
           them, and korvdb check names them
GOOD must hold at least three tests in the job SITE, the first Master row and one Tests row with
a memo (the only memo of Tests.dbt), sync marks (a folder the program closed) and a settled
durable point covering every row; each copy's point is written anew for the copy, as a point
names the folder it was written in. Copies keep each file's modification time, on which the marks
depend; the damage of a "repaired" or "kept" case is written as a program would write it, the
time changed, so that the index files are built anew at the open. A "repaired" case is a write
the program was making: its point carries the mark. The point files are written here from
their definition in docs/durable-point.md."""
import os
import pathlib
import shutil
import struct
import sys


def find(folder, name):
    for entry in folder.iterdir():
        if entry.name.lower() == name.lower():
            return entry
    raise FileNotFoundError(folder / name)


def patch(folder, name, offset, data):
    path = find(folder, name)
    stat = path.stat()
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(data)
    os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns))


def field_offsets(folder, table):
    """Name to (descriptor offset, offset within a record) of each field of a table."""
    data = find(folder, table).read_bytes()
    header_length = struct.unpack_from("<H", data, 8)[0]
    out, at = {}, 1
    for desc in range(32, header_length - 1, 32):
        name = data[desc:desc + 11].split(b"\0")[0].decode()
        out[name.upper()] = (desc, at)
        at += data[desc + 16]
    return out


def row_offset(folder, table, row):
    data = find(folder, table).read_bytes()
    header_length, record_length = struct.unpack_from("<HH", data, 8)
    return header_length + (row - 1) * record_length, record_length


def count_over_zeros(f):
    # A sparse giant whose header counts every row the file could hold: all but the first
    # three are zero bytes, never written.
    start, length = row_offset(f, "Tests.dbf", 1)
    sparse_giant(f, "Tests.dbf")
    patch(f, "Tests.dbf", 4, struct.pack("<I", ((2 << 30) - start) // length))


def cut_inside_third_row(f):
    start, length = row_offset(f, "Tests.dbf", 3)
    path = find(f, "Tests.dbf")
    os.truncate(path, start + length // 2)


def width(value):
    def damage(f):
        desc, _ = field_offsets(f, "Tests.dbf")["FROM"]
        patch(f, "Tests.dbf", desc + 16, bytes([value]))
    return damage


def memo_pointer(reference):
    def damage(f):
        _, at = field_offsets(f, "Master.dbf")["NOTES"]
        start, _ = row_offset(f, "Master.dbf", 1)
        patch(f, "Master.dbf", start + at, reference)
    return damage


memo_pointer_past_end = memo_pointer(b"  99999999")


def memo_end_mark_lost(f):
    # The end mark of the only memo of Tests.dbt (at block 1) overwritten: it runs into padding.
    data = find(f, "Tests.dbt").read_bytes()
    patch(f, "Tests.dbt", data.index(b"\x1a", 512), b"!!")


def memo_file_cut_in_half(f):
    path = find(f, "Master.dbt")
    os.truncate(path, path.stat().st_size // 2)


def master_rows(f):
    data = find(f, "Master.dbf").read_bytes()
    count = struct.unpack_from("<I", data, 4)[0]
    return [row_offset(f, "Master.dbf", row)[0] for row in range(1, count + 1)]


def master_all_deleted(f):
    for start in master_rows(f):
        patch(f, "Master.dbf", start, b"*")


def master_parent_loop(f):
    # The job SITE is made its own parent: it and its tests are no longer reached from the root.
    fields = field_offsets(f, "Master.dbf")
    data = find(f, "Master.dbf").read_bytes()
    for start in master_rows(f):
        name_at, key_at = fields["NAME"][1], fields["KEYNO"][1]
        if data[start + name_at:start + name_at + 4] == b"SITE":
            patch(f, "Master.dbf", start + fields["PARENT"][1], data[start + key_at:start + key_at + 7])
            return
    raise LookupError("no job SITE")


POINT = ".korv-durable"


def fnv1a64(data, h=0xcbf29ce484222325):
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def identity(folder, table, row):
    """Row `row` as the file holds it, every byte but its deletion flag."""
    if row == 0:
        return fnv1a64(b"")
    start, length = row_offset(folder, table, row)
    return fnv1a64(find(folder, table).read_bytes()[start + 1:start + length])


def folder_identity(folder):
    """The folder as a point names it: its real path, ending in "/"."""
    return fnv1a64(os.fsencode(os.path.realpath(folder)) + b"/")


def table_rows(folder):
    """Each table file's name and row count, as the header counts them."""
    return [(p.name, struct.unpack_from("<I", p.read_bytes(), 4)[0])
            for p in sorted(folder.iterdir()) if p.suffix.lower() == ".dbf"]


def point_text(folder, state, lines):
    body = "korv-durable-point 3\nfolder %016x\nstate %s\n" % (folder_identity(folder), state) + \
        "".join("%s\t%d\t%016x\n" % line for line in lines)
    return body + "end %016x\n" % fnv1a64(body.encode())


def write_point(folder, state, changed=None, path=None):
    """A point of the folder's tables as they stand, written in it; `changed` gives a table other
    rows or identity."""
    lines = []
    for name, rows in table_rows(folder):
        line = (name, rows, identity(folder, name, rows))
        lines.append(changed(line) if changed else line)
    (path or folder / POINT).write_text(point_text(folder, state, lines))


def writing(damage):
    """A damage the program's own write left: the point carries the mark of that write."""
    def cut(f):
        write_point(f, "writing")
        damage(f)
    return cut


def third_test_unfinished(f):
    """The third test's Status made "E", as an upload cut before its sync leaves it."""
    start, _ = row_offset(f, "Tests.dbf", 3)
    patch(f, "Tests.dbf", start + field_offsets(f, "Tests.dbf")["STATUS"][1], b"E    ")


def unfinished_past(state, changed):
    """A point made as if its mark stood below the third test, which is left unfinished."""
    def damage(f):
        def below_third(line):
            name, rows, ident = line
            if name.lower() == "tests.dbf":
                return (name, 2, identity(f, name, 2))
            return changed(line)
        write_point(f, state, below_third)
        third_test_unfinished(f)
    return damage


def point_linked_elsewhere(f):
    """The point a link to a file elsewhere, which would prove the unfinished third test a cut."""
    target = f.parent / (f.name + ".point-elsewhere")
    unfinished_past("writing", lambda line: line)(f)
    (f / POINT).rename(target)
    (f / POINT).symlink_to(target)


def point_hard_linked_elsewhere(f):
    """The point a second name of a file elsewhere, which would prove the unfinished third test
    a cut: a write to it would change that file too."""
    target = f.parent / (f.name + ".point-elsewhere")
    unfinished_past("writing", lambda line: line)(f)
    (f / POINT).rename(target)
    os.link(target, f / POINT)


def point_not_a_file(make):
    """Something other than a file holds the point's name; the third test is left unfinished."""
    def damage(f):
        (f / POINT).unlink()
        make(f / POINT)
        third_test_unfinished(f)
    return damage


def point_folder(path):
    path.mkdir()
    (path / "kept").write_text("a file of the user's")


def point_of_another_folder(f):
    """Another folder made the same day, of the same shape and rows (a copy of this one), was
    cut while writing, and its point copied here; then another program (python3-dbf) appended a
    whole test with its rows, of a job of no folder of ours. That point would prove the test a
    cut write's, whose owner the disk lost."""
    other = f.parent / (f.name + ".other-folder")
    if other.exists():
        shutil.rmtree(other)
    shutil.copytree(f, other, copy_function=shutil.copy2)
    write_point(other, "writing")
    shutil.copy2(other / POINT, f / POINT)
    append_whole_test(f, b"0000098")


def append_whole_test(f, job):
    """python3-dbf appends a copy of the last live test and of every row it owns under new keys,
    the test in the job `job`."""
    import dbf
    def table(name):
        t = dbf.Table(str(find(f, name)))
        t.open(dbf.READ_WRITE)
        return t
    tests, subtests, wiremap, results = (table(n) for n in ("Tests.dbf", "SubTests.dbf", "Wiremap.dbf", "Results.dbf"))
    model = [row for row in tests if not dbf.is_deleted(row)][-1]
    def last_key(table):
        return max((int(r.keyno) for r in table if r.keyno.strip().isdigit()), default=0)
    test_key = "%07d" % (last_key(tests) + 1)
    tests.append(dict(((field, model[field]) for field in tests.field_names), keyno=test_key, parent=job.decode()))
    for row in [r for r in wiremap if r.parent == model.keyno]:
        wiremap.append(dict(((field, row[field]) for field in wiremap.field_names), parent=test_key))
    next_sub = last_key(subtests) + 1
    for sub in [r for r in subtests if r.parent == model.keyno]:
        sub_key = "%07d" % next_sub
        next_sub += 1
        subtests.append(dict(((field, sub[field]) for field in subtests.field_names), keyno=sub_key, parent=test_key))
        for row in [r for r in results if r.parent == sub.keyno]:
            results.append(dict(((field, row[field]) for field in results.field_names), parent=sub_key))
    for t in (tests, subtests, wiremap, results):
        t.close()


def job_removed_by_another_program(f):
    """python3-dbf deletes the job SITE, the last one, and packs the jobs' table: its three
    tests are left naming a key the next new job would be given."""
    import dbf
    master = dbf.Table(str(find(f, "Master.dbf")))
    master.open(dbf.READ_WRITE)
    for row in master:
        if row.name.strip() == "SITE":
            dbf.delete(row)
    master.pack()
    master.close()


def no_point_unfinished(f):
    (f / POINT).unlink()
    third_test_unfinished(f)


def old_point_counts_zero(f):
    """A point of the first format with every count 0, and the row of the job SITE gone since:
    its tests are left without a job."""
    (f / POINT).write_text("korv-durable-point 1\n" + "".join("%s\t0\n" % name for name, _ in table_rows(f)) +
                           "end\n")
    name_at = field_offsets(f, "Master.dbf")["NAME"][1]
    def change(data):
        record_length = struct.unpack_from("<H", data, 10)[0]
        site = [start for start in master_rows(f) if data[start + name_at:start + name_at + 4] == b"SITE"][0]
        del data[site:site + record_length]
        header_count(data, -1)
    rewrite(f, "Master.dbf", change)


def foreign_orphan_test(f):
    """Another xBase program appends a whole test whose Parent is a job of no folder of ours."""
    _, key_at = field_offsets(f, "Tests.dbf")["KEYNO"]
    _, parent_at = field_offsets(f, "Tests.dbf")["PARENT"]
    def change(data):
        header_length, record_length = struct.unpack_from("<HH", data, 8)
        count = struct.unpack_from("<I", data, 4)[0]
        end = header_length + count * record_length
        row = bytearray(data[end - record_length:end])
        row[key_at:key_at + 7] = b"0000099"
        row[parent_at:parent_at + 7] = b"0000098"
        del data[end:]
        data += row + b"\x1a"
        header_count(data, 1)
    rewrite(f, "Tests.dbf", change)


def rewrite(folder, name, change):
    """`change` applied to the whole file's bytes, written as any program writes (a new time)."""
    path = find(folder, name)
    data = bytearray(path.read_bytes())
    change(data)
    path.write_bytes(bytes(data))


def header_count(data, more):
    struct.pack_into("<I", data, 4, struct.unpack_from("<I", data, 4)[0] + more)


def master_torn_row(last):
    """A job appended after the durable point whose bytes never arrived (the end mark, then
    zeros), alone or followed by a whole job appended after it."""
    def damage(f):
        def change(data):
            header_length, record_length = struct.unpack_from("<HH", data, 8)
            count = struct.unpack_from("<I", data, 4)[0]
            end = header_length + count * record_length
            site = data[header_length + 2 * record_length:end]  # the third job, SITE
            del data[end:]
            data += b"\x1a" + bytes(record_length - 1)
            if not last:
                late = bytearray(site)
                keyno = field_offsets(f, "Master.dbf")["KEYNO"][1]
                late[keyno:keyno + 7] = b"0000009"
                data += late + b"\x1a"
            header_count(data, 1 if last else 2)
        rewrite(f, "Master.dbf", change)
    return damage


def tests_key_twice(f):
    """The third test's KeyNo made the second's: the key index keeps the second row."""
    _, key_at = field_offsets(f, "Tests.dbf")["KEYNO"]
    def change(data):
        second, third = row_offset(f, "Tests.dbf", 2)[0], row_offset(f, "Tests.dbf", 3)[0]
        data[third + key_at:third + key_at + 7] = data[second + key_at:second + key_at + 7]
    rewrite(f, "Tests.dbf", change)


def tests_rows_ff(f):
    """Every test row overwritten with 0xFF bytes, its first byte too."""
    def change(data):
        start, length = row_offset(f, "Tests.dbf", 1)
        data[start:start + 3 * length] = b"\xff" * (3 * length)
    rewrite(f, "Tests.dbf", change)


def replace_with(make):
    def damage(f, name):
        path = find(f, name)
        path.unlink()
        make(path)
    return damage


def folder_in_place(f, name):
    replace_with(lambda p: p.mkdir())(f, name)


def link_to_dev_zero(f, name):
    replace_with(lambda p: p.symlink_to("/dev/zero"))(f, name)


def sparse_giant(f, name):
    path = find(f, name)
    stat = path.stat()
    os.truncate(path, 2 << 30)
    os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns))


def index_cycle(f):
    # The root's first item is made to lead back to the root itself.
    data = find(f, "Tests1.NTX").read_bytes()
    root = struct.unpack_from("<I", data, 4)[0]
    first_item = struct.unpack_from("<H", data, root + 2)[0]
    patch(f, "Tests1.NTX", root + first_item, struct.pack("<I", root))


def two_level_index(children):
    """Tests.NTX (the key index, which no read at open walks) made a tree of two levels, as a
    larger folder's is, in step with its table: the first and third rows in a leaf each, the
    second in the root, whose two children are `children(root, first_leaf, second_leaf)` (file
    offsets): the root itself again, or one leaf twice, where a sound tree has the two leaves."""
    def damage(f):
        path = find(f, "Tests.NTX")
        data = path.read_bytes()
        stat = path.stat()
        key_size, max_items = struct.unpack_from("<HH", data, 14)[0], struct.unpack_from("<H", data, 18)[0]
        item_size, items_start = key_size + 8, 2 + 2 * (max_items + 1)
        leaf = struct.unpack_from("<I", data, 4)[0]
        entries = []
        for i in range(struct.unpack_from("<H", data, leaf)[0]):
            at = leaf + struct.unpack_from("<H", data, leaf + 2 + 2 * i)[0]
            entries.append(data[at + 4:at + item_size])  # record number and key
        assert len(entries) == 3

        def page(items, child_pointers):
            out = bytearray(1024)
            struct.pack_into("<H", out, 0, len(items))
            for i in range(max_items + 1):
                struct.pack_into("<H", out, 2 + 2 * i, items_start + i * item_size)
            for i, child in enumerate(child_pointers):
                struct.pack_into("<I", out, items_start + i * item_size, child)
            for i, entry in enumerate(items):
                out[items_start + i * item_size + 4:items_start + (i + 1) * item_size] = entry
            return bytes(out)

        first, second, root = 1024, 2048, 3072
        header = bytearray(data[:1024])
        struct.pack_into("<I", header, 4, root)
        path.write_bytes(bytes(header) + page([entries[0]], [0, 0]) + page([entries[2]], [0, 0]) +
                         page([entries[1]], children(root, first, second)))
        os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns))
    return damage


def index_child_past_the_end(f):
    # The root's first item leads to a page far past the end of the file.
    data = find(f, "Tests1.NTX").read_bytes()
    root = struct.unpack_from("<I", data, 4)[0]
    first_item = struct.unpack_from("<H", data, root + 2)[0]
    patch(f, "Tests1.NTX", root + first_item, struct.pack("<I", 0x7FFFFC00))


def index_count_ffff(f):
    # The root page claims more keys than any page can hold.
    data = find(f, "Tests1.NTX").read_bytes()
    patch(f, "Tests1.NTX", struct.unpack_from("<I", data, 4)[0], struct.pack("<H", 0xFFFF))


def root_on_free_list(f):
    # The header names its live root as the first free page: the next split would take it.
    data = find(f, "Tests1.NTX").read_bytes()
    patch(f, "Tests1.NTX", 8, data[4:8])


def only_master(f):
    for entry in f.iterdir():
        if not entry.name.lower().startswith("master"):
            entry.unlink()


def written_by_python_dbf(f):
    """Each table written again by python3-dbf from the rows it reads, without index files:
    a folder another xBase tool made."""
    import dbf
    for path in sorted(f.iterdir()):
        if path.suffix.lower() == ".ntx":
            path.unlink()
    for path in sorted(p for p in f.iterdir() if p.suffix.lower() == ".dbf"):
        old = dbf.Table(str(path))
        old.open(dbf.READ_ONLY)
        structure = "; ".join(old.structure())
        rows = [tuple(row) for row in old]
        old.close()
        for companion in f.iterdir():
            if companion.stem == path.stem:
                companion.unlink()
        new = dbf.Table(str(path), structure, dbf_type="db3", codepage="cp1252")
        new.open(dbf.READ_WRITE)
        for row in rows:
            new.append(row)
        new.close()


def no_index_files(f):
    for entry in f.iterdir():
        if entry.name.lower().endswith(".ntx"):
            entry.unlink()


# name, outcome, the file named, the damage, what korvdb check finds ("problem" when left out)
CASES = [
    ("table-cut-inside-a-row", "damaged", "Tests.dbf", cut_inside_third_row),
    # A header counting rows past the end of the file, every row of the durable point there:
    # what a cut append leaves.
    ("table-count-past-the-end", "repaired", "Tests.dbf",
     writing(lambda f: patch(f, "Tests.dbf", 4, struct.pack("<I", 0x7FFFFFFF)))),
    ("table-counts-zero-rows", "repaired", "Tests.dbf", writing(count_over_zeros)),
    ("table-header-cut", "refused", "Master.dbf", lambda f: os.truncate(find(f, "Master.dbf"), 20)),
    ("field-width-0", "refused", "Tests.dbf", width(0)),
    ("field-width-255", "refused", "Tests.dbf", width(255)),
    ("table-is-a-folder", "refused", "Wiremap.dbf", lambda f: folder_in_place(f, "Wiremap.dbf")),
    ("table-links-to-dev-zero", "refused", "Graph.dbf", lambda f: link_to_dev_zero(f, "Graph.dbf")),
    ("memo-pointer-past-the-end", "notes", "Master.dbf", memo_pointer_past_end),
    ("memo-pointer-not-a-number", "notes", "Master.dbf", memo_pointer(b"  12x45678")),
    ("memo-end-mark-lost", "notes", "Tests.dbf", memo_end_mark_lost),
    ("memo-file-cut-in-half", "notes", "Master.dbf", memo_file_cut_in_half),
    ("memo-pointer-to-block-0", "notes", "Master.dbf", memo_pointer(b"0000000000")),
    ("master-all-rows-deleted", "opened", "Master.dbf", master_all_deleted),
    ("master-parent-loop", "opened", "Master.dbf", master_parent_loop),
    ("memo-next-free-past-the-end", "refused", "Tests.dbt",
     lambda f: patch(f, "Tests.dbt", 0, struct.pack("<I", 0x7FFFFFFF))),
    ("memo-links-to-dev-zero", "refused", "Master.dbt", lambda f: link_to_dev_zero(f, "Master.dbt")),
    ("memo-sparse-giant", "opened", "", lambda f: sparse_giant(f, "Tests.dbt"), "ok"),
    ("index-missing", "rebuilt", "Tests1.NTX", lambda f: find(f, "Tests1.NTX").unlink()),
    ("index-signature", "rebuilt", "Master1.NTX", lambda f: patch(f, "Master1.NTX", 0, b"\x07\x00")),
    ("index-root-past-the-end", "rebuilt", "Tests2.NTX",
     lambda f: patch(f, "Tests2.NTX", 4, struct.pack("<I", 0x7FFFFC00))),
    ("index-page-cycle", "rebuilt", "Tests1.NTX", index_cycle),
    ("index-root-leads-to-itself", "rebuilt", "Tests.NTX", two_level_index(lambda root, a, b: [root, b])),
    ("index-page-reached-twice", "rebuilt", "Tests.NTX", two_level_index(lambda root, a, b: [a, a])),
    ("index-child-past-the-end", "mended", "Tests1.NTX", index_child_past_the_end),
    ("index-key-count-ffff", "mended", "Tests1.NTX", index_count_ffff),
    ("index-root-on-the-free-list", "rebuilt", "Tests1.NTX", root_on_free_list),
    ("index-key-of-another-tag", "rebuilt", "Tests1.NTX",
     lambda f: patch(f, "Tests1.NTX", 22, b"KEYNO\0")),
    ("index-unique-flag", "rebuilt", "Tests1.NTX", lambda f: patch(f, "Tests1.NTX", 278, b"\x01")),
    ("index-sparse-giant", "opened", "Results.NTX", lambda f: sparse_giant(f, "Results.NTX"), "ok"),
    ("index-is-a-folder", "refused", "Tests1.NTX", lambda f: folder_in_place(f, "Tests1.NTX")),
    ("index-links-to-dev-zero", "refused", "Cable.NTX", lambda f: link_to_dev_zero(f, "Cable.NTX")),
    ("only-the-master-table", "refused", "Tests.dbf", only_master),
    ("no-index-files", "rebuilt", "Master.NTX", no_index_files),
    ("written-by-python-dbf", "rebuilt", "Tests2.NTX", written_by_python_dbf),
    ("master-torn-row", "repaired", "Master.dbf", writing(master_torn_row(False))),
    ("master-torn-last-row", "repaired", "Master.dbf", writing(master_torn_row(True))),
    ("tests-key-twice", "kept", "Tests.dbf", tests_key_twice),
    ("tests-rows-ff", "kept", "Tests.dbf", tests_rows_ff),
    # Points that prove nothing: each would have the open take out complete rows.
    ("point-linked-elsewhere", "unproved", "SITE", point_linked_elsewhere),
    ("point-counts-zero", "unproved", "Tests.dbf", old_point_counts_zero),
    ("point-counts-larger", "unproved", "SITE", unfinished_past(
        "writing", lambda line: (line[0], line[1] + 1, line[2]) if line[0].lower() == "master.dbf" else line)),
    ("point-of-another-copy", "unproved", "SITE", unfinished_past(
        "writing", lambda line: (line[0], line[1], fnv1a64(b"0000099")) if line[0].lower() == "master.dbf" else line)),
    ("point-without-mark", "unproved", "Tests.dbf", foreign_orphan_test),
    ("no-point-unfinished-test", "unproved", "SITE", no_point_unfinished),
    # Whatever holds the point's name but a file of its own is told, and written through never.
    ("point-hard-linked-elsewhere", "unproved", "SITE", point_hard_linked_elsewhere),
    ("point-is-a-folder", "unproved", "SITE", point_not_a_file(point_folder)),
    ("point-is-a-pipe", "unproved", "SITE", point_not_a_file(os.mkfifo)),
    # Another folder's point proves nothing here: the test another program appended stays, told
    # as one no job shows.
    ("point-of-another-folder", "kept", "Tests.dbf", point_of_another_folder),
    # Tests whose job another program removed are told; a new job never takes their job's key.
    ("job-removed-by-another-program", "kept", "Tests.dbf", job_removed_by_another_program),
]


def main():
    good, out, chosen = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), set(sys.argv[3:])
    unknown = chosen - {case[0] for case in CASES}
    if unknown:
        sys.exit(f"damaged_folders.py: no case {', '.join(sorted(unknown))}")
    out.mkdir(parents=True, exist_ok=True)
    rows = []
    for name, outcome, named, damage, *check in CASES:
        if chosen and name not in chosen:
            continue
        folder = out / name
        if folder.exists():
            shutil.rmtree(folder)
        shutil.copytree(good, folder, copy_function=shutil.copy2)
        # A point names the folder it was written in: the copy's is written as the program
        # would have written it there.
        write_point(folder, "settled")
        damage(folder)
        rows.append(f"{name}\t{outcome}\t{named}\t{check[0] if check else 'problem'}\n")
    (out / "expected.tsv").write_text("".join(rows))


if __name__ == "__main__":
    main()
