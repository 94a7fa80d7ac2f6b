#!/usr/bin/python3
"""Kills a store into a database folder with SIGKILL and checks what it left.

The driver (korv_killdriver) stores uploads into a fresh folder through the core libraries and
writes each test it has stored whole to a pipe. The harness kills it, in one of two modes:

  moments  at a moment drawn from the seed, between its start and the end of an
           uninterrupted store of the same routine;
  calls    just before one of its file-changing system calls (the LD_PRELOAD shim counts
           them), each call of the store in an order drawn from the seed.

After each kill the folder must open through the table layer (the driver's dump, which cleans
what a killed write left), pass `korvdb check`, and be read whole by python3-dbf; every test
the driver reported must be there with all its rows, and no test may show as complete
without them. Then the store runs again uninterrupted, and the folder must hold exactly
what an uninterrupted store leaves (keys and time stamps aside).

Usage: kill_harness.py --driver D --korvdb K --shim S --mode moments|calls --routine R
                       --seed N [--seconds S | --cycles N] [--keep DIR]
Exit status 0 when every cycle passed; a failure prints the seed, the kill and the folder.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbf


class Failure(Exception):
    pass


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--driver", required=True)
    p.add_argument("--korvdb", required=True)
    p.add_argument("--shim", required=True)
    p.add_argument("--mode", choices=["moments", "calls"], required=True)
    p.add_argument("--routine", required=True)
    p.add_argument("--seed", type=int, required=True)
    p.add_argument("--seconds", type=float, default=0, help="run cycles for this long")
    p.add_argument("--cycles", type=int, default=0, help="run this many cycles (calls: 0 with no --seconds is all)")
    p.add_argument("--keep", help="copy a failing folder here")
    return p.parse_args()


class Harness:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.env = dict(os.environ)
        # The shim comes before the sanitizer runtime in the sanitizer build.
        asan = self.env.get("ASAN_OPTIONS", "")
        self.env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"

    def run(self, *command, check=True, env=None):
        r = subprocess.run([self.args.driver, *command], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=env or self.env)
        if check and r.returncode != 0:
            raise Failure("korv_killdriver %s: status %d\n%s" % (" ".join(command), r.returncode,
                                                                 r.stderr.decode("latin-1")))
        return r

    def store(self, folder, env=None, kill_after=None):
        """Runs the routine; returns (the tests it reported, its status). kill_after: seconds."""
        read_end, write_end = os.pipe()
        p = subprocess.Popen([self.args.driver, "store", folder, self.args.routine, str(write_end)],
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
        return self.run("dump", folder).stdout.decode("latin-1")

    def korvdb_check(self, folder):
        r = subprocess.run([self.args.korvdb, "check", folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=dict(os.environ, TMPDIR=self.work))
        if r.returncode != 0:
            raise Failure("korvdb check: " + r.stdout.decode("latin-1"))

    def peer_read(self, folder):
        """python3-dbf, which shares no code with korv, reads every field of every row."""
        # It looks for a memo file under the table's extension case only: a copy gets that name.
        copy = os.path.join(self.work, "peer")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(folder, copy)
        for name in os.listdir(copy):
            if name.endswith(".DBT") and not os.path.exists(os.path.join(copy, name[:-4] + ".dbt")):
                os.symlink(name, os.path.join(copy, name[:-4] + ".dbt"))
        for name in sorted(os.listdir(copy)):
            if not name.lower().endswith(".dbf"):
                continue
            try:
                table = dbf.Table(os.path.join(copy, name))
                table.open(mode=dbf.READ_ONLY)
                for record in table:
                    for field in table.field_names:
                        record[field]
                table.close()
            except Exception as e:  # any refusal of the peer is the finding
                raise Failure("python3-dbf cannot read %s: %s" % (name, e))

    @staticmethod
    def tests_of(dump):
        """The test blocks of a dump by (job path, From, date, time)."""
        tests, key = {}, None
        for line in dump.splitlines():
            if line.startswith(" ") and key is not None:
                tests[key][1].append(line)
            elif line.startswith("test\t"):
                parts = line.split("\t")
                key = tuple(parts[1:5])
                tests[key] = (parts[5] if len(parts) > 5 else "", [line])
            else:
                key = None
        return tests

    def check_after_kill(self, folder, reported, reference):
        dump = self.dump(folder)  # the folder opens through the table layer
        self.korvdb_check(folder)
        self.peer_read(folder)
        for line in dump.splitlines():
            if line.startswith("orphans\t") and not line.endswith("\t0"):
                raise Failure("rows without a parent: " + line)
        tests = self.tests_of(dump)
        expected = self.tests_of(reference)
        for name in reported:
            job, test = name.split("/", 1)
            found = [k for k in tests if k[0] == "KORV/" + job and k[1] == test]
            if not found:
                raise Failure("reported test %s is missing" % name)
            if tests[found[0]][0] in ("", "E"):
                raise Failure("reported test %s is unfinished" % name)
        for key, (status, block) in tests.items():
            if status in ("", "E"):
                continue
            if key not in expected or expected[key][1] != block:
                raise Failure("test %s shows as complete without its rows:\n%s\nexpected:\n%s" %
                              ("/".join(key), "\n".join(block),
                               "\n".join(expected[key][1]) if key in expected else "(no such test)"))
        # The upload run again gives what an uninterrupted store gives.
        self.store(folder)
        again = self.dump(folder)
        if again != reference:
            raise Failure("the store run again differs from an uninterrupted one:\n" + diff(reference, again))


def diff(a, b):
    import difflib
    return "".join(difflib.unified_diff(a.splitlines(True), b.splitlines(True), "uninterrupted", "after the kill",
                                        n=1))


def main():
    args = parse_args()
    # A kill leaves the page cache whole, so the folders may live in memory: syncs cost
    # nothing there, and the cycles run several times faster.
    shm = "/dev/shm"
    work = tempfile.mkdtemp(prefix="korv-kill-", dir=shm if os.access(shm, os.W_OK) else None)
    h = Harness(args, work)
    rng = random.Random(args.seed)
    print("kill harness: mode %s, routine %s, seed %d" % (args.mode, args.routine, args.seed), flush=True)
    try:
        pristine = os.path.join(work, "pristine")
        h.run("create", pristine)
        reference_folder = os.path.join(work, "reference")
        shutil.copytree(pristine, reference_folder)
        count_file = os.path.join(work, "calls")
        counting = dict(h.env, LD_PRELOAD=args.shim, KORV_KILL_COUNT=count_file)
        started = time.monotonic()
        reported, status = h.store(reference_folder, env=counting if args.mode == "calls" else None)
        store_seconds = time.monotonic() - started
        reference = h.dump(reference_folder)
        h.korvdb_check(reference_folder)
        h.peer_read(reference_folder)
        if not reported:
            raise Failure("the uninterrupted store reported no test")

        if args.mode == "calls":
            with open(count_file) as f:
                calls = int(f.read())
            points = list(range(1, calls + 1))
            rng.shuffle(points)
            print("kill harness: %d file-changing calls in the store" % calls, flush=True)
        deadline = time.monotonic() + args.seconds
        cycle = 0
        while True:
            if args.cycles and cycle >= args.cycles:
                break
            if args.seconds and cycle > 0 and time.monotonic() >= deadline:
                break
            if args.mode == "calls" and cycle >= len(points):
                break
            if args.mode == "moments" and not args.cycles and not args.seconds:
                break
            folder = os.path.join(work, "cycle")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(pristine, folder)
            if args.mode == "moments":
                at = rng.uniform(0, store_seconds * 1.1)
                what = "after %.3f s" % at
                reported, status = h.store(folder, kill_after=at)
            else:
                at = points[cycle]
                what = "before file-changing call %d" % at
                reported, status = h.store(folder, env=dict(h.env, LD_PRELOAD=args.shim, KORV_KILL_AT=str(at)))
            try:
                h.check_after_kill(folder, reported, reference)
            except Failure as e:
                raise Failure("cycle %d, killed %s (%s), %d tests reported: %s" %
                              (cycle, what, "killed" if status else "not killed: the store ended first",
                               len(reported), e)) from None
            cycle += 1
        print("kill harness: %d cycles passed" % cycle + ("" if args.mode == "moments" else
                                                           " (%d of %d kill points)" % (cycle, len(points))))
        shutil.rmtree(work)
        return 0
    except Failure as e:
        print("kill harness: FAILED (seed %d): %s" % (args.seed, e))
        if args.keep:
            kept = os.path.join(args.keep, "korv-kill-seed%d" % args.seed)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(work, kept)
            print("kill harness: folders kept in " + kept)
        else:
            print("kill harness: folders left in " + work)
        return 1


if __name__ == "__main__":
    sys.exit(main())
