#!/usr/bin/python3
# The include scan, run on a small made-up tree: clean as written, and each case adds one file
# that breaks one rule, which the scan must name with its file and line.
#   check_layers_test.py PATH_TO_CHECK_LAYERS
import json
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


# Sources for the name check: two targets, each a unity batch, as the build makes them.
NAMED_SOURCES = {
    "src/reports/Summary.cpp": (
        "namespace {\nstd::string Length(int metres) { return {}; }\nstruct Row { int name; };\n"
        "void PrintTo(const Row&, std::ostream*) {}\n}  // namespace\nint Summary() { return 0; }\n"),
    "src/reports/Formatters.cpp": (
        "namespace {\nconstexpr int kPairs = 4;\nstruct Cell { int name; };\n"
        "void PrintTo(const Cell&, std::ostream*) {}\n}  // namespace\n"),
    "src/tester/Parse.cpp": "namespace quorvex {\nnamespace {\nint Tenths(int v) { return v; }\n}\n}\n",
    "tests/reports/SummaryTest.cpp": "namespace {\nusing Pages = int;\n}\n",
}
NAMED_TARGETS = {"korv_reports": ["src/reports/Summary.cpp", "src/reports/Formatters.cpp"],
                 "korv_tester": ["src/tester/Parse.cpp"], "reports_tests": ["tests/reports/SummaryTest.cpp"]}

# (what is added: file, its text, the target that compiles it; how the complaint begins, and
# the target it names)
REPEATS = [
    ("a function in a second file of the target", "src/reports/Paging.cpp",
     "namespace {\nint Length(const char* text, int width) { return width; }\n}\n", "korv_reports",
     "src/reports/Paging.cpp:2: Length is in an anonymous namespace here and in src/reports/Summary.cpp:2",
     "korv_reports"),
    ("an alias of the same type", "src/reports/Brief.cpp", "namespace {\nusing Length = int;\n}\n", "korv_reports",
     "src/reports/Brief.cpp:2: Length is in an anonymous namespace here and in src/reports/Summary.cpp:2",
     "korv_reports"),
    ("a constant", "src/reports/Detailed.cpp", "namespace {\nconstexpr int kPairs = 4;\n}\n", "korv_reports",
     "src/reports/Detailed.cpp:2: kPairs is in an anonymous namespace here and in src/reports/Formatters.cpp:2",
     "korv_reports"),
    ("inside a named namespace", "src/tester/Image.cpp",
     "namespace quorvex {\nnamespace {\nstd::string Tenths(long value) { return {}; }\n}\n}\n", "korv_tester",
     "src/tester/Image.cpp:3: Tenths is in an anonymous namespace here and in src/tester/Parse.cpp:3",
     "korv_tester"),
    ("a test target", "tests/reports/PagingTest.cpp", "namespace {\nint Pages() { return 1; }\n}\n",
     "reports_tests", "tests/reports/PagingTest.cpp:2: Pages is in an anonymous namespace here and in "
     "tests/reports/SummaryTest.cpp:2", "reports_tests"),
]


def write_build(root, sources):
    """A configured build tree's compile_commands.json: one unity batch per target."""
    entries = []
    for target, files in sources.items():
        unity = os.path.join(root, "build", target, "CMakeFiles", f"{target}.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(unity), exist_ok=True)
        with open(unity, "w", encoding="utf-8") as out:
            out.write("/* generated by CMake */\n\n" + "".join(f'#include "{os.path.join(root, f)}"\n\n' for f in files))
        entries.append({"directory": os.path.join(root, "build"), "file": unity,
                        "command": f"c++ -o {target}/CMakeFiles/{target}.dir/Unity/unity_0_cxx.cxx.o -c {unity}"})
    with open(os.path.join(root, "build", "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump(entries, out)


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(root, build=False):
    return subprocess.run([sys.executable, CHECK_LAYERS, os.path.join(root, "src")]
                          + (["--build", os.path.join(root, "build")] if build else []),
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



class AnonymousNamesTest(unittest.TestCase):
    def test_names_that_differ_or_lie_in_other_targets_pass(self):
        # Members, GoogleTest's printers and a name repeated in another target are no repeats.
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**CLEAN_TREE, **NAMED_SOURCES})
            write_build(root, NAMED_TARGETS)
            result = run_check(root, build=True)
            self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_a_repeat_within_a_target_is_named_with_both_places(self):
        for what, path, text, target, start, named in REPEATS:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN_TREE, **NAMED_SOURCES, path: text})
                write_build(root, {**NAMED_TARGETS, target: NAMED_TARGETS[target] + [path]})
                result = run_check(root, build=True)
                self.assertEqual(result.returncode, 1, result.stderr)
                complaints = result.stderr.splitlines()
                self.assertEqual(len(complaints), 1, result.stderr)
                self.assertTrue(complaints[0].startswith(start), complaints[0])
                self.assertIn(f"in one target ({named})", complaints[0])

    def test_a_tree_not_configured_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            result = run_check(root, build=True)
            self.assertEqual(result.returncode, 2)
            self.assertIn("holds no compile_commands.json", result.stderr)


if __name__ == "__main__":
    CHECK_LAYERS = sys.argv.pop(1)
    unittest.main()
