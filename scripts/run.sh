#!/bin/sh
# Installs the packages, builds and starts Quillontrabeck in its application
# directory (build/appdir), where its data files, error log and default save folder are.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh default
cd build/appdir
exec ../quillontrabeck "$@"
