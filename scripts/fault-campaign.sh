#!/bin/sh
# Fault campaign: the real program under its own Xvfb meets a full save folder
# (a small tmpfs; needs root), a read-only save folder, an unreadable
# autosave.json, a frozen and a killed flrig, a closed keyer pseudo-terminal and
# a hanging log server. For each case it prints what the operator saw, whether
# the window stood still longer than 100 ms, and how many contacts were lost.
#
#   scripts/fault-campaign.sh [--keep DIR] [--only full,readonly,...]
set -eu
here=$(dirname "$0")
exec python3 "$here/campaign/fault.py" "$@"
