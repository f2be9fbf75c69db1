"""Shared pieces of the crash and fault campaigns.

The real program (build/quillontrabeck) runs in a temporary application
directory copied from build/appdir, with a fresh HOME and preference store, under
an Xvfb of its own. It is driven by keystrokes through xdotool, the way an
operator drives it; nothing inside the program is called. Every process started
here is stopped by its process id.
"""

import ctypes
import ctypes.util
import datetime
import json
import os
import random
import select
import shutil
import signal
import subprocess
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM = os.path.join(ROOT, "build", "quillontrabeck")
MAIN_TITLE = "^Quillontrabeck \\("
RESTORE_SETTLED = 1.6  # the program restores the log one second after start


def today_config():
    return {
        "Stationcall": "OE3XYZ", "Contestdate": datetime.date.today().isoformat(), "QTH": "JN88EF",
        "Power": "Low-Power bis 100 W", "Gender": "OM", "OffgridTrue": "False",
        "ChecklogTrue": "False", "UploadLog": "False", "Mydistrict": "AM", "Category": "SSB",
        "Licencedate": "2015-01-01", "Operatorlist": ["OE3XYZ"], "Stationdescription": "",
        "Contestdefinitionfile": "TIRQ_40m_80m.contest", "Name": "", "Adresse": "",
        "Email": "", "Phone": "",
    }


def big_log(count, prefix="9"):
    """`count` contacts of today, with call signs the campaigns never type."""
    start = datetime.datetime.combine(datetime.date.today(), datetime.time(7, 0))
    log = {}
    for number in range(count):
        stamp = (start + datetime.timedelta(seconds=number % 40000)).strftime("%Y-%m-%d %H%M%S")
        call = "OE%s%s" % (prefix, letters(number, 4))
        log[str(number)] = [str(number), stamp, call, "80", "SSB", "59", "59", "AM", "", "", "", ""]
    return log


def letters(number, width):
    text = ""
    for _ in range(width):
        text = chr(ord("A") + number % 26) + text
        number //= 26
    return text


class Station:
    """An application directory and a preference store of its own."""

    def __init__(self, workdir, name, contacts=0):
        self.dir = os.path.join(workdir, name)
        self.appdir = os.path.join(self.dir, "app")
        self.home = os.path.join(self.dir, "home")
        self.save_folder = self.appdir  # moved by the preference defaultSavefolder
        shutil.copytree(os.path.join(ROOT, "build", "appdir"), self.appdir)
        with open(os.path.join(self.appdir, "config.json"), "w", encoding="ascii") as handle:
            json.dump(today_config(), handle, indent=2)
        if contacts:
            with open(self.autosave, "w", encoding="ascii") as handle:
                json.dump(big_log(contacts), handle, indent=2)
        os.makedirs(os.path.join(self.home, ".config", "Quillontrabeck"))
        os.makedirs(os.path.join(self.home, "runtime"), mode=0o700)
        # nothing may reach the network: the update check and the servers go to a closed local port
        self.set_preferences({"VersionSourceURL": "http://127.0.0.1:9/versioninfo.txt",
                              "CallListURL": "http://127.0.0.1:9/OeCallList.txt",
                              "LogServerURL": "http://127.0.0.1:9"})

    @property
    def autosave(self):
        return os.path.join(self.save_folder, "autosave.json")

    @property
    def preference_file(self):
        return os.path.join(self.home, ".config", "Quillontrabeck", "Quillontrabeck.conf")

    def set_preferences(self, values):
        """Adds keys to the [General] group of the program's INI preference store."""
        lines = []
        if os.path.exists(self.preference_file):
            with open(self.preference_file, encoding="utf-8") as handle:
                lines = [line.rstrip("\n") for line in handle if line.strip() and line.strip() != "[General]"]
        keys = {line.split("=", 1)[0]: line for line in lines}
        for key, value in values.items():
            keys[key] = "%s=%s" % (key, value)
        with open(self.preference_file, "w", encoding="utf-8") as handle:
            handle.write("[General]\n" + "\n".join(keys.values()) + "\n")

    def error_log_lines(self):
        """The program's daily error-log file(s) in the application directory."""
        lines = []
        for name in sorted(os.listdir(self.appdir)):
            if name.endswith("Quillontrabeck.error"):
                with open(os.path.join(self.appdir, name), encoding="utf-8", errors="replace") as handle:
                    lines += handle.read().splitlines()
        return lines


def read_autosave(path):
    """(calls in log order, None) or (None, why the file is not a log)."""
    try:
        with open(path, "rb") as handle:
            raw = handle.read()
    except FileNotFoundError:
        return [], None
    except OSError as error:
        return None, str(error)
    try:
        log = json.loads(raw.decode("ascii"))
    except (UnicodeDecodeError, ValueError) as error:
        return None, "not JSON (%d bytes): %s" % (len(raw), error)
    if not isinstance(log, dict):
        return None, "not a JSON object"
    calls = []
    for key, record in log.items():
        if not (isinstance(record, list) and len(record) == 12 and all(isinstance(v, str) for v in record)):
            return None, "record %s is not twelve texts" % key
        if record[0] != key:
            return None, "record %s carries id %s" % (key, record[0])
        calls.append(record[2])
    return calls, None


