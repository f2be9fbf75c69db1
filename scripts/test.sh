#!/bin/sh
# Installs the packages, builds with warnings as errors and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh ci
ctest --preset ci --output-on-failure
