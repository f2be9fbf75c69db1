#!/usr/bin/env python3
"""Crash campaign: start the real program, log contacts through its window as a
fast operator types them, kill it with SIGKILL at a random moment, start it
again and check that no contact confirmed before the kill is missing.

A contact is confirmed once a readable autosave.json on disk held it before the
kill. After every kill autosave.json must still be a readable log holding every
confirmed contact; after the restart the first contact logged makes the program
rewrite autosave.json from its memory, which must again hold every confirmed
contact (this is the log the window restored and shows).

Kill moments: during start-up (before, at or after the restore one second after
start), while typing a contact, just after Return, idle, and during the long
autosave of a log of 50,000 contacts (a second application directory).

    crash.py N [--seed S] [--keep DIR]
"""

import argparse
import os
import random
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

MODES = ("startup", "typing", "after-return", "idle", "long-autosave")
BIG_LOG = 50000


class Ledger:
    """What one application directory has been through."""

    def __init__(self, station, name):
        self.station = station
        self.name = name
        self.confirmed = set()   # typed contacts ever confirmed on disk
        self.lost = set()
        self.typed = 0

    def next_contact(self, number):
        self.typed += 1
        return common.call_for(number)


def wait_confirmed(watch, call, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if watch.has("OE" + call):
            return True
        time.sleep(0.005)
    return False


def check_file(ledger, report, when):
    """autosave.json after a kill or a restart: a readable log with every confirmed contact."""
    calls, error = common.read_autosave(ledger.station.autosave)
    if error:
        report["corrupt"] += 1
        report["events"].append("%s: autosave.json unreadable %s: %s" % (ledger.name, when, error))
        return None
    missing = ledger.confirmed - set(calls)
    if missing:
        ledger.lost |= missing
        report["events"].append("%s: %s misses %d confirmed contacts: %s" % (
            ledger.name, when, len(missing), " ".join(sorted(missing)[:10])))
    return calls


class Campaign:
    def __init__(self, workdir, seed):
        self.rng = random.Random(seed)
        self.x = common.XServer()
        self.small = Ledger(common.Station(workdir, "small"), "small log")
        self.big = Ledger(common.Station(workdir, "big", BIG_LOG), "50,000-contact log")
        self.number = self.rng.randrange(1000)  # call signs never repeat within a run
        self.report = {"kills": 0, "corrupt": 0, "events": [], "modes": {m: 0 for m in MODES},
                       "autosave_seconds": []}

    def contact(self, ledger):
        self.number += 1
        return ledger.next_contact(self.number)

    def log_contact(self, program, watch, ledger, timeout):
        """Types one contact with Return and waits until autosave.json holds it."""
        call = self.contact(ledger)
        started = time.monotonic()
        program.log(call)
        if not wait_confirmed(watch, call, timeout):
            self.report["events"].append("%s: OE%s was typed but autosave.json did not take it within %d s" % (
                ledger.name, call, timeout))
            return None
        return time.monotonic() - started

    def restart_check(self, program, watch, ledger, timeout):
        """The first contact after a restart is written from the restored log in memory."""
        if self.log_contact(program, watch, ledger, timeout) is None:
            return False
        check_file(ledger, self.report, "after the restart (written from the restored log)")
        return True

    def cycle(self, mode):
        ledger = self.big if mode == "long-autosave" else self.small
        timeout = 60 if ledger is self.big else 5
        watch = common.AutosaveWatch(ledger.station.autosave, 0.05 if ledger is self.big else 0.005)
        watch.start()
        program = common.Program(self.x, ledger.station)
        try:
            if mode == "startup":
                time.sleep(self.rng.uniform(0.0, 2.0))
            else:
                program.start_restored()
                titles = program.dialogs()
                if titles:
                    self.report["events"].append("%s: boxes after start: %s" % (ledger.name, ", ".join(titles)))
                if self.restart_check(program, watch, ledger, timeout):
                    for _ in range(self.rng.randint(0, 2)):
                        seconds = self.log_contact(program, watch, ledger, timeout)
                        if seconds and ledger is self.big:
                            self.report["autosave_seconds"].append(seconds)
                self.kill_moment(mode, program, ledger)
        finally:
            program.kill()
            self.report["kills"] += 1
            self.report["modes"][mode] += 1
            watch.stop()
        with watch.lock:
            typed_seen = {c[2:] for c in watch.confirmed if c.startswith("OE")}
            for error in watch.unreadable:
                self.report["events"].append("%s: a replaced autosave.json was unreadable: %s" % (ledger.name, error))
        ledger.confirmed |= {"OE" + c for c in typed_seen if len(c) == 4}
        check_file(ledger, self.report, "after the %s kill" % mode)

    def kill_moment(self, mode, program, ledger):
        if mode == "typing":
            call = self.contact(ledger)
            typist = threading.Thread(target=program.log, args=(call,), daemon=True)
            typist.start()
            time.sleep(self.rng.uniform(0.0, 0.25))
        elif mode == "after-return":
            program.log(self.contact(ledger))
            time.sleep(self.rng.uniform(0.0, 0.03))
        elif mode == "idle":
            time.sleep(self.rng.uniform(0.2, 2.0))
        elif mode == "long-autosave":
            program.log(self.contact(ledger))
            seconds = self.report["autosave_seconds"]
            longest = max(seconds) if seconds else 1.0
            time.sleep(self.rng.uniform(0.0, longest))

    def final_check(self):
        """One more start of each directory proves the last kill's restore."""
        for ledger in (self.small, self.big):
            timeout = 60 if ledger is self.big else 5
            watch = common.AutosaveWatch(ledger.station.autosave, 0.05)
            watch.start()
            program = common.Program(self.x, ledger.station)
            try:
                program.start_restored()
                self.restart_check(program, watch, ledger, timeout)
            finally:
                program.kill()
                watch.stop()

    def leftovers(self):
        found = []
        for ledger in (self.small, self.big):
            found += [name for name in os.listdir(ledger.station.appdir)
                      if name.startswith("autosave.json") and name != "autosave.json"]
        return found

    def run(self, count):
        plan = [MODES[i % len(MODES)] for i in range(count)]
        self.rng.shuffle(plan)
        try:
            for index, mode in enumerate(plan, 1):
                self.cycle(mode)
                print("kill %d/%d (%s): %d confirmed, %d lost, %d corrupt" % (
                    index, count, mode, len(self.small.confirmed) + len(self.big.confirmed),
                    len(self.small.lost) + len(self.big.lost), self.report["corrupt"]), flush=True)
            self.final_check()
        finally:
            self.x.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", help="work in this folder and leave it (for a look after a fault)")
    args = parser.parse_args()
    if not os.access(common.PROGRAM, os.X_OK):
        print("build the program first: %s" % common.PROGRAM, file=sys.stderr)
        return 2
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("seed %d" % seed, flush=True)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        workdir, holder = args.keep, None
    else:
        holder = tempfile.TemporaryDirectory(prefix="qtb-crash-")
        workdir = holder.name
    campaign = Campaign(workdir, seed)
    campaign.run(args.count)
    report = campaign.report
    confirmed = len(campaign.small.confirmed) + len(campaign.big.confirmed)
    lost = len(campaign.small.lost) + len(campaign.big.lost)
    for event in report["events"]:
        print("  " + event)
    print("kill moments: " + ", ".join("%s %d" % item for item in report["modes"].items()))
    if report["autosave_seconds"]:
        print("contact to autosave on disk with %d contacts: %.2f s median" % (
            BIG_LOG, sorted(report["autosave_seconds"])[len(report["autosave_seconds"]) // 2]))
    leftovers = campaign.leftovers()
    if leftovers:
        print("half-written temporary files left beside autosave.json: %d" % len(leftovers))
    print("%d kills, %d contacts confirmed, %d lost, %d corrupt files" % (report["kills"], confirmed, lost,
                                                                            report["corrupt"]))
    if holder:
        holder.cleanup()
    return 1 if lost or report["corrupt"] else 0


if __name__ == "__main__":
    sys.exit(main())
