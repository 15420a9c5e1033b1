#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows (mingw-w64) from the source of the
# Qt that Debian ships, once, into a cache folder outside the clone. A second
# run finds the finished build and does nothing. Prints the install folder
# (the CMAKE_PREFIX_PATH of the Windows windows) as its last line.
#
#   build-qt-windows.sh            build it unless the cache has it
#   build-qt-windows.sh --print    print the folder if it is built, else fail
#
# Only a build that installed whole gets its stamp file, and only a stamped
# folder counts: an interrupted or failed run leaves nothing a later run
# takes for finished.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
qt_package=qt6-base
qt_version=6.4.2+dfsg-10
host_cmake_dir="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake"

# What goes into Qt decides the cache key: change one and a new build starts.
configure_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_opengl_dynamic=ON
    -DFEATURE_tabletevent=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_sql_sqlite=OFF
    # Qt 6.4.2's Windows plugin asks for the DirectWrite 3 font database that
    # Gui builds only with Direct 2D: without either, fonts come through GDI.
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_accessibility=ON
)

key="$(printf '%s\n' "$qt_version" "${configure_options[@]}" \
    "$(sha256sum "$here/cmake/mingw-w64-x86_64.cmake" | cut -c1-64)" \
    | sha256sum | cut -c1-12)"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/veltrano-mini"
prefix="$cache_root/qt-${qt_version%%+*}-mingw64-static-$key"

stamp="$prefix/.complete"

# The offscreen platform, on which the window tests run under wine, takes
# its fonts from Qt's lib/fonts: without them every text is measured by a
# fallback and no window is the size it is on Windows or Linux.
add_test_fonts() {
    local fonts=/usr/share/fonts/truetype/dejavu
    if [ -d "$fonts" ] && [ ! -f "$prefix/lib/fonts/DejaVuSans.ttf" ]; then
        mkdir -p "$prefix/lib/fonts"
        cp "$fonts"/*.ttf "$prefix/lib/fonts/"
    fi
}

if [ "${1:-}" = "--print" ]; then
    [ -f "$stamp" ] || exit 1
    echo "$prefix"
    exit 0
fi
if [ -f "$stamp" ]; then
    add_test_fonts
    echo "Qt for Windows: found $prefix"
    echo "$prefix"
    exit 0
fi

step="start"
trap 'echo "Qt for Windows: the step \"$step\" failed; nothing was kept as finished (the next run starts over)." >&2' ERR

for tool in x86_64-w64-mingw32-g++-posix cmake ninja dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "Qt for Windows: $tool is missing; run ./scripts/setup.sh --windows first." >&2
        exit 1
    fi
done
if [ ! -f "$host_cmake_dir/Qt6HostInfo/Qt6HostInfoConfig.cmake" ]; then
    echo "Qt for Windows: the host Qt (qt6-base-dev $qt_version) is missing; run ./scripts/setup.sh first." >&2
    exit 1
fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/source"

# Our own apt configuration, so that the system's sources stay as they are.
step="fetch the source of $qt_package $qt_version"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/apt/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/none"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt"
    -o "APT::Sandbox::User=$(id -un)"
    -qq
)
apt-get "${apt_options[@]}" update
(cd "$work/source" && apt-get "${apt_options[@]}" source --download-only "$qt_package=$qt_version")

step="unpack the source and apply Debian's patches"
(cd "$work/source" && dpkg-source --no-check -x ./*.dsc qtbase >/dev/null)

step="configure Qt"
start=$(date +%s)
cmake -S "$work/source/qtbase" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    "${configure_options[@]}" >"$work/configure.log"
echo "Qt for Windows: configured in $(($(date +%s) - start)) s"

step="build Qt"
start=$(date +%s)
cmake --build "$work/build"
echo "Qt for Windows: built in $(($(date +%s) - start)) s"

step="install Qt"
cmake --install "$work/build" >/dev/null
test -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
add_test_fonts
echo "$qt_version ${configure_options[*]}" >"$stamp"
rm -rf "$work"
trap - ERR
echo "Qt for Windows: ready in $prefix"
echo "$prefix"
