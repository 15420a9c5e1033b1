#!/usr/bin/env bash
# Makes the Debian packages build/package/veltrano-mini-cli_<version>_amd64.deb
# and veltrano-mini-setup_<version>_amd64.deb from this clone: a release
# build with Debian's hardening flags, then CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build/deb -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DVMS_WITH_TESTS=OFF -DVMS_WITH_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build/deb
cpack --config build/deb/CPackConfig.cmake -G DEB -B build/package
ls -l build/package/*.deb
