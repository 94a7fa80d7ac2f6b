#!/usr/bin/python3
"""Writes a small table with python3-dbf (an independent writer) for the engine to read:
TAB.dbf with NAME C(12), DAY D, NOTE M; three rows, the second deleted."""
import datetime
import sys

import dbf

table = dbf.Table(sys.argv[1], "NAME C(12); DAY D; NOTE M", dbf_type="db3", codepage="cp1252")
table.open(mode=dbf.READ_WRITE)
table.append(("Alpha", datetime.date(1900, 1, 1), "first memo"))
table.append(("Beta\xe9", datetime.date(2000, 2, 29), ""))
table.append(("Gamma", None, "x" * 1500))
dbf.delete(table[1])
table.close()
