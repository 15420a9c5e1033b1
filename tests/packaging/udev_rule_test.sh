#!/usr/bin/env bash
# udev_rule_test.sh RULES: udev's own rule engine (udevadm test) over a tree
# of sysfs devices made by umockdev gives "uaccess" to the unit's hidraw node
# and its USB device, and to nothing else: not to a mouse behind a hub whose
# product holds "Veltrano 8", nor to that hub.
#
# udevadm test reads the rules from /etc/udev/rules.d and writes its database
# under /run/udev: both are this test's own, in a private mount namespace.
set -uo pipefail
rules=$(realpath "$1")

for tool in unshare umockdev-run udevadm; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing"
        exit 77
    }
done
if ! unshare -m true 2>/dev/null; then
    echo "SKIP: no private mount namespace here"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/rules"
cp "$rules" "$scratch/rules/"

usb=/devices/pci0000:00/usb1
cat >"$scratch/tree.umockdev" <<TREE
P: $usb/1-1
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: product=Veltrano 8 Hub
A: bDeviceClass=09

P: $usb/1-1/1-1.2
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: product=USB Mouse
A: bDeviceClass=00

P: $usb/1-1/1-1.2/1-1.2:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface

P: $usb/1-1/1-1.2/1-1.2:1.0/0003:046D:C077.0001
E: SUBSYSTEM=hid
E: HID_NAME=Logitech USB Mouse

P: $usb/1-1/1-1.2/1-1.2:1.0/0003:046D:C077.0001/hidraw/hidraw0
N: hidraw0
E: SUBSYSTEM=hidraw
E: DEVNAME=/dev/hidraw0

P: $usb/1-1/1-1.3
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
A: product=Veltrano 8
A: bDeviceClass=00

P: $usb/1-1/1-1.3/1-1.3:1.0
E: SUBSYSTEM=usb
E: DEVTYPE=usb_interface

P: $usb/1-1/1-1.3/1-1.3:1.0/0003:04D8:F00D.0002
E: SUBSYSTEM=hid
E: HID_NAME=Veltrano d.o.o. Veltrano 8

P: $usb/1-1/1-1.3/1-1.3:1.0/0003:04D8:F00D.0002/hidraw/hidraw1
N: hidraw1
E: SUBSYSTEM=hidraw
E: DEVNAME=/dev/hidraw1
TREE

failures=0
# expect yes|no DEVICE: whether udev's rules give the device "uaccess".
expect()
{
    local want=$1 device=$2 tags
    tags=$(unshare -m sh -c '
        mount -t tmpfs tmpfs /run &&
        mount --bind "$1/rules" /etc/udev/rules.d &&
        umockdev-run -d "$1/tree.umockdev" -- udevadm test --action=add "/sys$2"' \
        sh "$scratch" "$device" 2>/dev/null | sed -n 's/^CURRENT_TAGS=//p')
    local got=no
    [[ $tags == *:uaccess:* ]] && got=yes
    if [[ $got != "$want" ]]; then
        echo "FAIL: $device: uaccess $got, want $want (tags: $tags)"
        failures=$((failures + 1))
    fi
}

expect yes "$usb/1-1/1-1.3/1-1.3:1.0/0003:04D8:F00D.0002/hidraw/hidraw1"
expect yes "$usb/1-1/1-1.3"
expect no "$usb/1-1/1-1.2/1-1.2:1.0/0003:046D:C077.0001/hidraw/hidraw0"
expect no "$usb/1-1/1-1.2"
expect no "$usb/1-1"

if ((failures)); then
    echo "$failures device(s) wrong"
    exit 1
fi
echo "udev rule: uaccess for the unit's own nodes only"
