#!/usr/bin/env bash
# Builds the Windows side of the platform layer with MinGW-w64 and runs its tests under Wine,
# headless, in a fresh prefix, against Wine's real registry.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

flags=(-std=c++20 -O1 -Wall -Wextra -Werror -static -static-libgcc -static-libstdc++)
x86_64-w64-mingw32-g++ "${flags[@]}" -I "$source_dir/src" -o "$out/wine_tests.exe" \
    "$source_dir/tests/wine/wine_tests.cpp" \
    "$source_dir/src/about/SysInfoLauncher.cpp" "$source_dir/src/about/RegistryValueText.cpp" \
    "$source_dir/src/platform/Win32Registry.cpp" \
    "$source_dir/src/platform/SystemFileTest_win32.cpp" \
    "$source_dir/src/platform/SystemProgramStarter_win32.cpp" -ladvapi32
x86_64-w64-mingw32-g++ "${flags[@]}" -o "$out/marker.exe" "$source_dir/tests/wine/marker.cpp"

prefix=$(mktemp -d)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
cleanup() { "$wineserver" -k 2>/dev/null || true; rm -rf "$prefix"; }
trap cleanup EXIT

"$wine" wineboot --init >/dev/null 2>&1 || true
mkdir -p "$prefix/drive_c/trelvane"
cp "$out/marker.exe" "$prefix/drive_c/trelvane/MSINFO32.EXE"
"$wine" regedit /S "$("$wine" winepath -w "$source_dir/tests/wine/values.reg")"
"$wineserver" -w
"$wine" "$out/wine_tests.exe"
