#!/usr/bin/python3
"""Writes the committed seed inputs of the fuzz targets into corpus/<target>/, from the
hand-written fixtures of the tests (simulator replies, language sources), from archives made
by Info-ZIP zip and Python's zipfile (hostile ones included) and from tables written by
python3-dbf, and (given the path of korvdb in a build folder as its argument) the tables and
index files of databases korvdb made and the build's English language file.
Run from anywhere; it replaces the files it writes and leaves others alone.
fuzz_quorvex_image has its own writer, quorvex_image_seeds."""
import io
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SIM = ROOT / "tests/fixtures/sim"
MARK = b"\x1e"  # PlayedInput.h: separates a played tester's answers
IDENTITY = b"DRAVONE QX2426 SIM-7 (1.200 A) [S-1001]\r"


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def reply(scenario, command):
    return (SIM / scenario / "replies" / command).read_bytes()


def played(*answers):
    for a in answers:
        assert MARK not in a, "an answer holds the answer mark"
    return MARK.join(answers)


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = (crc << 1 ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def block(number, data, big=True):
    size = 1024 if big else 128
    data = data.ljust(size, b"\x1a")
    frame = bytes([2 if big else 1, number & 0xFF, 0xFF - (number & 0xFF)]) + data + struct.pack(">H", crc16(data))
    if MARK in frame:  # keep the seed's framing whole: vary the padding until the CRC allows it
        return block(number, data[:-1] + b"\x00", big)
    return frame


EOT = b"\x04"


def image_seeds():
    text = bytes(range(32, 127)) * 11
    one = [block(1, text[:1024]), EOT, b""]
    write("fuzz_xmodem", "one-big-block", played(b"1000", *one))
    write("fuzz_xmodem", "small-blocks-unannounced",
          played(b"", block(1, text[:128], False), block(2, text[128:256], False), EOT, b""))
    damaged = bytearray(block(1, text[:1024]))
    damaged[500] ^= 0xFF
    write("fuzz_xmodem", "damaged-then-resent", played(b"1024", bytes(damaged), block(1, text[:1024]), EOT, b""))
    write("fuzz_xmodem", "repeated-block", played(b"2048", block(1, text[:1024]), block(1, text[:1024]),
                                                    block(2, text[1024:]), EOT, b""))
    write("fuzz_xmodem", "cut-block", played(b"1024", block(1, text)[:600], block(1, text), EOT))
    write("fuzz_xmodem", "cancelled", played(b"1024", b"\x18\x18"))
    write("fuzz_xmodem", "noise-then-block", played(b"1024", b"SYM\r\n" + block(1, text), EOT, b""))
    write("fuzz_xmodem", "more-than-announced", played(b"100", block(1, text), block(2, text), EOT, b""))

    # The whole receive: an identity reply before every command, the two lengths, three images.
    def command(answer):
        return [IDENTITY, answer]
    answers = command(b"1024\r\n") + command(b"240\r\n") + command(b"") + one
    answers += command(b"") + [block(1, text[:128], False), block(2, text[128:256], False), EOT, b""]
    answers += command(b"") + [block(1, text[:512]), EOT, b""]
    write("fuzz_receive_images", "three-images", played(*answers))
    write("fuzz_receive_images", "bad-length", played(*command(b"-5\r\n")))
    write("fuzz_receive_images", "stranger", played(b"ACME TESTER\r", b"1024\r\n"))
    cut = command(b"1024\r\n") + command(b"240\r\n") + command(b"") + [block(1, text)[:300]]
    write("fuzz_receive_images", "cut-test-image", played(*cut))


def quorvex_seeds():
    for scenario in ("quorvex-upload", "quorvex-text", "quorvex-refusing"):
        for path in sorted((SIM / scenario / "replies").iterdir()):
            if path.name.startswith("FTX"):
                write("fuzz_quorvex_reply", scenario + "-" + path.name.replace(",", "-"), path.read_bytes())
                write("fuzz_serial_reply", scenario + "-" + path.name.replace(",", "-"),
                      b"\x00" + path.read_bytes().replace(b"\r", b"\r\n"))
        answers = [reply(scenario, "MAV"), reply(scenario, "JOB,ALL"), reply(scenario, "JFL,SITE,ALL")]
        for mode in range(3):
            write("fuzz_quorvex_lists", f"{scenario}-mode{mode}", bytes([mode]) + played(*answers))
    write("fuzz_quorvex_lists", "two-jobs-one-short",
          b"\x00" + played(b"5,0,0 MAV", b"A,2,0,0,0\rB,3,1,0,0\r",
                           b"T1,CAT5E,03/14/2024,09:15,P,A\rT2,,03/14/2024,09:20,F,A\r",
                           b"U1,CAT6,01/02/2023,10:00,P,A\rU2,CAT6,01/02/2023,10:01,P,D\r"))
    write("fuzz_quorvex_lists", "error-then-list",
          b"\x01" + played(b"2,0,0 MAV", b"SITE,2,0,0,0\r", b"ERROR\r", b"ERROR\r",
                           b"T1,CAT5E,03/14/2024,09:15,P,A\rT2,,03/14/2024,09:20,F,A\r"))
    write("fuzz_serial_reply", "nul-and-lines", b"\x39line one\r\nline\x00two\r\nrest without end")
    write("fuzz_serial_reply", "long-line", b"\x05" + b"x" * 9000 + b"\n" + b"y" * 100)
    for n, line in enumerate([IDENTITY, b"DRAVONE QX2731 (2.010 B) [12345]\r", b"DRAVONE TVK-PRO 3.1\r",
                              b"DRAVONE\r", b"ACME 1000\r", b"DRAVONE QX2479 SIM (1.100"]):
        write("fuzz_identification", f"identity-{n}", line)


def settings_seeds():
    write("fuzz_ini_profile", "korv-ini",
          b"[SerialPort]\nPort=COM1:\nBaud=9600\nCOM1=/dev/pts/7\n\n[Operators]\nO0=Ann Smith\nO1=Bob = Jones\n"
          b"[Backup Options]\nFolder=/home/a/backups\r\n; a comment\nNoEquals\n[Broken\n=value without key\n")
    write("fuzz_ini_profile", "bom-and-crlf", b"\xef\xbb\xbf[A]\r\nx=1\r\n[a]\r\nX=2\r\n")
    for name in ("menus.txt", "dialogs.txt", "strings.txt", "accelerators.txt", "toolbars.txt"):
        lines = (ROOT / "lang/drvnenu" / name).read_bytes().splitlines(keepends=True)
        write("fuzz_language_file", name, b"".join(lines[:80]))


def table_seeds():
    import dbf
    with tempfile.TemporaryDirectory() as tmp:
        table = dbf.Table(os.path.join(tmp, "jobs.dbf"), "NAME C(20); COUNT N(5,0); NOTES M; WHEN D",
                          dbf_type="db3")
        table.open(dbf.READ_WRITE)
        table.append(("SITE", 3, "first floor", dbf.Date(2024, 3, 14)))
        table.append(("LAB", 0, "", None))
        table.close()
        write("xbase_header_fuzzer", "python-dbf-table", pathlib.Path(tmp, "jobs.dbf").read_bytes())
        if len(sys.argv) > 1:
            subprocess.run([sys.argv[1], "create", os.path.join(tmp, "db")], check=True, stdout=subprocess.DEVNULL)
            for path in sorted(pathlib.Path(tmp, "db").iterdir()):
                if path.suffix.lower() == ".ntx":
                    write("xbase_header_fuzzer", "korvdb-" + path.name.lower().replace(".", "-"), path.read_bytes())
                    break


def archive_seeds():
    def archive(entries, mutate=None):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            for entry in entries:
                if isinstance(entry, zipfile.ZipInfo):
                    z.writestr(entry, b"link target" if entry.external_attr >> 16 & 0o170000 == 0o120000 else b"")
                else:
                    z.writestr(entry[0], entry[1])
        data = bytearray(out.getvalue())
        if mutate:
            mutate(data)
        return bytes(data)

    tables = [("MASTER.DBF", b"the master table from the backup"), ("Master.dbt", b"memo"), ("JOBS.NTX", b"index")]
    write("fuzz_restore", "python-upper-case-names", archive(tables))
    write("fuzz_restore", "python-dot-dot", archive([("../escaped.dbf", b"x"), ("Jobs.ntx", b"y")]))
    write("fuzz_restore", "python-absolute", archive([("/tmp/korv-escaped.dbf", b"x")]))
    write("fuzz_restore", "python-folder-part", archive([("sub/Master.dbf", b"x")]))
    link = zipfile.ZipInfo("Master.dbf")
    link.external_attr = (0o120777 << 16)
    link.create_system = 3
    write("fuzz_restore", "python-link", archive([link]))
    write("fuzz_restore", "python-twice-in-case", archive([("Master.dbf", b"a"), ("MASTER.DBF", b"b")]))
    folder = zipfile.ZipInfo("Data/")
    write("fuzz_restore", "python-folder-entry", archive([folder, ("Master.dbf", b"x")]))
    write("fuzz_restore", "python-staging-name", archive([(".korv-restore", b"x")]))

    def huge(data):
        # Declare 4 GiB - 1 bytes in the central directory and the local header.
        central = data.find(b"PK\x01\x02")
        struct.pack_into("<I", data, central + 24, 0xFFFFFFFF)
        struct.pack_into("<I", data, 22, 0xFFFFFFFF)
    write("fuzz_restore", "python-huge-declared", archive([("Master.dbf", b"x" * 100)], huge))

    def encrypted(data):
        central = data.find(b"PK\x01\x02")
        data[6] |= 1
        data[central + 8] |= 1
    write("fuzz_restore", "python-encrypted-flag", archive([("Master.dbf", b"x")], encrypted))

    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp, "src")
        src.mkdir()
        (src / "Master.dbf").write_bytes(b"the master table")
        (src / "Jobs.ntx").write_bytes(b"its index")
        os.symlink("Master.dbf", src / "Link.dbf")
        subprocess.run(["zip", "-q", "-X", "../info-zip.zip", "Master.dbf", "Jobs.ntx"], cwd=src, check=True)
        subprocess.run(["zip", "-q", "-X", "-y", "../info-zip-link.zip", "Link.dbf", "Jobs.ntx"], cwd=src, check=True)
        write("fuzz_restore", "info-zip", pathlib.Path(tmp, "info-zip.zip").read_bytes())
        write("fuzz_restore", "info-zip-link", pathlib.Path(tmp, "info-zip-link.zip").read_bytes())


