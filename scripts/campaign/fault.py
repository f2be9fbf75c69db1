#!/usr/bin/env python3
"""Fault campaign: the real program meets the faults of a contest day.

For each case the program starts in a fresh application directory under an Xvfb
of its own, contacts are logged through the window with xdotool, the fault is
made, more contacts are logged, and the script prints:

- what the operator saw: the titles of the program's message boxes, the
  warnings and errors of its error-log file, and a screenshot (status bar);
- whether the window stood still longer than 100 ms: a pinger sends the window
  manager's ping every 20 ms and times the GUI thread's answer (see
  common.Pinger);
- how many contacts were lost: after the fault is removed and the boxes are
  answered, one more contact makes the program rewrite autosave.json from its
  memory; every contact whose Return was pressed while the window took input
  must be in it.

    fault.py [--keep DIR] [--only NAME,...]
"""

import argparse
import os
import pty
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402


class BoxWatch(threading.Thread):
    """Collects the titles of the program's boxes while a case runs."""

    def __init__(self, program):
        super().__init__(daemon=True)
        self.program = program
        self.titles = []
        self.halt = threading.Event()

    def run(self):
        while not self.halt.is_set():
            for title in self.program.dialogs():
                if title == "quillontrabeck":
                    title = "quillontrabeck (an untitled popup: the open menu)"
                if title not in self.titles:
                    self.titles.append(title)
            time.sleep(0.2)

    def stop(self):
        self.halt.set()
        self.join()


class Case:
    def __init__(self, campaign, name, station):
        self.campaign = campaign
        self.name = name
        self.station = station
        self.x = campaign.x
        self.program = None
        self.pinger = None
        self.boxes = None
        self.typed = []
        self.notes = []
        self.log_lines_before = 0
        self.marks = []  # (monotonic time, what happened) to place the stalls

    def mark(self, what):
        self.marks.append((time.monotonic(), what))

    def start(self, restored=True):
        self.log_lines_before = len(self.station.error_log_lines())
        self.program = common.Program(self.x, self.station)
        self.mark("start")
        self.program.wait_window()
        self.pinger = common.Pinger(self.x.display, self.program.window)
        self.pinger.start()
        self.boxes = BoxWatch(self.program)
        self.boxes.start()
        if restored:
            time.sleep(common.RESTORE_SETTLED)
            self.program.focus()
        self.mark("restored")

    def log(self, count):
        for _ in range(count):
            self.campaign.number += 1
            call = common.call_for(self.campaign.number)
            open_boxes = self.program.dialogs()
            if open_boxes:
                # a modal box takes the keys: the operator answers it before the next contact
                self.notes.append("OE%s not typed: box \"%s\" open" % (call, ", ".join(open_boxes)))
                continue
            try:
                self.program.focus()
            except RuntimeError:
                self.notes.append("the main window did not take the focus for OE%s" % call)
                continue
            self.mark("logging OE" + call)
            self.program.log(call)
            self.typed.append("OE" + call)
            time.sleep(0.3)

    def answer_boxes(self):
        for _ in range(5):
            titles = self.program.dialogs()
            if not titles:
                return
            for window in self.x.windows(".", self.program.pid):
                if window != self.program.window and self.x.window_name(window) in titles:
                    self.x.tool(["windowfocus", "--sync", window])
                    self.x.tool(["key", "Return"])
            time.sleep(0.5)

    def finish(self):
        """Answers the boxes, logs one more contact and counts what the log lacks."""
        # the fault is over: what follows (answering boxes, the screenshot, which grabs
        # the X server) is not the program's stillness
        self.pinger.stop()
        self.answer_boxes()
        shot = os.path.join(self.campaign.shots, "%s.png" % self.name)
        self.x.screenshot(shot)
        self.log(1)
        deadline = time.monotonic() + 5
        calls, error = [], None
        while time.monotonic() < deadline:
            calls, error = common.read_autosave(self.station.autosave)
            if not error and self.typed and self.typed[-1] in calls:
                break
            time.sleep(0.1)
        self.boxes.stop()
        self.program.kill()
        lost = [call for call in self.typed if call not in (calls or [])]
        lines = self.station.error_log_lines()[self.log_lines_before:]
        warnings = [line.split(" | ", 2)[-1] for line in lines if "| WARNING |" in line or "| ERROR |" in line
                    or "| CRITICAL |" in line]
        warnings = [w for w in warnings if "geometry" not in w and "Startup timing" not in w
                    and "Statstable multi fit" not in w]
        longest = self.pinger.longest()
        stalls = self.pinger.stalls()
        placed = []
        for sent, seconds in self.pinger.rounds:
            if seconds > 0.1:
                before = [what for at, what in self.marks if at <= sent]
                placed.append("%.0f ms during %s" % (seconds * 1000, before[-1] if before else "start"))
        print("== %s" % self.name)
        for note in self.notes:
            print("   note: %s" % note)
        print("   boxes: %s" % (", ".join('"%s"' % t for t in self.boxes.titles) or "none"))
        for line in dict.fromkeys(warnings):
            print("   logged: %s" % line[:200])
        print("   screenshot: %s" % shot)
        print("   window still > 100 ms: %s (longest answer %s, %d pings)" % (
            "yes, %d times: %s" % (len(stalls), "; ".join(placed[:8]))
            if stalls else "no", "%.0f ms" % (longest * 1000) if longest else "none", len(self.pinger.rounds)))
        print("   contacts: %d typed, %d lost%s" % (len(self.typed), len(lost),
                                                   (" (" + " ".join(lost) + ")") if lost else ""))
        if error:
            print("   autosave.json at the end: unreadable: %s" % error)
        self.campaign.results.append((self.name, bool(stalls), len(lost)))
        sys.stdout.flush()


