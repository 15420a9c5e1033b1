#pragma once

// The HID layer's classes that a loop or a window holds by reference only.

namespace vms::hid
{
class MainThreadHandoff;
namespace platform
{
class Platform;
}
} // namespace vms::hid