def torvik_seeds():
    scenario = SIM / "torvik-pro"
    write("fuzz_torvik_reply", "catalog", (scenario / "catalog.txt").read_bytes())
    for transfer in sorted((scenario / "transfers").iterdir()):
        write("fuzz_torvik_reply", "transfer-" + transfer.name, transfer.read_bytes())
    write("fuzz_torvik_reply", "memory-answer", b"3\r\n")


def record_file_seeds():
    # A TORVIK PRO record file around the simulator's autotest: header, identification, an
    # empty line 3, two lines not read, the cable line, the result line, reply lines 1 to 11.
    reply = (SIM / "torvik-pro" / "transfers" / "A1").read_bytes().split(b"\n")
    reply = [line.rstrip(b"\r") for line in reply if line.strip()]
    head = [b"Torvik Pro Record", b'"","A1","B1","8/18/2005 10:15","AU","Ann","","ACME"',
            b"DRAVONE TORVIK PRO (V2.1, 2003) [TP9]", b"", b"", b""]
    body = [reply[-1], b"PASS,X"] + reply[1:12]
    write("fuzz_record_file", "torvik-pro", b"\r\n".join(head + body) + b"\r\n\x1a")
    curve = b"1,2,3,4,5,6,7,8,9,10,11,12,13"
    quorvex = [b"QX2731 Record", b"x,B1,Riser 2,03/05/2024 14:22:05,AU,Bob,y,Widgets",
               b"DRAVONE QX2731 QX-0099 (1.400 C) [SN9]", b"", b"", b"B1,Riser 2,P", b"Bob",
               b"QX12345,8.2,7.9", b"69,69,69,69", b"Complete",
               b"CAT6,C6,1300,18,54,69,120,568B,0,2,I,10,5,69,69,69,69,250,1,250,1,250",
               b"M,0,1000,0,1150,850,5550,500,560,250,100,4,240," + curve,
               b"300,5," + curve + b",61,3," + curve, b"100,4," + curve + b",174,5," + curve,
               b"12345678S,12345678S,0,P", b"45.2,P,45.0,P,45.9,P,45.6,P"]
    write("fuzz_record_file", "qx2731", b"\n".join(quorvex))


