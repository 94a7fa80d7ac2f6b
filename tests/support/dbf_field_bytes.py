#!/usr/bin/python3
"""Prints, through python3-dbf (an independent reader), the stored bytes of one field of every
live row of a table, in hex with trailing blanks removed, one row a line. Raw bytes, so that a
byte the code page leaves undefined shows as it is stored.
Usage: dbf_field_bytes.py TABLE.dbf FIELD"""
import sys

import dbf

table = dbf.Table(sys.argv[1])
table.open(mode=dbf.READ_ONLY)
field = sys.argv[2].lower()
start, end = table._meta[field][1], table._meta[field][3]
for record in table:
    if not dbf.is_deleted(record):
        print(bytes(record._data[start:end]).rstrip(b" ").hex())
table.close()
