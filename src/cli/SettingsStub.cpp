/*
 * Backup, restore, diff and provision each end at once with the usage exit code and "not yet".
 */
#include "cli/App.h"

namespace vms::cli
{
int App::backup()
{
    return FOut.fail(kExitUsage, "not yet");
}
int App::restore()
{
    return FOut.fail(kExitUsage, "not yet");
}
int App::diff()
{
    return FOut.fail(kExitUsage, "not yet");
}
int App::provision()
{
    return FOut.fail(kExitUsage, "not yet");
}
} // namespace vms::cli
