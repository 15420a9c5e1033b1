#!/usr/bin/env bash
# deb_test.sh BUILD_DIR VERSION: makes the two Debian packages from the
# build (veltrano-mini-cli, and veltrano-mini-setup beside it), checks them
# with lintian, lists them, installs the command line alone into a scratch
# root and runs it there, then the windows, and removes both without a trace.
set -euo pipefail
build=$1
version=$2

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli apt-cache; do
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
cli_deb="$scratch/out/veltrano-mini-cli_${version}_amd64.deb"
setup_deb="$scratch/out/veltrano-mini-setup_${version}_amd64.deb"
for deb in "$cli_deb" "$setup_deb"; do
    [ -f "$deb" ] || fail "no $(basename "$deb") (made: $(ls "$scratch/out"))"
    echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
    dpkg-deb --field "$deb" Package Source Version Architecture Installed-Size Depends
    dpkg-deb --contents "$deb" | awk '{ print $1, $3, $6, $7, $8 }'
done

# What goes where: the command line and the rule alone, the windows beside.
contents()
{
    dpkg-deb --contents "$1" | awk '{ print $6 }' | sed 's,^\./,/,'
}
for want in /usr/bin/veltrano-mini-cli /usr/share/man/man1/veltrano-mini-cli.1.gz \
    /usr/share/bash-completion/completions/veltrano-mini-cli \
    /usr/lib/udev/rules.d/70-veltrano-mini.rules /usr/share/doc/veltrano-mini-cli/copyright; do
    contents "$cli_deb" | grep -qx "$want" || fail "veltrano-mini-cli lacks $want"
done
for want in /usr/bin/veltrano-mini-setup /usr/share/man/man1/veltrano-mini-setup.1.gz \
    /usr/share/applications/rs.veltrano.MiniSetup.desktop \
    /usr/share/metainfo/rs.veltrano.MiniSetup.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/rs.veltrano.MiniSetup.svg \
    /usr/share/doc/veltrano-mini-setup/copyright; do
    contents "$setup_deb" | grep -qx "$want" || fail "veltrano-mini-setup lacks $want"
done
both=$(comm -12 <(contents "$cli_deb" | grep -v '/$' | sort) <(contents "$setup_deb" | grep -v '/$' | sort))
[ -z "$both" ] || fail "files in both packages: $both"

for script in postinst postrm; do
    dpkg-deb --info "$cli_deb" "$script" | grep -q 'udevadm control --reload' \
        || fail "veltrano-mini-cli's $script does not reload udev"
done
has()
{
    [[ ", $1," == *", $2"[\ ,]* ]]
}
cli_depends=$(dpkg-deb --field "$cli_deb" Depends)
for want in libc6 libudev1 udev; do
    has "$cli_depends" "$want" || fail "veltrano-mini-cli's Depends lacks $want: $cli_depends"
done
setup_depends=$(dpkg-deb --field "$setup_deb" Depends)
for want in libc6 libqt6widgets6 qt6-qpa-plugins "veltrano-mini-cli (= $version)"; do
    has "$setup_depends" "$want" || fail "veltrano-mini-setup's Depends lacks $want: $setup_depends"
done

# A headless provisioning machine: what veltrano-mini-cli brings in, all the
# way down (from this machine's package lists), holds no Qt and no X.
names=$(sed 's/([^)]*)//g; s/|/,/g; s/,/ /g' <<<"$cli_depends")
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances $names 2>/dev/null | grep -v '^ ' | sort -u)
[ -n "$closure" ] || fail "apt-cache knows none of $names"
echo "== veltrano-mini-cli pulls in $(wc -l <<<"$closure") packages"
windows=$(grep -E '^(libqt6|qt6-|libx11|libxcb|libxext|libgl1|libegl|libwayland|libfontconfig)' <<<"$closure" || true)
[ -z "$windows" ] || fail "veltrano-mini-cli pulls in the windows' stack: $windows"

echo "== lintian"
# Warnings count as errors: each is fixed or overridden with its reason; and
# the hardening tags (information only) too: the programs are built with
# Debian's hardening flags.
lintian_ok=true
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$cli_deb" "$setup_deb" \
    >"$scratch/lintian.log" 2>&1 || lintian_ok=false
grep -v 'running with root privileges' "$scratch/lintian.log" || true
$lintian_ok || fail "lintian found errors or warnings (above)"
if [ -z "${VMS_DEB_INSTRUMENTED:-}" ]; then
    ! grep -q 'hardening-' "$scratch/lintian.log" || fail "lintian found a hardening tag (above)"
fi

echo "== the files for the desktop"
mkdir "$scratch/x"
dpkg-deb -x "$setup_deb" "$scratch/x"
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
install()
{
    "${dpkg[@]}" --install "$1" >"$install_log" 2>&1 || {
        cat "$install_log"
        fail "dpkg --install $(basename "$1")"
    }
    grep -E '^(Unpacking|Setting up)' "$install_log"
}

# The command line alone, as a headless machine has it.
install "$cli_deb"
[ ! -e "$root/usr/bin/veltrano-mini-setup" ] || fail "the windows came with the command line"
cli="$root/usr/bin/veltrano-mini-cli"
got=$("$cli" --version | head -n 1)
[ "$got" = "veltrano-mini-cli $version" ] || fail "--version says '$got'"
"$cli" --simulate backup "$scratch/unit.json"
grep -q '"format": "veltrano-mini-settings"' "$scratch/unit.json" \
    || fail "the backup is not a settings file"
"$cli" --simulate diff "$scratch/unit.json" >/dev/null || fail "diff of the backup found differences"

install "$setup_deb"
got=$("$root/usr/bin/veltrano-mini-setup" --version)
[ "$got" = "veltrano-mini-setup $version" ] || fail "veltrano-mini-setup --version says '$got'"

echo "== remove"
"${dpkg[@]}" --purge veltrano-mini-setup veltrano-mini-cli
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)
[ -z "$left" ] || fail "left after removal: $left"
left=$(find "$root/var/lib/dpkg/info" -name 'veltrano-mini-*')
[ -z "$left" ] || fail "dpkg keeps after purge: $left"
echo "packages: made, checked, installed, run and removed"