def sized(*files):
    """fuzz_damaged_table's input: five u32 sizes (None: no such file), then the five files."""
    head = b"".join(struct.pack("<I", 0xFFFFFFFF if f is None else len(f)) for f in files)
    return head + b"".join(f for f in files if f is not None)


def database_seeds(korvdb):
    """A Tests table of korvdb's making with rows python3-dbf added (memos among them), indexed
    by korvdb reindex so that the sync marks are in step; the index walker's seeds too."""
    import dbf
    with tempfile.TemporaryDirectory() as tmp:
        db = os.path.join(tmp, "db")
        subprocess.run([korvdb, "create", db], check=True, stdout=subprocess.DEVNULL)
        files = {p.name.lower(): p for p in pathlib.Path(db).iterdir()}
        read = lambda name: files[name.lower()].read_bytes()
        write("fuzz_ntx_walk", "empty-tests-ntx", read("Tests.NTX"))
        empty = [read(n) for n in ("Tests.dbf", "Tests.dbt", "Tests.NTX", "Tests1.NTX", "Tests2.NTX")]
        write("fuzz_damaged_table", "empty", sized(*empty))
        table = dbf.Table(str(files["tests.dbf"]))
        table.open(dbf.READ_WRITE)
        for n in range(1, 121):
            table.append({"keyno": f"{n:07d}", "parent": f"{n % 3 + 2:07d}", "from": f"A{n:02d}", "to": "B01",
                          "notes": "notes of the test" if n % 10 == 0 else ""})
        table.close()
        subprocess.run([korvdb, "reindex", db], check=True, stdout=subprocess.DEVNULL)
        files = {p.name.lower(): p for p in pathlib.Path(db).iterdir()}
        rows = [read(n) for n in ("Tests.dbf", "Tests.dbt", "Tests.NTX", "Tests1.NTX", "Tests2.NTX")]
        write("fuzz_damaged_table", "rows-in-step", sized(*rows))
        write("fuzz_damaged_table", "no-index-files", sized(rows[0], rows[1], None, None, None))
        write("fuzz_damaged_table", "rows-stale-indexes", sized(rows[0], rows[1], *empty[2:]))
        # The faults found by hand in damaged folders, kept with the past findings.
        def damaged(name, index, offset, data):
            files = list(rows)
            files[index] = files[index][:offset] + data + files[index][offset + len(data):]
            folder = HERE / "regressions" / "fuzz_damaged_table"
            folder.mkdir(parents=True, exist_ok=True)
            (folder / name).write_bytes(sized(*files))
        damaged("memo-next-free-past-the-end", 1, 0, struct.pack("<I", 0x7FFFFFFF))
        damaged("count-past-the-end", 0, 4, struct.pack("<I", 0x7FFFFFFF))
        damaged("index-root-past-the-end", 3, 4, struct.pack("<I", 0x7FFFFC00))
        root = struct.unpack_from("<I", rows[3], 4)[0]
        first = struct.unpack_from("<H", rows[3], root + 2)[0]
        damaged("index-page-cycle", 3, root + first, struct.pack("<I", root))
        write("fuzz_ntx_walk", "tests-ntx-two-levels", rows[2])
        write("fuzz_ntx_walk", "tests2-ntx", rows[4])
    language = pathlib.Path(korvdb).parent.parent / "share/korv/drvnenu.lng"
    text = language.read_bytes()
    write("fuzz_language_library", "drvnenu", text)
    write("fuzz_language_library", "header-only", text[:text.index(b"\n") + 1])
    write("fuzz_language_library", "cut-short", text[:len(text) // 3])


if __name__ == "__main__":
    record_file_seeds()
    image_seeds()
    torvik_seeds()
    quorvex_seeds()
    settings_seeds()
    table_seeds()
    archive_seeds()
    if len(sys.argv) > 1:
        database_seeds(sys.argv[1])
