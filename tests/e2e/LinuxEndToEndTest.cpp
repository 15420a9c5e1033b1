// The Linux command line on its real hidraw back end (no --simulate), the
// unit served on an emulated node.

#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace
{

vms::test::Tool linuxTool()
{
    vms::test::Tool tool;
    tool.command = {VMS_CLI_PATH};
    tool.folder = ::testing::TempDir();
    tool.fileName = [](const std::string& file) { return file; };
    tool.unitPath = "/dev/hidraw0";
    tool.interrupt = [](vms::test::Child& child) { child.signal(SIGINT); };
    return tool;
}

TEST(EndToEndOnLinux, ListStatusBackupDiffRestoreDiffAndAnUnplugTold)
{
    vms::test::UnitServer server;
    server.plug();
    vms::test::checkListStatusBackupDiffRestore(linuxTool(), server);
    vms::test::checkWatchToldUnplugged(linuxTool(), server);
}

TEST(EndToEndOnLinux, ProvisionTakesEveryReplug)
{
    vms::test::UnitServer server;
    vms::test::checkProvisionOverReplugs(linuxTool(), server, 5);
}

} // namespace
