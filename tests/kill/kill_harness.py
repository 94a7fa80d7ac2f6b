#!/usr/bin/python3
"""Kills stores into database folders with SIGKILL and checks what they left.

The driver (korv_killdriver) makes a folder for each routine, stores into it through the core
libraries and writes each store it has finished (a test with all its rows, a job, a paste, a
pack, ...) to a pipe. The harness kills it, in one of two modes:

  moments  at a moment drawn from the seed, between its start and the end of an
           uninterrupted store of the same routine;
  calls    just before one of its file-changing system calls (the LD_PRELOAD shim counts
           them), the calls of each routine in an order drawn from the seed;
  both     each cycle one of the two, drawn from the seed.

With several routines, each cycle draws its routine from the seed. After each kill the folder
must open through the table layer (the driver's dump, which finishes or undoes a restore and
cleans what a killed write left), pass `korvdb check`, and be read whole by python3-dbf and
Perl's XBase; no row may lack its parent and no test may stand twice. Then, by the routine's
check:

  upload    every reported test is there, complete; a complete test equals the uninterrupted
            store's; the store run again leaves exactly what an uninterrupted one leaves
  edit      every test is as it was before or after the store (or unfinished), every job
            stands where it was or where the store puts it, every reported store (a test, a
            job, a customer, a deletion) is there
  pack      the live rows are unchanged, each table and memo file is the old or the new one
  reindex   the live rows are unchanged
  restore   each table file was the old or the new one whole at the kill; after the open
            the folder is wholly the old or wholly the restored one
  settings  the settings file is the old or the new one whole, read by configparser
  backup    the live rows are unchanged, and Backup.zip is the old archive or a new one that
            Python's zipfile reads whole with every file of the folder in it; the new one
            once the backup was reported
  new       the live rows are unchanged; the folder New that File New makes inside is absent,
            or holds no Master table yet, or opens through the table layer, passes korvdb
            check and holds the root job (and, once reported, the wastebasket)

Usage: kill_harness.py --driver D --korvdb K --shim S --mode moments|calls|both
                       --routine R[,R...]|all --seed N [--seconds S | --cycles N] [--keep DIR]
Exit status 0 when every cycle passed; a failure prints the seed, the kill and the folder.
"""
import argparse
import collections
import configparser
import difflib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

import dbf

# Reads every field of every row of the tables named, in one process.
PERL_READER = r"""
use strict; use warnings; use XBase;
for my $file (@ARGV) {
    my $table = XBase->new($file) or die "$file: " . XBase->errstr;
    for my $i (0 .. $table->last_record) {
        my ($deleted) = $table->get_record($i);
        die "$file row $i: " . $table->errstr unless defined $deleted;
    }
}
"""
TABLE_FILES = (".dbf", ".dbt")


class Failure(Exception):
    pass


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--driver", required=True)
    p.add_argument("--korvdb", required=True)
    p.add_argument("--shim", required=True)
    p.add_argument("--mode", choices=["moments", "calls", "both"], required=True)
    p.add_argument("--routine", required=True, help="a routine, several joined by commas, or all")
    p.add_argument("--seed", type=int, required=True)
    p.add_argument("--seconds", type=float, default=0, help="run for this long, the preparation included (at least one cycle)")
    p.add_argument("--cycles", type=int, default=0, help="run this many cycles (calls: 0 with no --seconds is all)")
    p.add_argument("--keep", help="copy a failing folder here")
    return p.parse_args()


def diff(a, b, after="after the kill"):
    return "".join(difflib.unified_diff(a.splitlines(True), b.splitlines(True), "expected", after, n=1))


def table_bytes(folder):
    """The table and memo files of a folder by their lower-case names."""
    out = {}
    for name in os.listdir(folder):
        if name.lower().endswith(TABLE_FILES):
            with open(os.path.join(folder, name), "rb") as f:
                out[name.lower()] = f.read()
    return out


