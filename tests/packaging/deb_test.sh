#!/usr/bin/env bash
# deb_test.sh BUILD_DIR VERSION: makes the Debian package from the build,
# checks it with lintian, lists it, installs it into a scratch root, runs
# the installed command line there, and removes it again without a trace.
set -euo pipefail
build=$1
version=$2

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: run scripts/setup.sh --tests" >&2
        exit 1
    fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack"
fi
deb="$scratch/out/veltrano-mini-setup_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") (made: $(ls "$scratch/out"))"
echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends
dpkg-deb --contents "$deb" | awk '{ print $1, $3, $6, $7, $8 }'

for script in postinst postrm; do
    dpkg-deb --info "$deb" "$script" | grep -q 'udevadm control --reload' \
        || fail "the package's $script does not reload udev"
done
depends=$(dpkg-deb --field "$deb" Depends)
for want in libc6 libqt6widgets6 libudev1 udev qt6-qpa-plugins; do
    [[ ", $depends," == *", $want"[\ ,]* ]] || fail "Depends lacks $want: $depends"
done

echo "== lintian"
# Warnings count as errors: each is fixed or overridden with its reason.
lintian_ok=true
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" \
    >"$scratch/lintian.log" 2>&1 || lintian_ok=false
grep -v 'running with root privileges' "$scratch/lintian.log" || true
$lintian_ok || fail "lintian found errors or warnings (above)"

echo "== the files for the desktop"
mkdir "$scratch/x"
dpkg-deb -x "$deb" "$scratch/x"
desktop-file-validate "$scratch/x/usr/share/applications/rs.veltrano.MiniSetup.desktop"
appstreamcli validate --no-net "$scratch/x/usr/share/metainfo/rs.veltrano.MiniSetup.metainfo.xml"
[ "$(grep -o '<release version="[^"]*"' \
    "$scratch/x/usr/share/metainfo/rs.veltrano.MiniSetup.metainfo.xml" | head -n1)" \
    = "<release version=\"$version\"" ] || fail "the metainfo's newest release is not $version"
[ "$(zcat "$scratch/x/usr/share/doc/veltrano-mini-setup/changelog.gz" | head -n1 | cut -d' ' -f2)" \
    = "($version)" ] || fail "the changelog's newest entry is not $version"

echo "== install into a scratch root"
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The libraries are those of this machine; the scripts run here, told
# DPKG_ROOT, so they leave this machine's udev alone.
dpkg=(dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless)
if [ "$(id -u)" -ne 0 ]; then
    dpkg=(fakeroot "${dpkg[@]}" --force-not-root)
fi
# Only the libraries are missing there (they are this machine's): dpkg's
# notes on them are left out.
install_log="$scratch/dpkg-install.log"
"${dpkg[@]}" --install "$deb" >"$install_log" 2>&1 || {
    cat "$install_log"
    fail "dpkg --install"
}
grep -E '^(Unpacking|Setting up)' "$install_log"

cli="$root/usr/bin/veltrano-mini-cli"
got=$("$cli" --version | head -n 1)
[ "$got" = "veltrano-mini-cli $version" ] || fail "--version says '$got'"
got=$("$root/usr/bin/veltrano-mini-setup" --version)
[ "$got" = "veltrano-mini-setup $version" ] || fail "veltrano-mini-setup --version says '$got'"
"$cli" --simulate backup "$scratch/unit.json"
grep -q '"format": "veltrano-mini-settings"' "$scratch/unit.json" \
    || fail "the backup is not a settings file"
"$cli" --simulate diff "$scratch/unit.json" >/dev/null || fail "diff of the backup found differences"

echo "== remove"
"${dpkg[@]}" --purge veltrano-mini-setup
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)
[ -z "$left" ] || fail "left after removal: $left"
left=$(find "$root/var/lib/dpkg/info" -name 'veltrano-mini-setup*')
[ -z "$left" ] || fail "dpkg keeps after purge: $left"
echo "package: made, checked, installed, run and removed"
