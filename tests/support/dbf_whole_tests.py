#!/usr/bin/python3
"""Prints each live test of a database folder as python3-dbf (an independent reader) finds it,
with the live rows that hang from it: one line per test in the order of the file,
"From|To|TestDate|TestTime|Status|Result|Parent wiremaps/sub-tests/results".
Usage: dbf_whole_tests.py FOLDER"""
import collections
import os
import sys

import dbf

folder = sys.argv[1]
files = {name.lower(): name for name in os.listdir(folder)}


def live_rows(name):
    table = dbf.Table(os.path.join(folder, files[name.lower() + ".dbf"]))
    table.open(mode=dbf.READ_ONLY)
    rows = [record for record in table if not dbf.is_deleted(record)]
    fields = [f.lower() for f in table.field_names]
    result = [{f: str(record[f]).strip() for f in fields} for record in rows]
    table.close()
    return result


def count_by_parent(rows):
    return collections.Counter(row["parent"] for row in rows)


wiremaps = count_by_parent(live_rows("Wiremap"))
sub_tests = live_rows("SubTests")
sub_tests_of = count_by_parent(sub_tests)
results_of_sub = count_by_parent(live_rows("Results"))
results_of = collections.Counter()
for sub in sub_tests:
    results_of[sub["parent"]] += results_of_sub[sub["keyno"]]
for test in live_rows("Tests"):
    key = test["keyno"]
    # python3-dbf gives a date field as a date object, or None when blank.
    date = test["testdate"].replace("-", "") if test["testdate"] != "None" else ""
    print("|".join([test["from"], test["to"], date, test["testtime"], test["status"], test["result"],
                    test["parent"]]) + " %d/%d/%d" % (wiremaps[key], sub_tests_of[key], results_of[key]))
