#!/usr/bin/python3
"""Prints every row of a table through python3-dbf (an independent reader): one line per row,
the deletion flag (0 or 1) and each field's stored value in hex (trailing blanks removed; dates
as CCYYMMDD), tab-separated."""
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open(mode=dbf.READ_ONLY)
for record in table:
    values = []
    for name in table.field_names:
        v = record[name]
        if v is None:
            v = ""
        elif hasattr(v, "strftime"):
            v = v.strftime("%Y%m%d")
        elif not isinstance(v, str):
            v = str(v)
        values.append(v.rstrip(" ").encode("cp1252").hex())
    print("\t".join(["1" if dbf.is_deleted(record) else "0"] + values))
table.close()
