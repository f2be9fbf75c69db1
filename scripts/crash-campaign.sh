#!/bin/sh
# Crash campaign: N times start the real program under its own Xvfb, log contacts
# through the window with xdotool, kill it with SIGKILL at a random moment and
# check after the restart that no confirmed contact is lost.
#
#   scripts/crash-campaign.sh N [--seed S] [--keep DIR]
#
# Prints "N kills, M contacts confirmed, L lost, C corrupt files"; exits 1 when a
# contact was lost or a file was corrupt. Needs build/quillontrabeck, Xvfb,
# xdotool and python3.
set -eu
here=$(dirname "$0")
if [ $# -lt 1 ]; then
    echo "usage: $0 N [--seed S] [--keep DIR]" >&2
    exit 2
fi
exec python3 "$here/campaign/crash.py" "$@"