def root_mounts():
    return os.geteuid() == 0 and shutil.which("mount") is not None


def mount_tmpfs(path, size):
    os.makedirs(path, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s" % size, "tmpfs", path], check=True)


def unmount(path):
    subprocess.run(["umount", "-l", path], check=False)


class Campaign:
    def __init__(self, workdir):
        self.workdir = workdir
        self.shots = os.path.join(workdir, "screenshots")
        os.makedirs(self.shots, exist_ok=True)
        self.x = common.XServer()
        self.number = 5000
        self.results = []

    def station(self, name, folder=None):
        station = common.Station(self.workdir, name)
        if folder:
            # the save folder holds config.json and autosave.json
            shutil.copy(os.path.join(station.appdir, "config.json"), folder)
            station.set_preferences({"defaultSavefolder": folder.rstrip("/") + "/"})
            station.save_folder = folder
        return station

    # -- the cases -----------------------------------------------------------

    def full_folder(self):
        if not root_mounts():
            print("== full save folder: skipped (needs root to mount a small tmpfs)")
            return
        folder = os.path.join(self.workdir, "full-save-folder")
        mount_tmpfs(folder, "256k")
        try:
            case = Case(self, "full save folder", self.station("full", folder))
            case.start()
            case.log(3)
            # fill the folder but a few hundred bytes: the next autosave does not fit
            filler = os.path.join(folder, "filler")
            subprocess.run(["dd", "if=/dev/zero", "of=" + filler, "bs=1k", "count=1024"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            calls_before, _ = common.read_autosave(case.station.autosave)
            case.mark("folder full")
            case.log(3)
            calls_after, error = common.read_autosave(case.station.autosave)
            case.notes.append("autosave.json while full: %s" % (
                "unreadable: %s" % error if error else "%d contacts (before filling %d)" % (
                    len(calls_after), len(calls_before or []))))
            time.sleep(1)
            os.remove(filler)
            case.finish()
        finally:
            unmount(folder)

    def read_only_folder(self):
        folder = os.path.join(self.workdir, "readonly-save-folder")
        os.makedirs(folder)
        case = Case(self, "read-only save folder", self.station("readonly", folder))
        case.start()
        case.log(2)
        if root_mounts():
            subprocess.run(["mount", "--bind", "-o", "ro", folder, folder], check=True)
            subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=False)
        else:
            os.chmod(folder, 0o555)
        case.mark("folder read-only")
        try:
            case.log(3)
            time.sleep(1)
        finally:
            if root_mounts():
                unmount(folder)
            else:
                os.chmod(folder, 0o755)
        case.finish()

    def unreadable_autosave(self):
        station = self.station("unreadable")
        log = common.big_log(5)
        # the last session's file, cut off in the middle of a record
        text = __import__("json").dumps(log, indent=2)
        with open(station.autosave, "w", encoding="ascii") as handle:
            handle.write(text[: len(text) * 2 // 3])
        case = Case(self, "unreadable autosave.json", station)
        case.start(restored=False)
        time.sleep(3)
        case.notes.append("files beside it after the restore: %s" % ", ".join(
            sorted(n for n in os.listdir(station.appdir) if "autosave" in n)))
        case.answer_boxes()
        case.log(3)
        case.finish()

    def start_flrig(self, port):
        config = tempfile.mkdtemp(prefix="flrig-", dir=self.workdir)
        for name, application, keys in (("flrig.prefs", "flrig", "xcvr_name:NONE"),
                                        ("NONE.prefs", "NONE", "xmlport:%d" % port)):
            with open(os.path.join(config, name), "w") as handle:
                handle.write("; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n"
                             "; application: %s\n\n[.]\n\nversion:1.4.7\n%s\n" % (application, keys))
        flrig = subprocess.Popen(["flrig", "--test", "--config-dir", config + "/"], env=self.x.env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", port), 0.5):
                    time.sleep(1.0)
                    return flrig
            except OSError:
                time.sleep(0.2)
        flrig.kill()
        flrig.wait()
        raise RuntimeError("flrig does not listen on %d" % port)

    def flrig(self):
        if not shutil.which("flrig"):
            print("== flrig: skipped (flrig is not installed)")
            return
        port = free_port()
        flrig = self.start_flrig(port)
        try:
            for what in ("frozen", "killed"):
                station = self.station("flrig-" + what)
                station.set_preferences({"CAT_IPv4Adress": "127.0.0.1", "CAT_Port": str(port),
                                         "CAT_AutoEnable": "1"})
                case = Case(self, "flrig %s while connected" % what, station)
                case.start()
                time.sleep(1)
                case.log(2)
                if what == "frozen":
                    os.kill(flrig.pid, signal.SIGSTOP)
                    case.mark("flrig frozen")
                    case.log(3)
                    time.sleep(3)
                    os.kill(flrig.pid, signal.SIGCONT)
                    case.mark("flrig thawed")
                    time.sleep(1)
                else:
                    os.kill(flrig.pid, signal.SIGKILL)
                    flrig.wait()
                    case.mark("flrig killed")
                    case.log(3)
                    time.sleep(3)
                case.finish()
        finally:
            if flrig.poll() is None:
                os.kill(flrig.pid, signal.SIGCONT)
                flrig.kill()
                flrig.wait()

    def keyer(self):
        master, slave = pty.openpty()
        path = os.ttyname(slave)
        halt = threading.Event()

        def serve():
            admin = False
            while not halt.is_set():
                try:
                    import select
                    ready, _, _ = select.select([master], [], [], 0.05)
                    if not ready:
                        continue
                    data = os.read(master, 256)
                except OSError:
                    return
                for byte in data:
                    if admin and byte == 0x02:
                        os.write(master, b"\x17")  # host open: answer with the version
                    admin = (not admin) and byte == 0x00

        server = threading.Thread(target=serve, daemon=True)
        server.start()
        station = self.station("keyer")
        station.set_preferences({"CW_Keyer_selected": "WinKeyer", "WinKeyer_AutoEnable": "1",
                                 "CW_WinKeyer_Settings": "%s, 1200, EIGHTBITS, STOPBITS_TWO, PARITY_NONE, None" % path})
        case = Case(self, "keyer pseudo-terminal closed", station)
        case.start()
        time.sleep(1)
        case.log(2)
        halt.set()
        server.join()
        os.close(master)
        os.close(slave)
        case.mark("pseudo-terminal closed")
        case.log(3)
        time.sleep(2)
        case.finish()

    def log_server(self):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        port = listener.getsockname()[1]
        held = []
        halt = threading.Event()

        def accept():
            listener.settimeout(0.2)
            while not halt.is_set():
                try:
                    connection, _ = listener.accept()
                    held.append(connection)  # accepted, read by nobody, never answered
                except socket.timeout:
                    continue

        server = threading.Thread(target=accept, daemon=True)
        server.start()
        station = self.station("logserver")
        station.set_preferences({"LogServerURL": "http://127.0.0.1:%d" % port})
        case = Case(self, "log server hanging", station)
        case.start()
        case.log(2)
        # Log einreichen -> Aktuellen Stand hochladen, through the menu bar as an operator would
        case.mark("upload through the menu")
        self.open_submit_menu(case)
        time.sleep(0.3)
        case.notes.append("connections to the hanging server: %d" % len(held))
        case.log(3)
        time.sleep(5)
        case.notes.append("connections to the hanging server after 5 s: %d" % len(held))
        case.finish()
        halt.set()
        server.join()
        for connection in held:
            connection.close()
        listener.close()

    def open_submit_menu(self, case):
        """Clicks "Log einreichen" in the menu bar and "Aktuellen Stand hochladen" in it."""
        code, geometry = self.x.tool(["getwindowgeometry", "--shell", case.program.window])
        values = dict(line.split("=") for line in geometry.splitlines() if "=" in line)
        left, top = int(values.get("X", 0)), int(values.get("Y", 0))
        # the menu bar reads "Contest  Export  Log einreichen ..."; its titles are found by
        # clicking along the bar until a menu opens whose first entry starts the upload
        for x in range(150, 260, 10):
            self.x.tool(["mousemove", str(left + x), str(top + 10)])
            self.x.tool(["click", "1"])
            time.sleep(0.3)
            menus = [w for w in self.x.windows("", case.program.pid) if w != case.program.window]
            if menus:
                case.notes.append("menu opened at x=%d" % x)
                self.x.tool(["key", "Down", "Return"])
                return
        case.notes.append("the menu did not open")

    def run(self, only):
        cases = {"full": self.full_folder, "readonly": self.read_only_folder, "unreadable": self.unreadable_autosave,
                 "flrig": self.flrig, "keyer": self.keyer, "logserver": self.log_server}
        try:
            for name, case in cases.items():
                if only and name not in only:
                    continue
                try:
                    case()
                except Exception as error:  # one broken case must not hide the others
                    print("== %s: the case could not run: %s" % (name, error))
                    sys.stdout.flush()
        finally:
            self.x.stop()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--keep", help="work in this folder and leave it (screenshots, program output)")
    parser.add_argument("--only", default="", help="full,readonly,unreadable,flrig,keyer,logserver")
    args = parser.parse_args()
    if not os.access(common.PROGRAM, os.X_OK):
        print("build the program first: %s" % common.PROGRAM, file=sys.stderr)
        return 2
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        workdir, holder = args.keep, None
    else:
        holder = tempfile.TemporaryDirectory(prefix="qtb-fault-")
        workdir = holder.name
    campaign = Campaign(workdir)
    campaign.run([name for name in args.only.split(",") if name])
    stalled = sum(1 for _, stall, _ in campaign.results if stall)
    lost = sum(count for _, _, count in campaign.results)
    print("%d cases, %d with the window standing still > 100 ms, %d contacts lost" % (
        len(campaign.results), stalled, lost))
    if holder:
        holder.cleanup()
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
