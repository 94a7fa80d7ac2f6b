#!/usr/bin/python3
"""Prints how the live rows of a database folder's test tables link up, as python3-dbf (an
independent reader) finds them: one line per row, "Table<TAB>KeyNo<TAB>Parent" (KeyNo empty in
tables without one), Tests rows with their CableKey as a fourth column."""
import os
import sys

import dbf

folder = sys.argv[1]
files = {name.lower(): name for name in os.listdir(folder)}
for table_name in ("Tests", "Wiremap", "SubTests", "Results", "Graph", "Cable"):
    table = dbf.Table(os.path.join(folder, files[table_name.lower() + ".dbf"]))
    table.open(mode=dbf.READ_ONLY)
    fields = [f.lower() for f in table.field_names]
    for record in table:
        if dbf.is_deleted(record):
            continue
        cells = [table_name]
        for field in ("keyno", "parent"):
            cells.append(str(record[field]).strip() if field in fields else "")
        if table_name == "Tests":
            cells.append(str(record["cablekey"]).strip())
        if table_name == "Cable":
            cells.append(str(record["name"]).strip())
        print("\t".join(cells))
    table.close()
