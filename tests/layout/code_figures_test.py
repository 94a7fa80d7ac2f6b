#!/usr/bin/python3
# The figures of scripts/code-figures, counted on a small made-up tree whose every figure is
# known, and its function-length check passing and failing.
#   code_figures_test.py PATH_TO_CODE_FIGURES
import os
import subprocess
import sys
import tempfile
import unittest

CODE_FIGURES = None


def long_function(name, lines):
    """A function `lines` long, its signature to its closing brace."""
    return f"int {name}()\n{{\n" + "    ++n;\n" * (lines - 3) + "}\n"


TREE = {
    # Three public methods count; the constructors, destructor, deleted ones, operators and the
    # private method do not, nor do a nested class's methods.
    "src/core/TessaraDoc.h": (
        "class CTessaraDoc {\npublic:\n    CTessaraDoc();\n    ~CTessaraDoc();\n"
        "    CTessaraDoc(const CTessaraDoc&) = delete;\n    CTessaraDoc& operator=(const CTessaraDoc&) = delete;\n"
        "    bool OpenTables();\n    int Count() const { return 0; }\n    void Save(int);\n"
        "    class CCommand {\n    public:\n        bool Done();\n    };\n"
        "private:\n    void Flush();\n};\n"),
    "src/tester/IUploadDocument.h": (
        "class IUploadDocument {\npublic:\n    virtual ~IUploadDocument() = default;\n"
        "    virtual bool SaveTest() = 0;\n    virtual bool SaveJob() const = 0;\n    virtual int Keys() { return 0; }\n};\n"),
    # Interfaces: classes and structs named I and a capital, each counting the pure virtuals it
    # declares, one over two lines among them, but not those it inherits; a class named
    # otherwise is none, however abstract. Five are shown, largest first.
    "src/seams/IViews.h": (
        "class IViews {\npublic:\n    virtual ~IViews() = default;\n    virtual void Changed() = 0;\n"
        "    virtual void Renamed(const std::string& name,\n                         int key) = 0;\n"
        "    virtual void Closed() = 0;\n    void Helper();\n};\n"
        "class IAll : public IViews, public IUploadDocument {};\n"
        "namespace korv {\nclass IInner {\npublic:\n    virtual int One() const = 0;\n};\n}  // namespace korv\n"),
    "src/seams/IMarker.h": "class IMarker {};\nstruct IListener {\n    virtual void Heard() = 0;\n};\n",
    "src/reports/Report.h": (
        "class Index {\npublic:\n" + "".join(f"    virtual int {n}() = 0;\n" for n in "ABCD") + "};\n"
        "class CReport {\npublic:\n" + "".join(f"    virtual void Draw{n}() = 0;\n" for n in "ABCD") + "};\n"),
    "src/reports/Long.cpp": long_function("Drawn", 81) + long_function("Fits", 80),
    "src/core/TessaraDocOpen.cpp": long_function("Opened", 90),
    "src/platform/xbase/DataFile.cpp": "class CDataFile;\n",
    "src/database/Table.cpp": "xbase::CDataFile* data;\n",
    "src/browse/Rows.cpp": "// reads CDataFile rows\nint x;\nconst xbase::CDataFile& d = table.Data();\n",
    # A list in the table-set description is its place; one elsewhere is counted, the
    # spellings of the code mixed; five names together, or names far apart, are no list.
    "src/database/TableSchema.cpp": "Master Tests SubTests Wiremap Results Graph Customer Cable CblLimit CbleGrph\n",
    "src/core/Flush.cpp": ("m_Results.Flush();\nm_SubTests.Flush();\n\nm_Wiremap.Flush();\n"
                           "\"graph\", \"cbllimit\", \"cblegrph\",\nUTests t;\n"),
    "src/core/Few.cpp": "Master Tests SubTests Wiremap Results\n",
    "src/core/Apart.cpp": "Master Tests SubTests\n\n\n\nWiremap Results Graph\n",
}

EXPECTED = """CTessaraDoc public methods: 3
IUploadDocument pure virtuals: 2
interfaces in src/: 6; the largest, by the pure virtuals each declares:
     3  src/seams/IViews.h:1  IViews
     2  src/tester/IUploadDocument.h:1  IUploadDocument
     1  src/seams/IMarker.h:2  IListener
     1  src/seams/IViews.h:12  korv::IInner
     0  src/seams/IMarker.h:1  IMarker
functions in src/ over 80 lines: 2
    90  src/core/TessaraDocOpen.cpp:1  Opened
    81  src/reports/Long.cpp:1  Drawn
lines naming CDataFile outside the engine and the table layer: 2
  src/browse/Rows.cpp:1: // reads CDataFile rows
  src/browse/Rows.cpp:3: const xbase::CDataFile& d = table.Data();
lists of the tables outside the table-set description and the row writers: 1
  src/core/Flush.cpp:1-6: Results SubTests Wiremap Graph CableLimit CableGraph Tests
"""


def run(root, *args):
    return subprocess.run([sys.executable, CODE_FIGURES, *args, root], capture_output=True, text=True, timeout=60)


class CodeFiguresTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w", encoding="utf-8") as out:
                out.write(text)

    def tearDown(self):
        self.folder.cleanup()

    def test_each_figure_is_counted_as_documented(self):
        result = run(self.root)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout, EXPECTED)

    def test_without_a_root_the_checkout_run_from_is_measured(self):
        # The script lives in another checkout; run from deep inside the made-up one, it must
        # count that one's figures, not its own.
        subprocess.run(["git", "init", "-q", self.root], check=True)
        result = subprocess.run([sys.executable, CODE_FIGURES], cwd=os.path.join(self.root, "src", "core"),
                                capture_output=True, text=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout, f"checkout: {os.path.realpath(self.root)}\n" + EXPECTED)

    def test_the_function_check_fails_on_each_long_function_not_excepted(self):
        cases = [([], 1, ["src/core/TessaraDocOpen.cpp:1: Opened is 90 lines long",
                          "src/reports/Long.cpp:1: Drawn is 81 lines long"]),
                 (["--except", "src/core/TessaraDocOpen.cpp:Opened"], 1, ["src/reports/Long.cpp:1: Drawn is 81 lines long"]),
                 (["--except", "src/core/TessaraDocOpen.cpp:Opened", "--except", "src/reports/Long.cpp:Drawn"], 0, [])]
        for excepted, code, complaints in cases:
            with self.subTest(excepted=excepted):
                result = run(self.root, "--check-functions", *excepted)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertEqual([line.split(": cut")[0] for line in result.stderr.splitlines()], complaints)


if __name__ == "__main__":
    CODE_FIGURES = os.path.abspath(sys.argv.pop(1))
    unittest.main()
