#!/bin/sh
# Installs every Debian 12 package needed to build, run and test Quillontrabeck.
set -eu
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    g++ cmake ninja-build pkg-config python3 \
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6-dev libqt6serialport6-dev \
    qt6-qpa-plugins qt6-translations-l10n \
    nlohmann-json3-dev libspdlog-dev libfmt-dev \
    libxmlrpc-c++8-dev libcurl4-openssl-dev \
    xvfb xauth xdotool imagemagick fonts-dejavu-core \
    flrig lintian desktop-file-utils appstream dpkg-dev file \
    clang libclang-rt-14-dev libx11-dev libxtst-dev
