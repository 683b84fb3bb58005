#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that Trelvane needs to build, run and test, if any is missing,
# and builds it in build/ (or $TRELVANE_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtkmm-3.0-dev libwebkit2gtk-4.1-dev
          bubblewrap xdg-dbus-proxy fonts-dejavu-core fonts-liberation2
          googletest libgtest-dev libgmock-dev libxtst-dev xvfb xauth openbox xfwm4 dbus-daemon
          x11-utils
          g++-mingw-w64-x86-64 wine64 clang-14 libclang-rt-14-dev llvm-14
          libgnutls28-dev locales hunspell-it
          debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream inotify-tools
          man-db python3 libglib2.0-dev-bin)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
tools/install-missing.sh "${packages[@]}"

# The engine's and GTK's own texts are Italian on an Italian locale; the tests check it.
if ! locale -a 2>/dev/null | grep -qix 'it_IT.utf-\?8'; then
    $sudo sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
    grep -qx 'it_IT.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'it_IT.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen
fi

build="${TRELVANE_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
