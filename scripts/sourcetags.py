# The definitions in C++ sources, as universal-ctags parses them: where each function starts and
# ends, and which names a file keeps to itself (declared in an anonymous namespace). Shared by
# scripts/code-figures and scripts/check-layers, so that both read the code the same way.
import json
import os
import re
import shutil
import subprocess

CTAGS = "ctags"
# Prototypes and enumerators on top of ctags' defaults; headers are read as C++.
CTAGS_ARGS = [
    "--output-format=json", "--fields=+neKsSaZ", "--fields-c++=+{properties}", "--kinds-c++=+pe",
    "--languages=C++", "--langmap=C++:+.h", "--sort=no", "-f", "-", "-L", "-",
]
ANONYMOUS = re.compile(r"__anon[0-9a-f]+$")
# A name in capitals is a macro's use that ctags reads as a declaration (TEST_F(Fixture, Name)).
MACRO_USE = re.compile(r"^[A-Z][A-Z0-9_]*$")
# Kinds that declare a name in the namespace around them.
NAMESPACE_KINDS = {"function", "prototype", "variable", "class", "struct", "union", "enum", "typedef"}


class TagsError(Exception):
    pass


def read_tags(paths, root):
    """Every tag ctags finds in the files at `paths` (relative to `root`), paths as given."""
    if shutil.which(CTAGS) is None:
        raise TagsError("universal-ctags is not installed (scripts/setup installs it)")
    result = subprocess.run([CTAGS, *CTAGS_ARGS], cwd=root, input="\n".join(paths) + "\n",
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise TagsError(f"ctags failed: {result.stderr.strip()}")
    return [tag for tag in map(json.loads, result.stdout.splitlines()) if tag.get("_type") == "tag"]


def sources_under(root, folders, suffixes=(".h", ".cpp")):
    """The C++ files under each folder of `root`, relative to it and sorted."""
    found = []
    for folder in folders:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            found += [os.path.relpath(os.path.join(directory, f), root) for f in sorted(files) if f.endswith(suffixes)]
    return found


def function_lengths(tags):
    """(lines, path, first line, qualified name) of each function defined, longest first."""
    lengths = []
    for tag in tags:
        if tag["kind"] == "function" and "end" in tag:
            scope = tag.get("scope", "")
            shown = "::".join(part for part in scope.split("::") if not ANONYMOUS.match(part))
            name = f"{shown}::{tag['name']}" if shown else tag["name"]
            lengths.append((tag["end"] - tag["line"] + 1, tag["path"], tag["line"], name))
    return sorted(lengths, key=lambda entry: (-entry[0], entry[1], entry[2]))


def _in_anonymous_namespace(tag):
    return tag.get("scopeKind") == "namespace" and ANONYMOUS.search(tag.get("scope", "")) is not None


def file_local_names(tags):
    """{path: {name: first line}} of the names each file declares in an anonymous namespace:
    functions, variables, types and aliases, and the enumerators of an unscoped enum there."""
    unscoped = {(tag["path"], f"{tag['scope']}::{tag['name']}") for tag in tags
                if tag["kind"] == "enum" and _in_anonymous_namespace(tag)
                and "scopedenum" not in (tag.get("properties") or "")}
    names = {}
    for tag in tags:
        name = tag["name"]
        if ANONYMOUS.match(name) or MACRO_USE.match(name):
            continue
        local = (tag["kind"] in NAMESPACE_KINDS and _in_anonymous_namespace(tag)) or (
            tag["kind"] == "enumerator" and (tag["path"], tag.get("scope", "")) in unscoped)
        if local:
            lines = names.setdefault(tag["path"], {})
            lines[name] = min(lines.get(name, tag["line"]), tag["line"])
    return names
