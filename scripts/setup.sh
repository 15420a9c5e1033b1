#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent: only what is
# missing is installed.
#   setup.sh           what building and running the tool need
#   setup.sh --tests   that, and what the tests, benchmarks and screenshots need
#   setup.sh --windows that, and what the Windows build and its run under wine
#                      need, then Qt for Windows (built once into a cache,
#                      scripts/build-qt-windows.sh: about 15 minutes on two cores)
# The options combine.
set -euo pipefail

# Building and running.
packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libxcb1-dev
    qt6-charts-dev libqt6opengl6-dev
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    nlohmann-json3-dev
    libcli11-dev
    libudev-dev libusb-1.0-0-dev libicu-dev udev
    librsvg2-bin dpkg-dev
)

# Tests, benchmarks and screenshots only.
test_packages=(
    googletest libgtest-dev
    umockdev libumockdev-dev
    clang libclang-rt-14-dev
    strace
    xvfb xauth imagemagick fonts-dejavu-core xdotool
    lintian desktop-file-utils appstream bash-completion fakeroot
)

# The Windows build (cross compiler, GoogleTest's sources) and wine to run it,
# with its own fonts (Tahoma and the rest, as a Windows user sees them) and
# umockdev for the unit it talks to through wine's HID stack.
windows_packages=(
    g++-mingw-w64-x86-64-posix googletest wine64 nsis x11-utils xdotool fonts-dejavu-core xvfb xauth imagemagick dpkg-dev
    fonts-wine umockdev libumockdev-dev
)

windows=0
for option in "$@"; do
    case "$option" in
        --tests) packages+=("${test_packages[@]}") ;;
        --windows) packages+=("${windows_packages[@]}"); windows=1 ;;
        *) echo "usage: $0 [--tests] [--windows]" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo >/dev/null 2>&1; then
        sudo=(sudo)
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}), or install sudo, then run this again." >&2
        exit 1
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ $windows -eq 1 ]; then
    "$(dirname "$0")/build-qt-windows.sh"
fi