def table_shapes(folder):
    """Each table's (rows, deleted rows) and each memo file's size, by lower-case name."""
    shapes = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if name.lower().endswith(".dbt"):
            shapes[name.lower()] = os.path.getsize(path)
        elif name.lower().endswith(".dbf"):
            table = dbf.Table(path)
            table.open(mode=dbf.READ_ONLY)
            shapes[name.lower()] = (len(table), sum(1 for r in table if dbf.is_deleted(r)))
            table.close()
    return shapes


def database_files(folder):
    """The table, memo and index files of a folder by their lower-case names: what a backup holds."""
    out = {}
    for name in os.listdir(folder):
        if name.lower().endswith(TABLE_FILES + (".ntx",)) and os.path.isfile(os.path.join(folder, name)):
            with open(os.path.join(folder, name), "rb") as f:
                out[name.lower()] = f.read()
    return out


def archive_bytes(folder):
    """The folder's Backup.zip in any spelling, None when there is none."""
    for name in os.listdir(folder):
        if name.lower() == "backup.zip":
            with open(os.path.join(folder, name), "rb") as f:
                return f.read()
    return None


def tests_of(dump):
    """The test blocks of a dump by (job path, From, date, time): (Status, lines)."""
    tests, key = {}, None
    for line in dump.splitlines():
        if line.startswith(" ") and key is not None:
            tests[key][1].append(line)
        elif line.startswith("test\t"):
            parts = line.split("\t")
            key = tuple(parts[1:5])
            if key in tests:
                raise Failure("test %s stands twice" % "/".join(key))
            tests[key] = (parts[5] if len(parts) > 5 else "", [line])
        else:
            key = None
    return tests


def jobs_of(dump):
    return {line[4:] for line in dump.splitlines() if line.startswith("job\t")}


def customers_of(dump):
    return {line[len("customer\t"):] for line in dump.splitlines() if line.startswith("customer\t")}


def unfinished(status):
    return status in ("", "E")


class Routine:
    """A routine's folders and what an uninterrupted store of it gives."""

    def __init__(self, name, check):
        self.name, self.check = name, check
        self.points = []
        self.cycles = 0
        self.calls_done = 0


# What the open tells the user of a restore a kill cut short: the message's id, as the driver
# shows texts without a language file.
RESTORE_FINISHED = "<23767>"
RESTORE_UNDONE = "<23768>"
# What korvdb check says of a test whose Status is still "E".
UNFINISHED_TESTS = "live tests whose storing was never finished"


