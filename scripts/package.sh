#!/bin/sh
# Builds the program with the given preset (default: "default") and packs it as
# a Debian package into the preset's build folder; prints the package's path.
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quillontrabeck debian_changelog manpage
# the presets build into build/ (default) and build-<name>/ (others)
if [ "$preset" = default ]; then cd build; else cd "build-$preset"; fi
cpack -G DEB >/dev/null
ls -t "$PWD"/quillontrabeck_*.deb | head -1
