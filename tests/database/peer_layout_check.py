#!/usr/bin/python3
# Checks a database folder against the hand-written layout with independent readers:
# python3-dbf for the tables and Perl XBase::Index for the index files, both reading the
# folder's own files. Prints one line per difference and exits 1 when there is any.
#   peer_layout_check.py FOLDER LAYOUT_FILE [TABLE=ROWS ...]
# Every table is expected empty unless named with its count of rows (and index keys).
import os
import struct
import subprocess
import sys

import dbf

folder, layout_path = sys.argv[1], sys.argv[2]
rows = {name: int(count) for name, count in (arg.split("=") for arg in sys.argv[3:])}
problems = []
tables, indexes = [], []
for line in open(layout_path, encoding="ascii"):
    if line.startswith("#") or not line.strip():
        continue
    words = line.split()
    if words[0] == "table":
        tables.append((words[1], words[2], [w.split(":") for w in words[3:]]))
    else:
        indexes.append((words[1], words[2], int(words[3]), int(words[4]), " ".join(words[5:])))

expected = {t[0] for t in tables} | {t[1] for t in tables if t[1] != "-"} | {i[1] for i in indexes}
# The program's own record of what its last sync covered sits beside the tables.
present = set(os.listdir(folder)) - {".korv-durable"}
for name in sorted(present - expected):
    problems.append(f"unexpected file {name}")
for name in sorted(expected - present):
    problems.append(f"missing file {name}")

# python3-dbf opens the tables where they are, memo files included.
for data_file, memo_file, fields in tables:
    if data_file not in present:
        continue
    table = dbf.Table(os.path.join(folder, data_file))
    try:
        table.open(dbf.READ_ONLY)
    except Exception as e:
        problems.append(f"{data_file}: python3-dbf cannot open it: {e}")
        continue
    got = [(n.upper(), chr(table.field_info(n)[0]), table.field_info(n)[1]) for n in table.field_names]
    want = [(n, t, int(w)) for n, t, w in fields]
    if got != want:
        problems.append(f"{data_file}: fields {got} instead of {want}")
    expected_rows = rows.get(os.path.splitext(data_file)[0], 0)
    if len(table) != expected_rows:
        problems.append(f"{data_file}: {len(table)} rows instead of {expected_rows}")
    for record in table:
        for name in table.field_names:
            record[name]  # every value, memos included, must be readable
    table.close()

# XBase::Index reads the header and walks the tree; it cuts the expression at its first
# blank, so the expression is also read as written, from offset 22 of the header.
perl = r'''
use XBase::Index;
my $index = XBase::Index->new($ARGV[0], type => "C") or die XBase::Index->errstr;
$index->prepare_select;
my $count = 0;
$count++ while defined(($index->fetch)[0]);
print join("\t", $index->{key_length}, $index->{unique}, $count), "\n";
'''
for table, index_file, key_length, unique, expression in indexes:
    path = os.path.join(folder, index_file)
    if not os.path.exists(path):
        continue
    run = subprocess.run(["perl", "-e", perl, path], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append(f"{index_file}: XBase::Index refused it: {run.stderr.strip()}")
        continue
    got_length, got_unique, got_count = (int(v) for v in run.stdout.split())
    if (got_length, 1 if got_unique else 0, got_count) != (key_length, unique, rows.get(table, 0)):
        problems.append(f"{index_file}: key length {got_length}, unique {got_unique}, {got_count} keys")
    with open(path, "rb") as f:
        header = f.read(1024)
    written = header[22:22 + 256].split(b"\0")[0].decode("ascii")
    if written != expression:
        problems.append(f"{index_file}: expression {written!r} instead of {expression!r}")
    if struct.unpack_from("<H", header, 0)[0] != 6:
        problems.append(f"{index_file}: signature is not 6")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
