#!/bin/sh
# Configures and builds with the given preset (default: "default").
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset"
cmake --build --preset "$preset"
