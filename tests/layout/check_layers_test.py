#!/usr/bin/python3
# The include scan, run on a small made-up tree: clean as written, and each case adds one file
# that breaks one rule, which the scan must name with its file and line.
#   check_layers_test.py PATH_TO_CHECK_LAYERS
import os
import subprocess
import sys
import tempfile
import unittest

CHECK_LAYERS = None

# One file per floor, each including only what its floor may use.
CLEAN_TREE = {
    "src/platform/Result.h": "#include <string>\n",
    "src/platform/xbase/DbfFile.h": '#include "platform/Result.h"\n',
    "src/seams/IUserInterface.h": "#include <string>\n",
    "src/database/Table.h": '#include "platform/xbase/DbfFile.h"\n#include "seams/IUserInterface.h"\n',
    "src/database/ProgramGlobals.h": "extern int theGlobals;\n",
    "src/core/TessaraDoc.h": '#include "database/Table.h"\n',
    "src/core/ui/ProgressDialog.h": '#include <QDialog>\n#include "core/TessaraDoc.h"\n',
    "src/browse/JobTreeRows.h": "#include <vector>\n",
    "src/browse/JobTree.h": '#include "core/TessaraDoc.h"\n#include "JobTreeRows.h"\n',
    "src/browse/ui/JobTreeModel.h": (
        '#include <QAbstractItemModel>\n#include "browse/JobTree.h"\n#include "core/ui/ProgressDialog.h"\n'),
    "src/tester/Upload.h": '#include "core/TessaraDoc.h"\n#include "../database/Table.h"\n',
    "src/app/TessaraApp.h": (
        '#include "browse/JobTree.h"\n#include "tester/Upload.h"\n#include "database/ProgramGlobals.h"\n'),
    "src/core/TessaraDoc.cpp": '#include "database/ProgramGlobals.h"\nint Folder() { return theGlobals; }\n',
    "src/app/ui/MainFrame.cpp": (
        '#include <QMainWindow>\n#include "app/TessaraApp.h"\n#include "browse/ui/JobTreeModel.h"\n'),
}

# (file added to the clean tree, the include on its line 2, words the complaint must hold)
BROKEN = [
    ("src/tester/Receive.cpp", '#include "browse/JobTree.h"', "tester must not include browse: they are peers"),
    ("src/tester/Parse.cpp", '#include "../browse/JobTree.h"', "tester must not include browse: they are peers"),
    ("src/backup/Backup.cpp", '#include "reports/Report.h"', "backup must not include reports: they are peers"),
    ("src/tester/ui/Dialog.cpp", '#include "browse/ui/JobTreeModel.h"', "tester must not include browse: they are peers"),
    ("src/browse/Menu.cpp", '#include "app/TessaraApp.h"', "browse must not include app, which is above it"),
    ("src/core/Doc.cpp", '#include "tester/Upload.h"', "core must not include tester, which is above it"),
    ("src/database/Rows.cpp", '#include "core/TessaraDoc.h"', "database must not include core, which is above it"),
    ("src/seams/IPane.h", '#include "database/Table.h"', "seams must not include database, which is above it"),
    ("src/platform/Zip.cpp", '#include "seams/IUserInterface.h"', "platform must not include seams, which is above it"),
    ("src/platform/Ini.cpp", '#include "platform/xbase/DbfFile.h"', "platform must not include platform/xbase, which is above it"),
    ("src/core/ui/Tree.cpp", '#include "browse/ui/JobTreeModel.h"', "core must not include browse, which is above it"),
    ("src/browse/Rows.cpp", '#include "browse/ui/JobTreeModel.h"', "plain code in browse must not include browse/ui"),
    ("src/core/Settings.cpp", "#include <QSettings>", "Qt headers belong in a ui/ folder"),
    ("src/platform/Text.cpp", "#include <QtCore/QString>", "Qt headers belong in a ui/ folder"),
    ("src/reports/Print.cpp", '#include "database/ProgramGlobals.h"', "features are handed the program's services"),
    ("src/tester/ui/Port.cpp", "    theGlobals.m_ErrorList.Report(16, text);", "names theGlobals"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(root):
    return subprocess.run([sys.executable, CHECK_LAYERS, os.path.join(root, "src")],
                          capture_output=True, text=True, timeout=60)


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            result = run_check(root)
            self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_each_broken_rule_is_named_with_file_and_line(self):
        for path, include, words in BROKEN:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN_TREE, path: f"// The file under test.\n{include}\n"})
                result = run_check(root)
                self.assertEqual(result.returncode, 1, result.stderr)
                complaints = result.stderr.splitlines()
                self.assertEqual(len(complaints), 1, result.stderr)
                self.assertTrue(complaints[0].startswith(f"{path}:2: "), complaints[0])
                self.assertIn(words, complaints[0])

    def test_folder_missing_from_the_table_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**CLEAN_TREE, "src/export/Csv.cpp": '#include "core/TessaraDoc.h"\n',
                              "src/core/Export.cpp": '#include "export/Csv.h"\n'})
            result = run_check(root)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertEqual(result.stderr.splitlines(), [
                "src/core/Export.cpp:1: includes \"export/Csv.h\": src/export is in no floor of the table in scripts/check-layers",
                "src/export/Csv.cpp: its folder is in no floor of the table in scripts/check-layers",
            ])


if __name__ == "__main__":
    CHECK_LAYERS = sys.argv.pop(1)
    unittest.main()
