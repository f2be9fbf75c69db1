#!/usr/bin/env python3
"""Screenshots of the real program at a given screen size and font level.

Starts the built program (build/quillontrabeck with build/appdir) under its own
Xvfb with a fresh HOME, a station configuration of a contest running today and a
log of worked contacts, sizes the window to the whole screen as an operator on a
small laptop would, and saves a PNG of the screen. Nothing of the user's own
settings or files is touched.

    scripts/screenshots.py OUTDIR [--size 1366x768] [--levels 5,7] [--contacts 60]

Each picture is OUTDIR/window-WxH-LEVELNAME.png. Needs Xvfb, xdotool and
ImageMagick's import (scripts/install-deps.sh installs them).
"""

import argparse
import datetime
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL_NAMES = {"4": "klein", "5": "normal", "6": "gross", "7": "riesig"}


def read_lines_cp1252(path):
    with open(path, "rb") as handle:
        return handle.read().decode("cp1252", errors="replace").splitlines()


def make_log(appdir, count, today):
    """Contacts with calls from the shipped call list and districts of the list."""
    districts = [line.split(";")[1].strip()
                 for line in read_lines_cp1252(os.path.join(appdir, "contestsettings", "TIRQ_40_80.csv"))[1:]
                 if line.count(";") >= 2]
    calls = [line.split(";")[0].strip() for line in read_lines_cp1252(os.path.join(appdir, "OeCallList.txt"))
             if line.startswith("OE") and ";" in line]
    rng = random.Random(7)
    log = {}
    start = datetime.datetime.combine(today, datetime.time(7, 0))
    for number in range(count):
        stamp = (start + datetime.timedelta(seconds=40 * number)).strftime("%Y-%m-%d %H%M%S")
        band = "80" if number % 3 else "40"
        mode = "SSB" if number % 4 else "CW"
        report = "59" if mode == "SSB" else "599"
        log[str(number)] = [str(number), stamp, rng.choice(calls), band, mode, report, report,
                            rng.choice(districts) if districts else "AM", "", "", "", ""]
    return log


def prepare(workdir, contacts):
    today = datetime.date.today()
    appdir = os.path.join(workdir, "app")
    shutil.copytree(os.path.join(ROOT, "build", "appdir"), appdir)
    config = {
        "Stationcall": "OE3XYZ", "Contestdate": today.isoformat(), "QTH": "JN88EF",
        "Power": "Low-Power bis 100 W", "Gender": "OM", "OffgridTrue": "False",
        "ChecklogTrue": "False", "UploadLog": "False", "Mydistrict": "AM", "Category": "SSB",
        "Licencedate": "2015-01-01", "Operatorlist": ["OE3XYZ"], "Stationdescription": "",
        "Contestdefinitionfile": "TIRQ_40m_80m.contest", "Name": "", "Adresse": "",
        "Email": "", "Phone": "",
    }
    with open(os.path.join(appdir, "config.json"), "w", encoding="ascii") as handle:
        json.dump(config, handle, indent=2)
    with open(os.path.join(appdir, "autosave.json"), "w", encoding="ascii") as handle:
        json.dump(make_log(appdir, contacts, today), handle, indent=2)
    home = os.path.join(workdir, "home")
    os.makedirs(os.path.join(home, ".config", "Quillontrabeck"))
    return appdir, home


def free_display():
    for number in range(140, 240):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no free X display")


def wait_for_window(env, timeout=15.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quillontrabeck \\("],
                               env=env, capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.strip():
            return found.stdout.split()[0]
        time.sleep(0.2)
    raise RuntimeError("the program's window did not show")


def shoot(outdir, width, height, level, contacts):
    with tempfile.TemporaryDirectory(prefix="qtb-shot-") as workdir:
        appdir, home = prepare(workdir, contacts)
        with open(os.path.join(home, ".config", "Quillontrabeck", "Quillontrabeck.conf"), "w") as handle:
            handle.write("[General]\nappFontsize=%s\n" % level)
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, DISPLAY=":%d" % display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
        env.pop("XDG_SESSION_TYPE", None)
        program = None
        try:
            for _ in range(50):
                if os.path.exists("/tmp/.X11-unix/X%d" % display):
                    break
                time.sleep(0.1)
            program = subprocess.Popen([os.path.join(ROOT, "build", "quillontrabeck")], cwd=appdir, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = wait_for_window(env)
            # a small laptop: the window takes the whole screen
            subprocess.run(["xdotool", "windowmove", window, "0", "0"], env=env, check=True)
            subprocess.run(["xdotool", "windowsize", window, str(width), str(height)], env=env, check=True)
            time.sleep(3.0)  # the restore runs one second after start, the map renders after it
            target = os.path.join(outdir, "window-%dx%d-%s.png" % (width, height, LEVEL_NAMES.get(level, level)))
            subprocess.run(["import", "-display", ":%d" % display, "-window", "root", target], env=env, check=True)
            print(target)
        finally:
            if program:
                program.send_signal(signal.SIGKILL)
                program.wait()
            xvfb.terminate()
            xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir")
    parser.add_argument("--size", default="1366x768")
    parser.add_argument("--levels", default="5,7", help="font levels: 4 klein, 5 normal, 6 gross, 7 riesig")
    parser.add_argument("--contacts", type=int, default=60)
    args = parser.parse_args()
    width, height = (int(value) for value in args.size.lower().split("x"))
    os.makedirs(args.outdir, exist_ok=True)
    for level in args.levels.split(","):
        shoot(args.outdir, width, height, level.strip(), args.contacts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
