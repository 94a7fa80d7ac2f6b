#!/usr/bin/python3
"""Cuts the power under the store routines of the kill harness and checks what the disk keeps.

A kill leaves the page cache whole; a power cut keeps only what reached the disk. The harness
runs each routine once under the recorder (LD_PRELOAD powercut_record.so), which logs every
write, truncation, rename, link, unlink and sync of the process and its reports in one order.
From the log it builds the states a cut after any call may leave, each in the folder the
routine ran in (where a cut leaves it), and opens each:

  - a file keeps every change made before its last completed sync; each later write is kept,
    dropped or kept in part (a random choice of its 512-byte sectors), truncations kept or
    dropped, in the order they were made;
  - a folder keeps the renames, links, unlinks, creations and folders made synced with the
    folder (a rename with the folder it names the file in); of the later ones, the first few (a
    random number: the journal keeps their order). A folder made whose name is not kept takes
    everything in it along.

Before any state is built, the log alone is checked at each report of work done (and at a
backup's and File New's): every file the process wrote in the database folder was synced after
its last write, and every name it changed there was synced with its folder.

Each cut gives the state with everything unsynced dropped, and a random state. Each must pass
the kill harness's checks (it opens through the table layer, passes `korvdb check`, is read
whole by python3-dbf and Perl's XBase, no orphan rows, no test twice, and the routine's check)
with the stores promised; a random state may show the checker and the peers damage the table
layer mends, which an upload run again over it must mend. The stores promised are those reported before the last point where the
program tells the user work is done ("synced", "packed", "reindexed", "restored", "settings
N": every edit command is done when it returns) and all of them once the routine has ended.

Usage: powercut_harness.py --driver D --korvdb K --recorder R --routine R[,R...]|all --seed N
                           [--seconds S | --cycles N] [--keep DIR]
A failure prints the seed, the routine, the cut and the state's draw: the same arguments
replay it. Exit status 0 when every state passed.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kill_harness as kh  # noqa: E402

SECTOR = 512
OPENED_WITH_DAMAGE = 23722  # the message id that tells the tables found damaged at the open
NAMESPACE = ("C", "R", "L", "U", "M")
DATA = ("W", "T")


def done_line(line):
    return line in ("synced", "packed", "reindexed", "restored") or line.startswith("settings ")


def apply_name(names, e):
    """A create, rename, link or unlink applied to {path: file object}."""
    if e.kind == "C":
        names[e.path] = e.obj
    elif e.kind == "R":
        names.pop(e.path, None)
        names[e.path2] = e.obj
    elif e.kind == "L":
        names[e.path2] = e.obj
    elif e.kind == "U":
        names.pop(e.path, None)


def name_durable(e, folder_syncs):
    """A name is durable once its folder is synced; a rename or link by the folder it names the
    file in (the journal keeps the old name's removal with it)."""
    folder = os.path.dirname(e.path2 if e.kind in ("R", "L") else e.path)
    return any(d.path == folder and d.index > e.index for d in folder_syncs)


class Event:
    __slots__ = ("kind", "index", "ino", "offset", "data", "length", "path", "path2", "obj")


def read_log(path):
    with open(path, "rb") as f:
        raw = f.read()
    events, pos = [], 0
    while pos < len(raw):
        end = raw.index(b"\n", pos)
        fields = raw[pos:end].decode("latin-1").split("\t")
        pos = end + 1
        e = Event()
        e.kind, e.index, e.obj = fields[0], len(events), None
        e.ino = e.offset = e.length = 0
        e.data = b""
        e.path = e.path2 = ""
        if e.kind == "W":
            e.ino, e.offset, e.length = int(fields[1]), int(fields[2]), int(fields[3])
            e.data = raw[pos:pos + e.length]
            pos += e.length
        elif e.kind == "P":
            e.length = int(fields[1])
            e.data = raw[pos:pos + e.length]
            pos += e.length
        elif e.kind == "T":
            e.ino, e.length = int(fields[1]), int(fields[2])
        elif e.kind == "S":
            e.ino = int(fields[1])
        elif e.kind == "D":
            e.path = fields[1].rstrip("/")
        elif e.kind == "C":
            e.ino, e.path = int(fields[1]), fields[2]
        elif e.kind in ("R", "L"):
            e.ino, e.path, e.path2 = int(fields[1]), fields[2], fields[3]
        elif e.kind in ("U", "M"):
            e.path = fields[1]
        else:
            raise kh.Failure("the recorder's log has an entry %r" % e.kind)
        events.append(e)
    return events


class Recording:
    """One routine's run under the recorder: the folder before, the calls, the reports."""

    def __init__(self, root, initial, events):
        self.root = root
        self.initial = initial  # path -> object id
        self.events = events
        self.base = {}  # object id -> bytes at the start
        self.dirs_synced = {}  # event index of each folder sync -> folder

    def resolve(self, contents):
        """Gives every event the file object it changes (an inode may be reused)."""
        current, names, next_id = {}, {}, 0
        for path, (ino, data) in contents.items():
            current[ino] = next_id
            names[path] = next_id
            self.base[next_id] = data
            self.initial[path] = next_id
            next_id += 1

        def new_object(ino):
            nonlocal next_id
            current[ino] = next_id
            self.base[next_id] = b""
            next_id += 1
            return current[ino]

        for e in self.events:
            if e.kind == "C":
                obj = names.get(e.path)
                e.obj = obj if obj is not None and current.get(e.ino) == obj else new_object(e.ino)
            elif e.kind in ("W", "T", "S", "R", "L"):
                e.obj = current[e.ino] if e.ino in current else new_object(e.ino)
            apply_name(names, e)

    def reports(self, cut):
        """(every line reported before the cut, the lines promised durable at the cut)."""
        lines, promised = [], 0
        for e in self.events[:cut]:
            if e.kind == "P":
                for line in e.data.decode("latin-1").splitlines():
                    lines.append(line)
                    if done_line(line):
                        promised = len(lines)
        return lines, promised

    def unsynced_at(self, index, folder):
        """What the process has written in the database `folder` and not yet synced when event
        `index` comes, read from the log alone: the files written after their last sync, and the
        names made, renamed, linked or removed whose folder was not synced after."""
        events = self.events[:index]
        names, last_write, last_sync, dirty_names = dict(self.initial), {}, {}, []
        for e in events:
            if e.kind in DATA:
                last_write[e.obj] = e.index
            elif e.kind == "S":
                last_sync[e.obj] = e.index
            # An open that may create, of a file that was there, changes no name; a folder made
            # is no file of the database.
            if e.kind == "M" or (e.kind == "C" and names.get(e.path) == e.obj):
                continue
            apply_name(names, e)
            if e.kind in NAMESPACE:
                dirty_names.append(e)
        synced_folders = [e for e in events if e.kind == "D"]

        # The database folder's own files: the image cache, File New's folder and the error log,
        # which the driver keeps inside it (the program keeps them elsewhere), are no part of it.
        def inside(path):
            return os.path.dirname(path) == folder and os.path.basename(path) != "korv.err"
        files = sorted(p for p, obj in names.items()
                       if inside(p) and last_write.get(obj, -1) > last_sync.get(obj, -1))
        folders = sorted(set("%s %s" % (e.kind, e.path2 or e.path) for e in dirty_names
                             if inside(e.path2 or e.path) and not name_durable(e, synced_folders)))
        return files, folders

    def state(self, cut, rng, draw):
        """The files a cut before event `cut` leaves: {path: bytes}. draw: 'synced' drops
        everything unsynced; 'random' keeps some."""
        events = self.events[:cut]
        last_sync = {}
        folder_syncs = []
        for e in events:
            if e.kind == "S":
                last_sync[e.obj] = e.index
            elif e.kind == "D":
                folder_syncs.append(e)

        pending = [e for e in events if e.kind in NAMESPACE and not name_durable(e, folder_syncs)]
        pending_ids = set(id(e) for e in pending)
        kept_pending = set(id(e) for e in pending[:0 if draw == "synced" else rng.randint(0, len(pending))])
        names = dict(self.initial)
        lost_folders = [e.path + "/" for e in pending if e.kind == "M" and id(e) not in kept_pending]
        for e in events:
            if e.kind not in NAMESPACE or (id(e) in pending_ids and id(e) not in kept_pending):
                continue
            apply_name(names, e)

        for path in [p for p in names if any(p.startswith(f) for f in lost_folders)]:
            del names[path]
        contents = {}
        for obj in set(names.values()):
            data = bytearray(self.base[obj])
            synced_before = last_sync.get(obj, -1)
            for e in events:
                if e.obj != obj or e.kind not in DATA:
                    continue
                keep = "all" if e.index < synced_before else ("none" if draw == "synced" else
                                                              rng.choice(["all", "none", "part"]))
                if keep == "none":
                    continue
                if e.kind == "T":
                    del data[e.length:]
                    data.extend(bytes(max(0, e.length - len(data))))
                    continue
                if len(data) < e.offset + e.length and keep == "all":
                    data.extend(bytes(e.offset + e.length - len(data)))
                start = e.offset
                while start < e.offset + e.length:
                    stop = min(e.offset + e.length, (start // SECTOR + 1) * SECTOR)
                    if keep == "all" or rng.random() < 0.5:
                        if len(data) < stop:
                            data.extend(bytes(stop - len(data)))
                        data[start:stop] = e.data[start - e.offset:stop - e.offset]
                    start = stop
            contents[obj] = bytes(data)
        return {path: contents[obj] for path, obj in names.items() if path.startswith(self.root + "/")}


class Harness(kh.Harness):
    """The kill harness's checks. A torn state (writes after the last sync kept in part) may
    show the checker and the peers damage the table layer mends and tells (a header counting
    rows the file lacks, for one): it must open through the table layer, and what was
    promised must be there whole."""

    torn = False

    def korvdb_check(self, folder):
        try:
            super().korvdb_check(folder)
        except kh.Failure:
            if not self.torn:
                raise

    def peer_read(self, folder):
        try:
            super().peer_read(folder)
        except kh.Failure:
            if not self.torn:
                raise

    def check_folder(self, folder):
        """As the kill harness's, except that a torn state may keep rows whose owner it lost
        in the middle of a table (hidden: no owner shows them), not only at its end."""
        if not self.torn:
            return super().check_folder(folder)
        dump = self.dump(folder)
        self.korvdb_check(folder)
        self.peer_read(folder)
        return dump

    def store(self, routine, folder, env=None, kill_after=None):
        """In a torn state the upload run again tells the damage it found at the open (and
        ends with status 1 for it): that is the telling asked for, nothing else may be."""
        try:
            return super().store(routine, folder, env, kill_after)
        except kh.Failure as e:
            text = str(e)
            if self.torn and "status 1\n" in text and "shown: <%d>" % OPENED_WITH_DAMAGE in text \
                    and "error list:" not in text:
                return [], 1
            raise

    def check_state(self, routine, folder, promised, torn):
        self.torn = torn
        self.unfinished_allowed = routine.check == "edit"
        try:
            # An edit deletes owners and their rows together: whichever order its sync takes,
            # a cut inside it may show one without the other. Only what it promised is checked.
            if (torn and routine.check == "upload") or routine.check == "edit":
                self.check_promised(routine, self.check_folder(folder), promised)
            else:
                self.check_after_kill(routine, folder, promised)
        finally:
            self.torn = False

    def check_promised(self, routine, dump, promised):
        """A torn state: the stores promised are there whole. A store still running at the cut
        may be kept in part, as its writes since the last sync reach the disk in any order, but
        a test that shows as complete has all its rows: its Status is written only after they
        were synced, so an upload run again stores whatever is missing."""
        tests, after = tests_of(dump), kh.tests_of(routine.after)
        jobs = kh.jobs_of(dump)
        if routine.check == "upload":
            for key, (_, blocks) in tests.items():
                for block in blocks:
                    # A row the cut left as zeros (the count on disk, the row not) has no Status.
                    fields = block[0].split("\t")
                    status = fields[5].strip("\0 ") if len(fields) > 5 else ""
                    if not kh.unfinished(status) and (key not in after or block != after[key][1]):
                        raise kh.Failure("test %s shows as complete without its rows:\n%s" %
                                         ("/".join(key), "\n".join(block)))
        for line in promised:
            kind, _, path = line.partition(" ")
            job, _, name = path.rpartition("/")
            found = [k for k in tests if k[0] == job and k[1] == name]
            if kind == "test" and (not found or found[0] not in after or after[found[0]][1] not in tests[found[0]][1]):
                raise kh.Failure("promised test %s is missing or not whole" % path)
            if kind == "job" and path not in jobs:
                raise kh.Failure("promised job %s is missing" % path)
            if kind == "customer" and path not in kh.customers_of(dump):
                raise kh.Failure("promised customer %s is missing" % path)
            if kind == "gone" and (found or path in jobs):
                raise kh.Failure("%s was promised deleted but is there" % path)


def tests_of(dump):
    """kh.tests_of for a torn state: a test that stands twice is kept once, whole if either is."""
    tests, key = {}, None
    for line in dump.splitlines():
        if line.startswith(" ") and key is not None:
            block.append(line)
        elif line.startswith("test\t"):
            parts = line.split("\t")
            key, block = tuple(parts[1:5]), [line]
            tests.setdefault(key, []).append(block)
        else:
            key = None
    return {k: ("", blocks) for k, blocks in tests.items()}


def folder_contents(folder):
    out = {}
    for top, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    out[path] = (os.stat(path).st_ino, f.read())
    return out


def record(h, routine, args, work):
    folder = os.path.realpath(os.path.join(work, "recorded-" + routine.name))
    shutil.copytree(routine.pristine, folder)
    contents = folder_contents(folder)
    log = os.path.join(work, "log-" + routine.name)
    read_end, write_end = os.pipe()
    env = dict(h.env, LD_PRELOAD=os.path.abspath(args.recorder), KORV_POWERCUT_LOG=log,
               KORV_POWERCUT_REPORT_FD=str(write_end))
    p = subprocess.Popen([args.driver, "store", folder, routine.name, str(write_end)], pass_fds=(write_end,),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    os.close(write_end)
    _, err = p.communicate()
    with os.fdopen(read_end, "rb") as reports:
        reports.read()
    if p.returncode != 0:
        raise kh.Failure("the recorded store of %s ended with status %d\n%s" %
                         (routine.name, p.returncode, err.decode("latin-1")))
    rec = Recording(folder, {}, read_log(log))
    rec.resolve(contents)
    return rec


def write_state(files, root, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for path, data in files.items():
        target = os.path.join(folder, os.path.relpath(path, root))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


def check_done_points(routine, rec):
    """The count apart from the states: at each report of work done, nothing the process wrote
    in the folder is still unsynced. The number of done points checked."""
    checked = 0
    for e in rec.events:
        if e.kind != "P":
            continue
        for line in e.data.decode("latin-1").splitlines():
            # File New's done point is that of the database it made, the folder New inside.
            folder = rec.root + "/New" if line == "created" else rec.root
            if not done_line(line) and line not in ("backed up", "created"):
                continue
            files, names = rec.unsynced_at(e.index, folder)
            if files or names:
                raise kh.Failure("%s told %r (call %d) with %d files written and not synced %s, and %d names "
                                 "whose folder was not synced %s" % (routine.name, line, e.index, len(files), files,
                                                                     len(names), names))
            checked += 1
    return checked


def cut_order(rec, rng):
    """The cuts to try: the end of the run and the calls just after each report of work done
    first, then the rest in an order drawn from the seed."""
    n = len(rec.events)
    first = [n]
    for e in rec.events:
        if e.kind == "P" and any(done_line(l) for l in e.data.decode("latin-1").splitlines()):
            first += [i for i in range(e.index + 1, min(n, e.index + 4) + 1) if i not in first]
    rest = [i for i in range(1, n) if i not in first]
    rng.shuffle(rest)
    return first + rest


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--driver", required=True)
    p.add_argument("--korvdb", required=True)
    p.add_argument("--recorder", required=True)
    p.add_argument("--routine", required=True, help="a routine, several joined by commas, or all")
    p.add_argument("--seed", type=int, required=True)
    p.add_argument("--seconds", type=float, default=0, help="run for this long, the recording included")
    p.add_argument("--cycles", type=int, default=0, help="check this many states (0 with no --seconds: every cut)")
    p.add_argument("--keep", help="copy a failing state here")
    return p.parse_args()


def main():
    args = parse_args()
    deadline = time.monotonic() + args.seconds
    # The folders are built from the log, not synced: they may live in memory.
    shm = "/dev/shm"
    work = tempfile.mkdtemp(prefix="korv-powercut-", dir=shm if os.access(shm, os.W_OK) else None)
    h = Harness(types.SimpleNamespace(driver=args.driver, korvdb=args.korvdb, shim=None, mode="moments"), work)
    rng = random.Random(args.seed)
    listed = subprocess.run([args.driver, "routines"], stdout=subprocess.PIPE, check=True).stdout.decode()
    checks = dict(line.split("\t")[:2] for line in listed.splitlines())
    alone = {line.split("\t")[0] for line in listed.splitlines() if line.split("\t")[3:4] == ["alone"]}
    names = [n for n in checks if n not in alone] if args.routine == "all" else args.routine.split(",")
    print("power-cut harness: routines %s, seed %d, bound %s" %
          (",".join(names), args.seed, "%g s" % args.seconds if args.seconds else
           "%d states" % args.cycles if args.cycles else "every cut"), flush=True)
    states = 0
    try:
        runs = []
        done_points = {}
        for name in names:
            if name not in checks:
                raise kh.Failure("no routine " + name)
            routine = kh.Routine(name, checks[name])
            h.prepare(routine)
            rec = record(h, routine, args, work)
            done_points[name] = check_done_points(routine, rec)
            runs.append([routine, rec, cut_order(rec, rng), 0])
        print("power-cut harness: calls recorded " + ", ".join("%s %d" % (r.name, len(c.events)) for r, c, _, _ in runs),
              flush=True)
        print("power-cut harness: done points with every file written synced " +
              ", ".join("%s %d" % (n, c) for n, c in done_points.items()), flush=True)
        while True:
            if args.cycles and states >= args.cycles:
                break
            if args.seconds and states > 0 and time.monotonic() >= deadline:
                break
            left = [run for run in runs if run[3] < len(run[2])]
            if not left:
                break
            # Each routine in turn, so that a short bound reaches every one.
            run = min(left, key=lambda r: r[3])
            routine, rec, cuts, done = run
            cut = cuts[done]
            run[3] += 1
            for draw in ("synced", "random"):
                draw_seed = rng.randrange(1 << 30)
                files = rec.state(cut, random.Random(draw_seed), draw)
                # A cut leaves the folder where it was: the durable point names the folder it
                # was written in, and proves nothing in another.
                folder = rec.root
                write_state(files, rec.root, folder)
                lines, promised = rec.reports(cut)
                if cut == len(rec.events):
                    promised = len(lines)
                try:
                    h.check_state(routine, folder, lines[:promised], draw != "synced")
                except kh.Failure as e:
                    raise kh.Failure("%s, cut before call %d of %d (%s, draw %d), %d stores reported, %d promised: %s" %
                                     (routine.name, cut, len(rec.events), draw, draw_seed, len(lines), promised,
                                      e)) from None
                states += 1
        print("power-cut harness: %d states passed (%s), seed %d" %
              (states, ", ".join("%s %d of %d cuts" % (r.name, d, len(c)) for r, _, c, d in runs), args.seed))
        shutil.rmtree(work)
        return 0
    except kh.Failure as e:
        return kh.report_failure("power-cut", e, args, work)


if __name__ == "__main__":
    sys.exit(main())
