#!/usr/bin/env python3
"""Checks the words of the translations with tools that know the languages.

  translation_words.py spelling LANG_DIR   Debian's hunspell dictionaries accept every word of
                                           the French, German, Italian and Spanish texts and
                                           help pages, but those of each folder's terms.txt.
  translation_words.py japanese LANG_DIR   every Japanese text converts to cp932 and back
                                           unchanged (iconv), and every text the folder
                                           translates holds kana or kanji.
"""
import html
import pathlib
import re
import subprocess
import sys

DICTIONARIES = {"drvnfra": "fr_FR", "drvndeu": "de_DE", "drvnita": "it_IT", "drvnesp": "es_ES"}


def reviewed(folder):
    """The keys ("string\t5", "menu\t32792", "dialog\t100\t1") of the folder's reviewed list."""
    path = folder / "untranslated.txt"
    if not path.exists():
        return set()
    return {line.rsplit("\t#", 1)[0] for line in path.read_text(encoding="utf-8").splitlines()
            if line and not line.startswith("#")}


def texts(folder):
    """(where, text) of every text line of a folder: strings, menu items and popups, dialogs,
    but the menu items its reviewed list leaves in English."""
    left = reviewed(folder)
    out = []
    for kind in ("strings", "menus", "dialogs"):
        path = folder / (kind + ".txt")
        if not path.exists():
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            where = f"{path.name}:{number}"
            if kind == "strings" and len(fields) >= 2 and fields[0].isdigit():
                out.append((where, "\t".join(fields[1:])))
            elif fields[0] == "popup" and len(fields) == 2:
                out.append((where, fields[1]))
            elif fields[0] == "item" and len(fields) == 3:
                if "menu\t" + fields[1] not in left:
                    out.append((where, fields[2]))
            elif fields[0] == "dialog" and len(fields) == 4:
                out.append((where, fields[3]))
    return out


def help_texts(folder):
    out = []
    for page in sorted((folder / "help").glob("*.html")):
        # What stands in <code> is a file name, a path or a setting: the same in every language.
        body = re.sub(r"<code>.*?</code>", " ", page.read_text(encoding="utf-8"), flags=re.S)
        body = re.sub(r"<[^>]*>", " ", body)
        out.append((f"help/{page.name}", html.unescape(body)))
    return out


def plain(text):
    """The words a reader sees: no mnemonic marks, inserts, escapes or file patterns."""
    text = text.replace("&&", "\0").replace("&", "").replace("\0", "&")
    text = re.sub(r"\\[nt\\]", " ", text)
    text = re.sub(r"%\d", " ", text)
    text = re.sub(r"\S*[*.]\S*\.\S*|\*\.\w+|\b[\w-]+\.[a-zA-Z]{2,4}\b", " ", text)  # *.csv, file names
    return text


def spelling(lang_dir):
    faults = []
    for folder_name, dictionary in DICTIONARIES.items():
        folder = lang_dir / folder_name
        terms_file = folder / "terms.txt"
        terms = set()
        if terms_file.exists():
            terms = {w.strip() for w in terms_file.read_text(encoding="utf-8").splitlines()
                     if w.strip() and not w.startswith("#")}
        found = texts(folder) + help_texts(folder)
        words = "\n".join(plain(text) for _, text in found)
        run = subprocess.run(["hunspell", "-d", dictionary, "-i", "utf-8", "-l"], input=words.encode("utf-8"),
                             capture_output=True, check=False)
        if run.returncode != 0:
            faults.append(f"{folder_name}: hunspell -d {dictionary} failed: {run.stderr.decode()}")
            continue
        # A term closing a sentence comes back with its full stop.
        unknown = sorted({w for w in run.stdout.decode("utf-8").split()
                          if w not in terms and w.rstrip(".") not in terms and re.search(r"[^\W\d_]", w)})
        if unknown:
            faults.append(f"{folder_name}: {len(unknown)} words hunspell ({dictionary}) does not know: "
                          + " ".join(unknown))
    return faults


KANA_OR_KANJI = re.compile(r"[\u3040-\u30ff\u4e00-\u9fff\u3400-\u4dbf\uff66-\uff9f]")


def japanese(lang_dir):
    faults = []
    folder = lang_dir / "drvnjap"
    found = texts(folder) + help_texts(folder)
    for where, text in found:
        there = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=text.encode("utf-8"),
                               capture_output=True, check=False)
        back = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8"], input=there.stdout,
                              capture_output=True, check=False)
        if there.returncode != 0 or back.returncode != 0 or back.stdout.decode("utf-8") != text:
            faults.append(f"{where}: does not convert to cp932 and back: {text}")
    # A text that holds no kana and no kanji is English left behind; help pages are whole.
    for where, text in texts(folder):
        if re.search(r"[A-Za-z]{2}", plain(text)) and not KANA_OR_KANJI.search(text):
            faults.append(f"{where}: no kana or kanji: {text}")
    for where, text in help_texts(folder):
        if not KANA_OR_KANJI.search(text):
            faults.append(f"{where}: no kana or kanji")
    return faults


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("spelling", "japanese"):
        print(__doc__, file=sys.stderr)
        return 2
    lang_dir = pathlib.Path(sys.argv[2])
    faults = spelling(lang_dir) if sys.argv[1] == "spelling" else japanese(lang_dir)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
