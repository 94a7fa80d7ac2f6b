#!/usr/bin/python3
# The Qt rule of cmake/Korv.cmake, run on tiny projects configured in a temporary folder. Qt
# is faked by imported targets of the same names, so no Qt is needed and nothing is compiled.
#   forbid_qt_test.py KORV_CMAKE CMAKE_COMMAND GENERATOR C_COMPILER
import os
import subprocess
import sys
import tempfile
import unittest

KORV_CMAKE = CMAKE = GENERATOR = C_COMPILER = None

PREAMBLE = """cmake_minimum_required(VERSION 3.25)
project(tiny LANGUAGES C)
include({korv_cmake})
add_library(Qt6::Core INTERFACE IMPORTED)
add_library(Qt6::Widgets INTERFACE IMPORTED)
set_property(TARGET Qt6::Widgets PROPERTY INTERFACE_LINK_LIBRARIES Qt6::Core)
function(stub)
    foreach(name IN LISTS ARGN)
        add_library(${{name}} STATIC ${{CMAKE_SOURCE_DIR}}/stub.c)
    endforeach()
endfunction()
"""

# (case, files of the project besides its preamble, the chain the error must name)
BROKEN = [
    ("direct link added after the call", {"CMakeLists.txt": """
stub(korv_database)
korv_forbid_qt(korv_database)
target_link_libraries(korv_database PRIVATE Qt6::Widgets)
"""}, "korv_database -> Qt6::Widgets"),
    ("link through an intermediate target", {"CMakeLists.txt": """
stub(korv_database korv_foo)
korv_forbid_qt(korv_database)
target_link_libraries(korv_database PUBLIC korv_foo)
target_link_libraries(korv_foo PRIVATE Qt6::Widgets)
"""}, "korv_database -> korv_foo -> Qt6::Widgets"),
    ("a ui library behind a LINK_ONLY usage requirement", {"CMakeLists.txt": """
stub(korv_core korv_core_ui)
add_library(korv_helpers INTERFACE)
set_property(TARGET korv_helpers PROPERTY INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:korv_core_ui>")
korv_forbid_qt(korv_core)
target_link_libraries(korv_core PRIVATE korv_helpers)
"""}, "korv_core -> korv_helpers -> korv_core_ui"),
    ("Qt inside a generator expression of an imported target", {"CMakeLists.txt": """
add_library(Vendor::widgets INTERFACE IMPORTED)
set_property(TARGET Vendor::widgets PROPERTY INTERFACE_LINK_LIBRARIES "$<$<CONFIG:Debug>:Qt6::Widgets>")
stub(korv_platform)
korv_forbid_qt(korv_platform)
target_link_libraries(korv_platform PUBLIC Vendor::widgets)
"""}, "korv_platform -> Vendor::widgets -> Qt6::Widgets"),
    ("link added by a later folder", {"CMakeLists.txt": """
stub(korv_tester)
korv_forbid_qt(korv_tester)
add_subdirectory(shell)
""", "shell/CMakeLists.txt": """
stub(korv_app_ui)
target_link_libraries(korv_tester PRIVATE korv_app_ui)
"""}, "korv_tester -> korv_app_ui"),
]

# Every floor linking down, a ui library and a program linking the core: all allowed.
CLEAN = {"CMakeLists.txt": """
stub(korv_platform korv_database korv_core korv_core_ui korv_browse)
add_library(korv_seams INTERFACE)
add_library(Vendor::zip INTERFACE IMPORTED)
foreach(core IN ITEMS korv_platform korv_seams korv_database korv_core korv_browse)
    korv_forbid_qt(${core})
endforeach()
target_link_libraries(korv_database PUBLIC korv_platform korv_seams Vendor::zip)
target_link_libraries(korv_core PRIVATE korv_database "$<$<CONFIG:Debug>:korv_platform>")
target_link_libraries(korv_browse PUBLIC korv_core)
target_link_libraries(korv_core_ui PUBLIC korv_browse Qt6::Widgets)
add_executable(korv stub.c)
target_link_libraries(korv PRIVATE korv_core_ui)
"""}


def configure(folder, files):
    source = os.path.join(folder, "source")
    for path, text in {"stub.c": "int korv_stub;\n", **files}.items():
        full = os.path.join(source, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write((PREAMBLE.format(korv_cmake=KORV_CMAKE) if path == "CMakeLists.txt" else "") + text)
    return subprocess.run([CMAKE, "-S", source, "-B", os.path.join(folder, "build"), "-G", GENERATOR,
                           f"-DCMAKE_C_COMPILER={C_COMPILER}"],
                          capture_output=True, text=True, timeout=120)


class ForbidQtTest(unittest.TestCase):
    def test_each_way_of_reaching_qt_fails_naming_the_chain(self):
        for case, files, chain in BROKEN:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                result = configure(folder, files)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                core = chain.split(" -> ")[0]
                self.assertIn(f"{core} is core code and must not link Qt: {chain}\n", result.stderr)

    def test_misspelt_target_fails_rather_than_passing_unchecked(self):
        with tempfile.TemporaryDirectory() as folder:
            result = configure(folder, {"CMakeLists.txt": "stub(korv_core)\nkorv_forbid_qt(korv_cor)\n"})
            self.assertNotEqual(result.returncode, 0, result.stdout)
            self.assertIn("korv_forbid_qt(korv_cor): there is no such target", result.stderr)

    def test_clean_graph_configures(self):
        with tempfile.TemporaryDirectory() as folder:
            result = configure(folder, CLEAN)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertNotIn("must not link Qt", result.stderr)


if __name__ == "__main__":
    KORV_CMAKE, CMAKE, GENERATOR, C_COMPILER = sys.argv[1:5]
    del sys.argv[1:5]
    unittest.main()
