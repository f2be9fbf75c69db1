#!/bin/sh
# Builds the Debian package from the given preset's build (default: "ci"), checks
# it with lintian, installs it, starts the installed program as a new user would
# (fresh HOME, under its own X server), logs one contact through the window,
# finds it in the per-user folder, checks --version and removes the package again.
# Needs root (it installs a package); CI runs as root.
set -eu
cd "$(dirname "$0")/.."
preset="${1:-ci}"
[ "$(id -u)" -eq 0 ] || { echo "check-package: needs root to install the package" >&2; exit 1; }

deb=$(./scripts/package.sh "$preset" | tail -1)
echo "check-package: $deb"
lintian --fail-on error --tag-display-limit 0 "$deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >/dev/null

work=$(mktemp -d /tmp/qtb-package-XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y quillontrabeck >/dev/null 2>&1 || true
}
trap cleanup EXIT

version=$(/usr/bin/quillontrabeck --version)
expected="Quillontrabeck $(sed -n 's/.*QuillontrabeckVersion = "\(.*\)";/\1/p' src/base/Version.h)"
[ "$version" = "$expected" ] || { echo "check-package: --version printed '$version', expected '$expected'" >&2; exit 1; }

# a new user whose station is set up for a contest running today
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
unset XDG_SESSION_TYPE || true
userdir="$XDG_DATA_HOME/quillontrabeck"
mkdir -p "$userdir"
today=$(date +%Y-%m-%d)
cat > "$userdir/config.json" <<JSON
{
  "Stationcall": "OE3XYZ", "Contestdate": "$today", "QTH": "JN88EF",
  "Power": "Low-Power bis 100 W", "Gender": "OM", "OffgridTrue": "False",
  "ChecklogTrue": "False", "UploadLog": "False", "Mydistrict": "AM", "Category": "SSB",
  "Licencedate": "2015-01-01", "Operatorlist": ["OE3XYZ"], "Stationdescription": "",
  "Contestdefinitionfile": "TIRQ_40m_80m.contest", "Name": "", "Adresse": "",
  "Email": "", "Phone": ""
}
JSON

display=""
for number in $(seq 170 230); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then display=":$number"; break; fi
done
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
sleep 1
cd "$HOME" # started from the desktop menu: no data files in the working directory
/usr/bin/quillontrabeck >/dev/null 2>&1 &
program_pid=$!
cd - >/dev/null

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Quillontrabeck \(' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "check-package: the installed program showed no window" >&2; exit 1; }
sleep 2 # the restore runs one second after start
xdotool windowfocus --sync "$window"
xdotool type --delay 30 "3abc am"
xdotool key Return

for _ in $(seq 1 50); do
    grep -q '"OE3ABC"' "$userdir/autosave.json" 2>/dev/null && break
    sleep 0.1
done
grep -q '"OE3ABC"' "$userdir/autosave.json" || { echo "check-package: the contact is not in $userdir/autosave.json" >&2; exit 1; }
[ -L "$userdir/contestsettings/TIRQ_40m_80m.contest" ] || { echo "check-package: data files not linked into $userdir" >&2; exit 1; }
# nothing written beside the installed program or its data
for written in autosave.json config.json; do
    [ ! -e "/usr/share/quillontrabeck/$written" ] && [ ! -e "/usr/bin/$written" ] \
        || { echo "check-package: $written written into the installation" >&2; exit 1; }
done
echo "check-package: installed, logged OE3ABC into $userdir/autosave.json, $version"
