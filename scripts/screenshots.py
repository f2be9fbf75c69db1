#!/usr/bin/env python3
"""Screenshots of the real program for the handbook and the README.

Starts the built program (build/quillontrabeck with build/appdir) under its own
Xvfb with a fresh HOME, a station configuration of a contest running today and a
log of worked contacts, sizes the window to the whole screen as an operator on a
small laptop would, and saves a PNG of the screen. Nothing of the user's own
settings or files is touched.

    scripts/screenshots.py [OUTDIR] [--size 1366x768] [--levels 5,7] [--contacts 60] [--no-details]

OUTDIR defaults to docs/. Each whole-screen picture is OUTDIR/window-WxH-LEVELNAME.png.
At 1366x768 and level 5 ("Normal") the run also types a call sign, so that the
partial-call dock and the call list's name show, and saves the handbook's detail
pictures cut from the screen: handbook-entry.png (entry tab), handbook-partial.png
(partial calls), handbook-stats.png (statistics dock, tab "Tabellen"),
handbook-rates.png (tab "Raten"), handbook-map.png (map dock) and handbook-cw.png
(CW dock). Every picture is stripped and reduced to a 256-colour palette.

Needs Xvfb, xdotool and ImageMagick's import and convert (scripts/install-deps.sh
installs them).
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

# Detail pictures for the handbook: boxes (x, y, width, height) measured on the
# whole-screen picture at 1366x768 and level 5, where the window fills the screen
# without a frame and the docks keep the form's arrangement (map, partial calls,
# clock and CW keyer along the top, statistics on the right). They hold only for
# that size and level; after a change of the window form measure them again on
# docs/window-1366x768-normal.png.
DETAIL_SIZE = (1366, 768)
DETAIL_LEVEL = "5"
CROP_ENTRY = (4, 583, 1054, 161)      # the entry tab "QSO Eingabe" below the QSO list
CROP_PARTIAL = (258, 18, 392, 150)    # dock "Teilrufzeichen"
CROP_MAP = (0, 18, 258, 150)          # dock "Karte"
CROP_CW = (946, 18, 420, 150)         # dock "CW Keyer"
CROP_STATS = (1062, 176, 304, 570)    # dock "Statistik" down to the status bar
# Click points on the same picture: the tab "Raten" of the statistics dock.
CLICK_RATES_TAB = (1239, 243)
# For the detail pictures the call of this contact of the prepared log is typed
# into the call-sign field (after the prefix "OE" the field starts with), so the
# entry tab shows the name from the call list and the exchange filled in, and the
# partial-call dock lists the worked station.
TYPED_CONTACT = "12"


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
    log = make_log(appdir, contacts, today)
    with open(os.path.join(appdir, "autosave.json"), "w", encoding="ascii") as handle:
        json.dump(log, handle, indent=2)
    home = os.path.join(workdir, "home")
    os.makedirs(os.path.join(home, ".config", "Quillontrabeck"))
    return appdir, home, log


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


def optimise(path):
    """Strip metadata and reduce to a 256-colour palette: the pictures stay sharp and small."""
    subprocess.run(["convert", path, "-strip", "+dither", "-colors", "256", "PNG8:" + path], check=True)


def grab(display, env, target):
    subprocess.run(["import", "-display", ":%d" % display, "-window", "root", target], env=env, check=True)


def crop(source, box, target):
    x, y, w, h = box
    subprocess.run(["convert", source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", target], check=True)
    optimise(target)
    print(target)


def shoot_details(outdir, display, env, window, workdir, log):
    """Type a worked call, then cut the detail pictures; click "Raten" for the rate picture."""
    record = log.get(TYPED_CONTACT) or next(iter(log.values()))
    call = record[2][2:] if record[2].startswith("OE") else record[2]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=False)
    subprocess.run(["xdotool", "type", "--delay", "120", call], env=env, check=True)
    time.sleep(1.5)
    screen = os.path.join(workdir, "typed.png")
    grab(display, env, screen)
    crop(screen, CROP_ENTRY, os.path.join(outdir, "handbook-entry.png"))
    crop(screen, CROP_PARTIAL, os.path.join(outdir, "handbook-partial.png"))
    crop(screen, CROP_MAP, os.path.join(outdir, "handbook-map.png"))
    crop(screen, CROP_CW, os.path.join(outdir, "handbook-cw.png"))
    crop(screen, CROP_STATS, os.path.join(outdir, "handbook-stats.png"))
    x, y = CLICK_RATES_TAB
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)
    time.sleep(1.5)
    grab(display, env, screen)
    crop(screen, CROP_STATS, os.path.join(outdir, "handbook-rates.png"))


def shoot(outdir, width, height, level, contacts, details):
    with tempfile.TemporaryDirectory(prefix="qtb-shot-") as workdir:
        appdir, home, log = prepare(workdir, contacts)
        with open(os.path.join(home, ".config", "Quillontrabeck", "Quillontrabeck.conf"), "w") as handle:
            handle.write("[General]\nappFontsize=%s\n" % level)
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "%dx%dx24" % (width, height), "-noreset", "-nolisten", "tcp"],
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
            grab(display, env, target)
            optimise(target)
            print(target)
            if details and (width, height) == DETAIL_SIZE and level == DETAIL_LEVEL:
                shoot_details(outdir, display, env, window, workdir, log)
        finally:
            if program:
                program.send_signal(signal.SIGKILL)
                program.wait()
            xvfb.terminate()
            xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir", nargs="?", default=os.path.join(ROOT, "docs"))
    parser.add_argument("--size", default="1366x768")
    parser.add_argument("--levels", default="5,7", help="font levels: 4 klein, 5 normal, 6 gross, 7 riesig")
    parser.add_argument("--contacts", type=int, default=60)
    parser.add_argument("--no-details", action="store_true", help="only the whole-screen pictures")
    args = parser.parse_args()
    width, height = (int(value) for value in args.size.lower().split("x"))
    os.makedirs(args.outdir, exist_ok=True)
    for level in args.levels.split(","):
        shoot(args.outdir, width, height, level.strip(), args.contacts, not args.no_details)
    return 0


if __name__ == "__main__":
    sys.exit(main())
