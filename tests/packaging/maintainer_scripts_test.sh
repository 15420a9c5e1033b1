#!/usr/bin/env bash
# maintainer_scripts_test.sh DEBIAN_DIR: postinst and postrm reload udev and
# re-apply the rules where udevd answers, do nothing otherwise, and never
# fail the package because of udev.
set -uo pipefail
scripts=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A udevadm that logs its calls; UDEVD says whether udevd answers a ping,
# OTHERS what the other calls exit with.
mkdir "$scratch/bin" "$scratch/none"
cat >"$scratch/bin/udevadm" <<'FAKE'
#!/bin/sh
echo "$*" >>"$LOG"
case "$*" in
    "control --ping") exit "$UDEVD" ;;
    *) exit "$OTHERS" ;;
esac
FAKE
chmod +x "$scratch/bin/udevadm"

reload='control --ping|control --reload|trigger --action=change --subsystem-match=hidraw|trigger --action=change --subsystem-match=usb --attr-match=product=*Veltrano 8*'
failures=0
# run SCRIPT ARGUMENT UDEVD OTHERS DPKG_ROOT PATH_DIR EXPECTED_CALLS
run()
{
    local script=$1 argument=$2 udevd=$3 others=$4 root=$5 path=$6 want=$7
    : >"$scratch/log"
    if ! env -i PATH="$scratch/$path" LOG="$scratch/log" UDEVD="$udevd" OTHERS="$others" \
        DPKG_ROOT="$root" /bin/sh "$scripts/$script" "$argument"; then
        echo "FAIL: $script $argument (udevd $udevd, calls exit $others, DPKG_ROOT '$root') failed"
        failures=$((failures + 1))
    fi
    local got
    got=$(paste -sd'|' "$scratch/log")
    if [[ $got != "$want" ]]; then
        echo "FAIL: $script $argument (udevd $udevd, DPKG_ROOT '$root'): calls [$got], want [$want]"
        failures=$((failures + 1))
    fi
}

#   script   argument        udevd others root   PATH  calls
run postinst configure       0     0      ""     bin   "$reload"
run postinst configure       0     1      ""     bin   "$reload"
run postinst configure       1     0      ""     bin   "control --ping"
run postinst configure       0     0      /tmp/r bin   ""
run postinst configure       0     0      ""     none  ""
run postinst abort-upgrade   0     0      ""     bin   ""
run postrm   remove          0     0      ""     bin   "$reload"
run postrm   remove          0     1      ""     bin   "$reload"
run postrm   remove          1     0      ""     bin   "control --ping"
run postrm   remove          0     0      /tmp/r bin   ""
run postrm   purge           0     0      ""     bin   ""
run postrm   upgrade         0     0      ""     bin   ""

# The real udevadm where no udevd runs (a container, a build machine).
if command -v udevadm >/dev/null && ! udevadm control --ping >/dev/null 2>&1; then
    for pair in "postinst configure" "postrm remove"; do
        set -- $pair
        if ! /bin/sh "$scripts/$1" "$2" 2>"$scratch/err"; then
            echo "FAIL: $1 $2 failed with the real udevadm and no udevd: $(cat "$scratch/err")"
            failures=$((failures + 1))
        fi
    done
fi

if ((failures)); then
    echo "$failures case(s) wrong"
    exit 1
fi
echo "maintainer scripts: all cases as expected"
