#!/bin/sh
# Unpacks the relink kit of veltrano-mini-setup.exe into a temporary folder,
# checks that it holds only the program's own objects (nothing of Qt's, and
# no path into this machine's Qt), links the program anew with its
# relink.sh against the static Qt for Windows of the build, and checks that
# the new program is the released one: the same sections of the same sizes
# once stripped, and the same --version under wine.
# Usage: windows-relink-kit-test.sh WINE_RUN WINE64 WINESERVER CMAKE KIT_ZIP ZIP QT VERSION STRIP OBJDUMP
# WINE_RUN is cmake/wine-run.sh, ZIP the zip of the released programs;
# WINEPREFIX comes from the caller's environment.
set -eu
wine_run=$1
wine64=$2
wineserver=$3
cmake=$4
shift 4
kit_zip=$1
zip=$2
qt=$3
version=$4
strip=$5
objdump=$6

fail() {
    echo "windows-relink-kit-test: $*" >&2
    exit 1
}

[ -f "$kit_zip" ] || fail "no relink kit at $kit_zip"
[ -f "$zip" ] || fail "no zip at $zip"
[ -f "$qt/lib/libQt6Core.a" ] || fail "no static Qt for Windows at $qt"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/kit" "$tmp/released" "$tmp/out"
(cd "$tmp/kit" && "$cmake" -E tar xf "$kit_zip")
(cd "$tmp/released" && "$cmake" -E tar xf "$zip")
kit=$(echo "$tmp"/kit/*-relink)
released=$(echo "$tmp"/released/*/veltrano-mini-setup.exe)
[ -d "$kit" ] || fail "the kit has no folder *-relink: $(ls "$tmp/kit")"
[ -f "$released" ] || fail "the zip has no veltrano-mini-setup.exe"
for f in relink.sh README.txt LICENCES.txt qt-build/scripts/build-qt-windows.sh \
    qt-build/cmake/mingw-w64-x86_64.cmake obj/main.cpp.obj obj/veltrano-mini-setup.rc.res; do
    [ -f "$kit/$f" ] || fail "the kit lacks $f"
done
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$kit/LICENCES.txt" || fail "LICENCES.txt lacks the LGPL"
grep -q "FEATURE_opengl_dynamic=ON" "$kit/README.txt" || fail "README.txt names no Qt configure option"

# Only ours: every archive is one of the project's (libvms_*), nothing is
# named as Qt's are, no file is a copy of one in Qt's folder, and no text
# names this machine's Qt (relink.sh takes it from QT).
binaries=$(find "$kit" -type f \( -name '*.a' -o -name '*.o' -o -name '*.obj' -o -name '*.res' -o -name '*.lib' -o -name '*.dll' \))
[ -n "$binaries" ] || fail "the kit holds no objects"
for f in $binaries; do
    name=${f##*/}
    case "$name" in
    *.a) case "$name" in libvms_*.a) ;; *) fail "the kit holds an archive not of the project: $name" ;; esac ;;
    esac
    case "$name" in
    *Qt6* | *Plugin_init* | qrc_q* | *.dll) fail "the kit holds Qt's $name" ;;
    esac
done
sizes=$(for f in $binaries; do wc -c <"$f"; done | sort -u)
find "$qt" -type f \( -name '*.a' -o -name '*.o' -o -name '*.obj' -o -name '*.res' \) |
    while read -r q; do
        size=$(wc -c <"$q")
        echo "$sizes" | grep -qx "$size" || continue
        for f in $binaries; do
            if cmp -s "$f" "$q"; then
                echo "windows-relink-kit-test: the kit's ${f#"$kit"/} is Qt's $q" >&2
                exit 1
            fi
        done
    done || exit 1
! grep -rl -- "$qt" "$kit" >/dev/null || fail "the kit names this machine's Qt: $(grep -rl -- "$qt" "$kit")"
# shellcheck disable=SC2016 # relink.sh's own words
grep -q '"$QT/lib/libQt6Widgets.a"' "$kit/relink.sh" || fail "relink.sh does not take Qt from \$QT"

# Without a Qt it says so.
if QT='' sh "$kit/relink.sh" "$tmp/out/none.exe" 2>"$tmp/err"; then
    fail "relink.sh linked without a Qt"
fi
grep -q "set QT to the folder of a static Qt" "$tmp/err" || fail "relink.sh without QT says: $(cat "$tmp/err")"

# Linked anew from a folder elsewhere, as a user would.
(cd "$tmp/out" && QT=$qt sh "$kit/relink.sh") || fail "relink.sh failed"
relinked=$tmp/out/veltrano-mini-setup.exe
[ -f "$relinked" ] || fail "relink.sh made no veltrano-mini-setup.exe"
"$strip" -o "$tmp/out/stripped.exe" "$relinked"
# Section names and sizes (the first two columns after the index).
sections() {
    "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2, $3 }'
}
sections "$released" >"$tmp/released.sections"
sections "$tmp/out/stripped.exe" >"$tmp/relinked.sections"
[ -s "$tmp/released.sections" ] || fail "objdump reads no sections of $released"
diff "$tmp/released.sections" "$tmp/relinked.sections" >&2 ||
    fail "the relinked program's sections differ from the released one's"

# Both say the same version under wine (their standard output is a pipe, so
# --version writes there rather than into a message box).
released_says=$("$wine_run" "$wine64" "$wineserver" "$released" --version | tr -d '\r')
relinked_says=$("$wine_run" "$wine64" "$wineserver" "$relinked" --version | tr -d '\r')
[ "$released_says" = "veltrano-mini-setup $version" ] || fail "the released program says: $released_says"
[ "$relinked_says" = "$released_says" ] || fail "the relinked program says: $relinked_says"

count=$(echo "$binaries" | wc -l)
echo "windows-relink-kit-test: $count objects and archives of the project's own, relinked against $qt" \
    "into a program of the released one's sections, which says \"$relinked_says\""
