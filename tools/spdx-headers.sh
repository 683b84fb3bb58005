#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence and copyright lines at the top of each of Trelvane's own source files that
# does not have them yet, in the file's own comment syntax:
#   // SPDX-FileCopyrightText: 2026 The Trelvane developers
#   // SPDX-License-Identifier: GPL-3.0-or-later
# C++ sources and headers get "//" lines first; scripts, CMake files and debian/rules get "#"
# lines after the "#!" line; the manual page gets '.\"' lines; the desktop entry gets "#" lines;
# the AppStream file an XML comment after the XML declaration. Data whose first line is fixed by
# its format or read as data (the tips file, registry files, XPM images, fuzz corpora, PNG and
# SVG icons, Debian's control files) is left alone: COPYING and debian/copyright cover it.
# Run again, it changes nothing. --check lists the files that lack the lines and fails if any do.
set -euo pipefail
cd "$(dirname "$0")/.."

copyright="SPDX-FileCopyrightText: 2026 The Trelvane developers"
licence="SPDX-License-Identifier: GPL-3.0-or-later"
check=0
[ "${1:-}" = "--check" ] && check=1

# The comment syntax of a file, or nothing for one that gets no header.
syntax() {
    case "$1" in
    *.cpp | *.h) echo cxx ;;
    *.sh | *.py | */CMakeLists.txt | CMakeLists.txt | .ci/run | debian/rules) echo hash ;;
    *.desktop) echo hash ;;
    *.1) echo roff ;;
    *.metainfo.xml) echo xml ;;
    *) ;;
    esac
}

# Writes the file with the header: after a "#!" line or an XML declaration, else first.
add_header() {
    local file=$1 kind=$2 first header
    case "$kind" in
    cxx) header="// $copyright"$'\n'"// $licence" ;;
    hash) header="# $copyright"$'\n'"# $licence" ;;
    roff) header=".\\\" $copyright"$'\n'".\\\" $licence" ;;
    xml) header="<!-- $copyright -->"$'\n'"<!-- $licence -->" ;;
    esac
    first=$(head -n 1 "$file")
    local out
    out=$(mktemp "$file.XXXXXX")
    if [[ "$first" == '#!'* || "$first" == '<?xml'* ]]; then
        { printf '%s\n' "$first" "$header"; tail -n +2 "$file"; } >"$out"
    else
        { printf '%s\n' "$header"; cat "$file"; } >"$out"
    fi
    chmod --reference="$file" "$out"
    mv "$out" "$file"
}

missing=0
while IFS= read -r -d '' file; do
    kind=$(syntax "$file")
    [ -n "$kind" ] || continue
    head -n 3 "$file" | grep -q "SPDX-License-Identifier:" && continue
    missing=$((missing + 1))
    if ((check)); then
        echo "$file"
    else
        add_header "$file" "$kind"
    fi
done < <(git ls-files -z)

if ((check)); then
    ((missing == 0)) || { echo "$missing file(s) without the licence lines" >&2; exit 1; }
else
    echo "licence lines added to $missing file(s)"
fi