class AutosaveWatch(threading.Thread):
    """Reads autosave.json whenever it was replaced and remembers every call sign
    a readable version held: those contacts are confirmed on disk."""

    def __init__(self, path, interval=0.005):
        super().__init__(daemon=True)
        self.path = path
        self.interval = interval
        self.confirmed = set()
        self.unreadable = []
        self.versions = 0
        self.lock = threading.Lock()
        self.halt = threading.Event()
        self.last = None

    def check(self):
        try:
            info = os.stat(self.path)
        except FileNotFoundError:
            return
        key = (info.st_ino, info.st_mtime_ns, info.st_size)
        if key == self.last:
            return
        calls, error = read_autosave(self.path)
        with self.lock:
            self.last = key
            if error:
                self.unreadable.append(error)
            else:
                self.versions += 1
                self.confirmed.update(calls)

    def has(self, call):
        with self.lock:
            return call in self.confirmed

    def snapshot(self):
        with self.lock:
            return set(self.confirmed)

    def run(self):
        while not self.halt.is_set():
            self.check()
            time.sleep(self.interval)

    def stop(self):
        self.halt.set()
        self.join()
        self.check()  # the last version written before the kill


def free_display():
    for number in range(160, 260):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no free X display")


class XServer:
    def __init__(self, size="1280x1024"):
        self.number = free_display()
        self.display = ":%d" % self.number
        self.process = subprocess.Popen(["Xvfb", self.display, "-screen", "0", size + "x24", "-noreset", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            if os.path.exists("/tmp/.X11-unix/X%d" % self.number) and self.tool(["getmouselocation"])[0] == 0:
                return
            time.sleep(0.1)
        self.stop()
        raise RuntimeError("Xvfb on %s does not answer" % self.display)

    def env(self, station=None):
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb", XDG_SESSION_TYPE="x11",
                   LANG="C.UTF-8")
        env.pop("WAYLAND_DISPLAY", None)
        if station:
            env.update(HOME=station.home, XDG_CONFIG_HOME=os.path.join(station.home, ".config"),
                       XDG_DATA_HOME=os.path.join(station.home, ".local", "share"),
                       XDG_RUNTIME_DIR=os.path.join(station.home, "runtime"))
        return env

    def tool(self, args, timeout=5):
        try:
            done = subprocess.run(["xdotool"] + args, env=self.env(), capture_output=True, text=True,
                                  timeout=timeout)
            return done.returncode, done.stdout.strip()
        except subprocess.TimeoutExpired:
            return -1, ""

    def windows(self, title, pid=None):
        args = ["search", "--all", "--onlyvisible"] + (["--pid", str(pid)] if pid else []) + ["--name", title]
        code, out = self.tool(args)
        return out.split() if code == 0 and out else []

    def window_name(self, window):
        return self.tool(["getwindowname", window])[1]

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Program:
    """One run of the real program."""

    def __init__(self, xserver, station):
        self.x = xserver
        self.station = station
        self.out = open(os.path.join(station.dir, "program.out"), "ab")
        self.process = subprocess.Popen([PROGRAM], cwd=station.appdir, env=xserver.env(station),
                                        stdout=self.out, stderr=self.out)
        self.started = time.monotonic()
        self.window = None

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_window(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.running():
            found = self.x.windows(MAIN_TITLE, self.pid)
            if found:
                self.window = found[0]
                return self.window
            time.sleep(0.05)
        raise RuntimeError("the main window does not appear (program %s)" %
                           ("running" if self.running() else "ended with %s" % self.process.returncode))

    def focus(self):
        self.x.tool(["windowfocus", "--sync", self.window])
        code, focused = self.x.tool(["getwindowfocus"])
        if focused != self.window:
            raise RuntimeError("the main window does not take the keyboard focus")

    def start_restored(self):
        self.wait_window()
        rest = RESTORE_SETTLED - (time.monotonic() - self.started)
        if rest > 0:
            time.sleep(rest)
        self.focus()

    def type(self, text, delay=20):
        self.x.tool(["type", "--delay", str(delay), text], timeout=30)

    def log(self, call, exchange="am", delay=20):
        """A contact as an operator types it: call sign suffix, space, exchange, Return."""
        self.type(call, delay)
        self.key("space")
        self.type(exchange, delay)
        self.key("Return")

    def key(self, *names):
        self.x.tool(["key"] + list(names))

    def dialogs(self):
        """Titles of the program's shown windows other than the main window."""
        code, out = self.x.tool(["search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name", ""])
        titles = []
        for window in (out.split() if code == 0 else []):
            if window == self.window:
                continue
            name = self.x.window_name(window)
            if name and not name.startswith("Quillontrabeck ("):
                titles.append(name)
        return titles

    def kill(self):
        if self.running():
            os.kill(self.pid, signal.SIGKILL)
        self.process.wait()
        self.out.close()
        deadline = time.monotonic() + 5
        while self.window and time.monotonic() < deadline and self.window in self.x.windows(MAIN_TITLE):
            time.sleep(0.05)

    def stop(self):
        self.kill()


class Pinger(threading.Thread):
    """Measures whether the program's GUI thread answers.

    Every 20 ms it sends the window the window manager's ping (a ClientMessage
    WM_PROTOCOLS/_NET_WM_PING, which Qt's xcb plugin answers from the GUI
    thread's event loop by sending the event back to the root window) and waits
    for that answer before it sends the next one. A round trip longer than 100 ms
    means the window stood still that long: it repaints nothing and takes no key.

    Qt sends the answer with the substructure-redirect mask only, which one
    client alone (a window manager) may select on the root. There is no window
    manager on the campaign's X server, so the pinger takes that part and does
    what a window manager must: it maps and configures windows as asked.
    """

    class MapRequest(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]

    class ConfigureRequest(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                    ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("above", ctypes.c_ulong), ("detail", ctypes.c_int),
                    ("value_mask", ctypes.c_ulong)]

    class WindowChanges(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]

    MapRequestType = 20
    ConfigureRequestType = 23

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    ClientMessageType = 33
    SubstructureNotifyMask = 1 << 19
    SubstructureRedirectMask = 1 << 20

    def __init__(self, display, window, interval=0.02):
        super().__init__(daemon=True)
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open %s" % display)
        self.root = x11.XDefaultRootWindow(self.dpy)
        self.window = int(window)
        self.protocols = x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping = x11.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        x11.XSelectInput(self.dpy, self.root, self.SubstructureNotifyMask | self.SubstructureRedirectMask)
        x11.XSync(self.dpy, 0)
        self.interval = interval
        self.halt = threading.Event()
        self.rounds = []      # (sent at, round trip in s) of answered pings
        self.unanswered = None  # seconds of the ping still open at the end
        self.counter = 0

    def send(self):
        self.counter += 1
        message = self.ClientMessage()
        message.type = self.ClientMessageType
        message.send_event = 1
        message.window = self.window
        message.message_type = self.protocols
        message.format = 32
        message.data[0] = self.ping
        message.data[1] = self.counter  # the "time stamp": tells the answers apart
        message.data[2] = self.window
        self.x11.XSendEvent(self.dpy, self.window, 0, 0, ctypes.byref(message))
        self.x11.XFlush(self.dpy)
        return self.counter

    def answered(self, number, deadline):
        event = (ctypes.c_long * 24)()
        fd = self.x11.XConnectionNumber(self.dpy)
        while True:
            while self.x11.XPending(self.dpy):
                self.x11.XNextEvent(self.dpy, event)
                message = ctypes.cast(event, ctypes.POINTER(self.ClientMessage)).contents
                if message.type == self.MapRequestType:
                    request = ctypes.cast(event, ctypes.POINTER(self.MapRequest)).contents
                    self.x11.XMapWindow(self.dpy, request.window)
                    self.x11.XFlush(self.dpy)
                elif message.type == self.ConfigureRequestType:
                    request = ctypes.cast(event, ctypes.POINTER(self.ConfigureRequest)).contents
                    changes = self.WindowChanges(request.x, request.y, request.width, request.height,
                                                 request.border_width, request.above, request.detail)
                    self.x11.XConfigureWindow(self.dpy, request.window, request.value_mask & 0x7f,
                                              ctypes.byref(changes))
                    self.x11.XFlush(self.dpy)
                elif (message.type == self.ClientMessageType and message.message_type == self.protocols
                        and message.data[0] == self.ping and message.data[1] == number):
                    return True
            left = deadline - time.monotonic()
            if left <= 0 or self.halt.is_set():
                return False
            select.select([fd], [], [], min(left, 0.05))

    def run(self):
        while not self.halt.is_set():
            sent = time.monotonic()
            number = self.send()
            while not self.answered(number, time.monotonic() + 0.5):
                if self.halt.is_set():
                    self.unanswered = time.monotonic() - sent
                    return
            self.rounds.append((sent, time.monotonic() - sent))
            time.sleep(self.interval)

    def stop(self):
        self.halt.set()
        self.join()
        self.x11.XCloseDisplay(self.dpy)

    def longest(self):
        values = [r for _, r in self.rounds] + ([self.unanswered] if self.unanswered else [])
        return max(values) if values else None

    def stalls(self, limit=0.1):
        values = [r for _, r in self.rounds if r > limit] + (
            [self.unanswered] if self.unanswered and self.unanswered > limit else [])
        return values


def call_for(number):
    """A unique call sign suffix: a district digit and three letters."""
    return "%d%s" % (1 + number % 9, letters(number // 9, 3))