class Harness:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.env = dict(os.environ)
        # The shim comes before the sanitizer runtime in the sanitizer build.
        asan = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
        self.told = []     # what the last check's open showed the user
        self.notices = {}  # restores cut short that the opens told of, by the files they left
        # A job or test deletion marks each test unfinished before it deletes its rows: one cut
        # there leaves a test of Status "E" below the durable point, which the edit routines'
        # checks accept and korvdb check names.
        self.unfinished_allowed = False

    def run(self, *command, env=None):
        r = subprocess.run([self.args.driver, *command], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=env or self.env)
        if r.returncode != 0:
            raise Failure("korv_killdriver %s: status %d\n%s" % (" ".join(command), r.returncode,
                                                                 r.stderr.decode("latin-1")))
        return r

    def store(self, routine, folder, env=None, kill_after=None):
        """Runs the routine; returns (the stores it reported, its status). kill_after: seconds."""
        read_end, write_end = os.pipe()
        p = subprocess.Popen([self.args.driver, "store", folder, routine.name, str(write_end)],
                             pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             env=env or self.env)
        os.close(write_end)
        if kill_after is not None:
            time.sleep(kill_after)
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
        _, err = p.communicate()
        with os.fdopen(read_end, "rb") as reports:
            lines = reports.read().decode("latin-1").splitlines()
        if p.returncode not in (0, -signal.SIGKILL):
            raise Failure("the store ended with status %d\n%s" % (p.returncode, err.decode("latin-1")))
        return lines, p.returncode

    def dump(self, folder):
        return self.dump_told(folder)[0]

    def dump_told(self, folder, command="dump"):
        """The folder's dump, and what the open showed the user (the driver's "shown:" lines).
        command "open" opens the folder the same way and dumps nothing."""
        r = self.run(command, folder)
        shown = [line[len("shown: "):] for line in r.stderr.decode("latin-1").splitlines()
                 if line.startswith("shown: ")]
        return r.stdout.decode("latin-1"), shown

    def korvdb_check(self, folder):
        r = subprocess.run([self.args.korvdb, "check", folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=dict(os.environ, TMPDIR=self.work))
        if r.returncode != 0:
            problems = r.stdout.decode("latin-1").splitlines()
            if not (self.unfinished_allowed and problems and all(UNFINISHED_TESTS in p for p in problems)):
                raise Failure("korvdb check: " + r.stdout.decode("latin-1"))

    def peer_read(self, folder):
        """python3-dbf and Perl's XBase, which share no code with korv, read every field of every row."""
        # python3-dbf looks for a memo file under the table's extension case only: a copy gets that name.
        copy = os.path.join(self.work, "peer")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(folder, copy)
        for name in os.listdir(copy):
            if name.endswith(".DBT") and not os.path.exists(os.path.join(copy, name[:-4] + ".dbt")):
                os.symlink(name, os.path.join(copy, name[:-4] + ".dbt"))
        tables = [os.path.join(copy, n) for n in sorted(os.listdir(copy)) if n.lower().endswith(".dbf")]
        for path in tables:
            name = os.path.basename(path)
            try:
                table = dbf.Table(path)
                table.open(mode=dbf.READ_ONLY)
                for record in table:
                    for field in table.field_names:
                        record[field]
                table.close()
            except Exception as e:  # any refusal of the peer is the finding
                raise Failure("python3-dbf cannot read %s: %s" % (name, e))
        r = subprocess.run(["perl", "-e", PERL_READER, *tables], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise Failure("Perl XBase cannot read the tables: " + r.stderr.decode("latin-1"))

    def check_folder(self, folder):
        """What every folder must be after a kill; its dump."""
        dump, self.told = self.dump_told(folder)  # the folder opens through the table layer
        self.korvdb_check(folder)
        self.peer_read(folder)
        for line in dump.splitlines():
            if line.startswith("orphans\t") and not line.endswith("\t0"):
                raise Failure("rows without a parent: " + line)
        tests_of(dump)  # no test twice
        return dump

    def prepare(self, routine):
        """Makes the routine's folder, stores into a copy uninterrupted, and keeps both dumps."""
        routine.pristine = os.path.join(self.work, "pristine-" + routine.name)
        self.run("create", routine.pristine, routine.name)
        routine.old_bytes = table_bytes(routine.pristine)
        copy = os.path.join(self.work, "copy")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(routine.pristine, copy)
        # The folder a restore may leave as it was is read whole by the peers here, once.
        routine.before = self.check_folder(copy) if routine.check == "restore" else self.dump(copy)
        routine.old_shapes = table_shapes(copy)
        routine.old_archive = archive_bytes(copy)
        reference = os.path.join(self.work, "reference-" + routine.name)
        shutil.copytree(routine.pristine, reference)
        count_file = os.path.join(self.work, "calls")
        counting = dict(self.env, LD_PRELOAD=self.args.shim, KORV_KILL_COUNT=count_file)
        started = time.monotonic()
        reported, _ = self.store(routine, reference, env=counting if self.args.mode != "moments" else None)
        routine.seconds = time.monotonic() - started
        if not reported:
            raise Failure("the uninterrupted store of %s reported nothing" % routine.name)
        routine.reported = reported
        routine.new_bytes = table_bytes(reference)
        routine.after = self.check_folder(reference)
        routine.new_shapes = table_shapes(reference)
        if self.args.mode != "moments":
            with open(count_file) as f:
                routine.points = list(range(1, int(f.read()) + 1))

    # --- the checks by routine ----------------------------------------------------------------

    def check_stores(self, routine, dump, reported):
        """Tests and jobs as before or after the store, and every reported store there."""
        tests, before, after = tests_of(dump), tests_of(routine.before), tests_of(routine.after)
        for key, (status, block) in tests.items():
            if unfinished(status):
                continue
            if not any(key in t and t[key][1] == block for t in (before, after)):
                raise Failure("test %s shows as complete without its rows:\n%s\nexpected:\n%s" %
                              ("/".join(key), "\n".join(block),
                               "\n".join(after[key][1]) if key in after else "(no such test)"))
        stray = jobs_of(dump) - jobs_of(routine.before) - jobs_of(routine.after)
        if stray:
            raise Failure("jobs neither before nor after the store: %s" % sorted(stray))
        for line in reported:
            kind, _, path = line.partition(" ")
            job, _, name = path.rpartition("/")
            found = [k for k in tests if k[0] == job and k[1] == name]
            if kind == "test":
                if not found or unfinished(tests[found[0]][0]):
                    raise Failure("reported test %s is missing or unfinished" % path)
                if found[0] not in after or tests[found[0]][1] != after[found[0]][1]:
                    raise Failure("reported test %s differs from the uninterrupted store's" % path)
            elif kind == "job" and path not in jobs_of(dump):
                raise Failure("reported job %s is missing" % path)
            elif kind == "customer" and path not in customers_of(dump):
                raise Failure("reported customer %s is missing" % path)
            elif kind == "gone" and (found or path in jobs_of(dump)):
                raise Failure("%s was reported deleted but is there" % path)

    def check_after_kill(self, routine, folder, reported):
        self.unfinished_allowed = routine.check == "edit"
        at_kill = table_bytes(folder)
        at_kill_files = database_files(folder)
        check = routine.check
        if check == "restore":
            self.check_restore(routine, folder, at_kill, reported)
            return
        dump = self.check_folder(folder)
        if check in ("upload", "edit"):
            self.check_stores(routine, dump, reported)
        if check == "upload":
            # The upload run again gives what an uninterrupted store gives.
            self.store(routine, folder)
            again = self.dump(folder)
            if again != routine.after:
                raise Failure("the store run again differs from an uninterrupted one:\n" +
                              diff(routine.after, again, "run again"))
        if check in ("pack", "reindex", "settings", "backup", "new") and dump != routine.before:
            raise Failure("the live rows changed:\n" + diff(routine.before, dump))
        if check == "backup":
            self.check_archive(routine, folder, at_kill_files, reported)
        if check == "new":
            self.check_new_folder(os.path.join(folder, "New"), reported)
        if check == "pack":
            shapes = table_shapes(folder)
            for name, shape in shapes.items():
                done = "packed" in reported
                allowed = [routine.new_shapes.get(name)] + ([] if done else [routine.old_shapes.get(name)])
                if shape not in allowed:
                    raise Failure("%s is %s, neither the old %s nor the new %s" %
                                  (name, shape, routine.old_shapes.get(name), routine.new_shapes.get(name)))
        if check == "settings":
            self.check_settings(folder, reported)

    def check_restore(self, routine, folder, at_kill, reported):
        """Each table file was the old or the restored one whole at the kill; after the open the
        folder is wholly the old or wholly the restored one, and the user was told truly which.
        Both were opened, dumped and read by the peers in the preparation: the same table files
        with index files that korvdb finds in step need no second dump or reading, so that the
        cycles of a large restore stay short."""
        for name, data in at_kill.items():
            if data not in (routine.old_bytes.get(name), routine.new_bytes.get(name)):
                raise Failure("%s was neither the old nor the restored file at the kill" % name)
        # A working folder whose outcome was not yet settled is finished or undone at the open,
        # and the user must hear which.
        work = os.path.join(folder, ".korv-restore")
        unsettled = os.path.isdir(work) and not os.path.exists(os.path.join(work, "settled"))
        _, self.told = self.dump_told(folder, "open")
        if os.path.exists(os.path.join(folder, ".korv-restore")):
            raise Failure("the open left the restore's working folder")
        self.korvdb_check(folder)
        restored = "restored" in reported
        now = table_bytes(folder)
        if now != routine.new_bytes and (restored or now != routine.old_bytes):
            mixed = sorted(n for n in set(now) | set(routine.new_bytes) if now.get(n) != routine.new_bytes.get(n))
            raise Failure("the table files are neither wholly the old nor wholly the restored ones: %s" % mixed)
        # A restore the open finished or undid is told as such, once, and told truly.
        told = [line for line in self.told if line.startswith((RESTORE_FINISHED, RESTORE_UNDONE))]
        if len(told) != (1 if unsettled else 0):
            raise Failure("a restore %s cut short, and the open told %r" % ("was" if unsettled else "was not", told))
        for text, files, which in ((RESTORE_FINISHED, routine.new_bytes, "restored"),
                                   (RESTORE_UNDONE, routine.old_bytes, "old")):
            if told and told[0].startswith(text):
                if now != files:
                    raise Failure("the user was told %r, but the folder holds not the %s files" % (text, which))
                self.notices[which] = self.notices.get(which, 0) + 1

    def check_archive(self, routine, folder, files, reported):
        """Backup.zip is the old archive, or a new one read whole holding the folder's files as
        they were at the kill; the new one once the backup was reported."""
        data = archive_bytes(folder)
        if data is None:
            raise Failure("the backup archive is gone")
        if data == routine.old_archive and "backed up" not in reported:
            return
        path = os.path.join(self.work, "archive.zip")
        with open(path, "wb") as f:
            f.write(data)
        try:
            with zipfile.ZipFile(path) as z:
                bad = z.testzip()
                if bad:
                    raise Failure("the new backup archive is damaged at %s" % bad)
                entries = {name.lower(): z.read(name) for name in z.namelist()}
        except zipfile.BadZipFile as e:
            raise Failure("the backup archive is neither the old one nor a whole new one: %s" % e)
        if entries != files:
            raise Failure("the new backup archive does not hold the folder's files: %s" %
                          sorted(n for n in set(entries) | set(files) if entries.get(n) != files.get(n)))

    def check_new_folder(self, new, reported):
        """The folder File New makes: absent, without a Master table yet, or a database that
        opens whole with its root job; with the wastebasket too once it was reported made."""
        made = os.path.isdir(new) and any(n.lower() == "master.dbf" for n in os.listdir(new))
        if not made:
            if "created" in reported:
                raise Failure("File New was reported done, and the new folder holds no database")
            return
        dump, _ = self.dump_told(new)
        self.korvdb_check(new)
        jobs = jobs_of(dump)
        wanted = {"KORV", "KORV/Wastebasket"} if "created" in reported else {"KORV"}
        if not wanted <= jobs or not jobs <= {"KORV", "KORV/Wastebasket"}:
            raise Failure("the new database's jobs are %s" % sorted(jobs))

    def check_settings(self, folder, reported):
        written = [int(line.split()[1]) for line in reported if line.startswith("settings ")]
        last = written[-1] if written else 0
        path = os.path.join(folder, "korv.ini")
        if not os.path.exists(path):
            if last:
                raise Failure("the settings file is gone after %d writes" % last)
            return
        parser = configparser.ConfigParser(interpolation=None)
        try:
            parser.read(path, encoding="latin-1")
        except configparser.Error as e:
            raise Failure("configparser cannot read the settings file: %s" % e)
        values = [v for s in parser.sections() for v in parser[s].values()]
        kinds = set(values)
        if len(kinds) != 1 or int(values[0]) not in (last, last + 1) or len(values) != self.settings_lines:
            raise Failure("the settings file is neither write %d nor write %d whole: %d values %s" %
                          (last, last + 1, len(values), sorted(kinds)[:4]))

    settings_lines = 400  # kSettingsLines of StoreRoutines.h


def report_failure(harness, failure, args, work):
    """Prints a failure with its seed and where its folders are (kept in --keep); returns 1."""
    print("%s harness: FAILED (seed %d): %s" % (harness, args.seed, failure))
    if args.keep:
        kept = os.path.join(args.keep, "korv-%s-seed%d" % (harness.replace("-", ""), args.seed))
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(work, kept)
        print("%s harness: folders kept in %s" % (harness, kept))
    else:
        print("%s harness: folders left in %s" % (harness, work))
    return 1


def main():
    args = parse_args()
    # A kill leaves the page cache whole, so the folders may live in memory: syncs cost
    # nothing there, and the cycles run several times faster.
    shm = "/dev/shm"
    work = tempfile.mkdtemp(prefix="korv-kill-", dir=shm if os.access(shm, os.W_OK) else None)
    h = Harness(args, work)
    rng = random.Random(args.seed)
    listed = subprocess.run([args.driver, "routines"], stdout=subprocess.PIPE, check=True).stdout.decode()
    checks = dict(line.split("\t")[:2] for line in listed.splitlines())
    alone = {line.split("\t")[0] for line in listed.splitlines() if line.split("\t")[3:4] == ["alone"]}
    names = [n for n in checks if n not in alone] if args.routine == "all" else args.routine.split(",")
    bound = ("%g s" % args.seconds if args.seconds else "") + (" and " if args.seconds and args.cycles else "") + \
            ("%d cycles" % args.cycles if args.cycles else "") or "every kill point"
    print("kill harness: mode %s, routines %s, seed %d, bound %s" % (args.mode, ",".join(names), args.seed, bound),
          flush=True)
    # The bound holds the preparation too, so that it is the whole run's time.
    deadline = time.monotonic() + args.seconds
    try:
        routines = []
        for name in names:
            if name not in checks:
                raise Failure("no routine " + name)
            routine = Routine(name, checks[name])
            h.prepare(routine)
            rng.shuffle(routine.points)
            routines.append(routine)
        if args.mode != "moments":
            print("kill harness: file-changing calls " +
                  ", ".join("%s %d" % (r.name, len(r.points)) for r in routines), flush=True)
        cycle = 0
        while True:
            if args.cycles and cycle >= args.cycles:
                break
            if args.seconds and cycle > 0 and time.monotonic() >= deadline:
                break
            if args.mode != "calls" and not args.cycles and not args.seconds:
                break
            mode = args.mode if args.mode != "both" else rng.choice(["moments", "calls"])
            left = [r for r in routines if mode == "moments" or r.calls_done < len(r.points)]
            if not left:
                break
            routine = rng.choice(left)
            folder = os.path.join(work, "cycle")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(routine.pristine, folder)
            if mode == "moments":
                at = rng.uniform(0, routine.seconds * 1.1)
                what = "after %.3f s" % at
                reported, status = h.store(routine, folder, kill_after=at)
            else:
                at = routine.points[routine.calls_done]
                routine.calls_done += 1
                what = "before file-changing call %d" % at
                reported, status = h.store(routine, folder, env=dict(h.env, LD_PRELOAD=args.shim, KORV_KILL_AT=str(at)))
            try:
                h.check_after_kill(routine, folder, reported)
            except Failure as e:
                raise Failure("cycle %d, %s killed %s (%s), %d stores reported: %s" %
                              (cycle, routine.name, what, "killed" if status else "not killed: the store ended first",
                               len(reported), e)) from None
            routine.cycles += 1
            cycle += 1
        print("kill harness: %d cycles passed (%s), seed %d" %
              (cycle, ", ".join("%s %d" % (r.name, r.cycles) +
                                ("" if args.mode == "moments" else " (%d of %d kill points)" %
                                 (r.calls_done, len(r.points))) for r in routines),
               args.seed))
        if h.notices:
            print("kill harness: restores cut short and told at the open: %s" %
                  ", ".join("%d left the %s files" % (n, which) for which, n in sorted(h.notices.items())))
        shutil.rmtree(work)
        return 0
    except Failure as e:
        return report_failure("kill", e, args, work)


if __name__ == "__main__":
    sys.exit(main())
