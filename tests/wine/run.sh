#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows side of the system layer with MinGW-w64 and runs its tests under Wine,
# headless, in a fresh prefix: the registry-file backend against Wine's real registry, loaded from
# the same registry file, and the launcher, program start and file test.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# A third argument, -Werror, makes warnings stop the build.
flags=(-std=c++20 -O1 -Wall -Wextra -static -static-libgcc -static-libstdc++ "${@:3}")
src="$source_dir/src"
x86_64-w64-mingw32-g++ "${flags[@]}" -I "$src" -o "$out/wine_tests.exe" \
    "$source_dir/tests/wine/wine_tests.cpp" \
    "$src/about/SysInfoLauncher.cpp" "$src/about/RegistryValueText.cpp" \
    "$src/system/RegFileParser.cpp" "$src/system/RegFileRegistry.cpp" \
    "$src/system/RegularFile.cpp" "$src/system/win32/RegularFile.cpp" \
    "$src/system/win32/Win32Registry.cpp" \
    "$src/system/win32/SystemFileTest.cpp" \
    "$src/system/win32/SystemProgramStarter.cpp" -ladvapi32
x86_64-w64-mingw32-g++ "${flags[@]}" -o "$out/marker.exe" "$source_dir/tests/wine/marker.cpp"

# One registry file for both backends: the fixed values, then texts of 1023 and 1024 bytes.
cases="$out/cases.reg"
{
    cat "$source_dir/tests/wine/values.reg"
    printf '\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Trelvane\\Prova]\r\n'
    printf '"Lungo1023"="%s"\r\n' "$(head -c 1023 /dev/zero | tr '\0' x)"
    printf '"Lungo1024"="%s"\r\n' "$(head -c 1024 /dev/zero | tr '\0' x)"
} >"$cases"

prefix=$(mktemp -d)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
cleanup() { "$wineserver" -k 2>/dev/null || true; rm -rf "$prefix"; }
trap cleanup EXIT

"$wine" wineboot --init >/dev/null 2>&1 || true
mkdir -p "$prefix/drive_c/trelvane"
cp "$out/marker.exe" "$prefix/drive_c/trelvane/MSINFO32.EXE"
cases_windows=$("$wine" winepath -w "$cases" 2>/dev/null | tr -d '\r')
"$wine" regedit /S "$cases_windows"
"$wineserver" -w
"$wine" "$out/wine_tests.exe" "$cases_windows"
