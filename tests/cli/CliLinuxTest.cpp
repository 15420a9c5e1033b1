// The command line on the hidraw back end: fake nodes of a umockdev testbed,
// the imitation device behind one of them; run under umockdev-wrapper, whose
// sandbox the spawned program inherits.

#include "Spawn.h"

#include "device/ImitationDevice.h"

#include "FakeHidraw.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::ordered_json;

// The same bytes are given to the mouse node below, so in this test the mouse differs from the
// units only in its identity fields.
const Bytes VendorDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01,
                                0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};

// Only number, serial and accessible differ between the units. A false accessible gives a node
// that the user running the program cannot open.
vms::test::FakeNodeProfile veltrano(int number, const std::string& serial, bool accessible)
{
    vms::test::FakeNodeProfile p;
    p.number = number;
    p.vendor = 0x1209;
    p.product = 0x5656;
    p.manufacturer = "Brannisol";
    p.productName = "Veltrano 8";
    p.serial = serial;
    p.descriptor = VendorDescriptor;
    p.accessible = accessible;
    return p;
}

void answerWith(vms::device::ImitationDevice& imitation, vms::test::FakeHidraw& node)
{
    // The lambda keeps a reference to imitation, so the imitation must outlive every write the
    // program makes to this node.
    node.onWrite([&imitation](vms::test::FakeHidraw& n, const Bytes& report) {
        const auto response = imitation.handle(report);
        // The reply's first byte is dropped before it is sent as input, and a reply of one byte or
        // none sends nothing.
        if (response.reply && response.reply->size() > 1) // unnumbered: no ID byte on the wire
            n.sendInput(Bytes(response.reply->begin() + 1, response.reply->end()));
    });
}

TEST(CliOnLinux, ListShowsADeniedUnitAndCommandsThatNeedItEndWithExit3)
{
    // Three nodes: an openable unit, a denied unit and a mouse. Only the two units may be listed.
    vms::test::FakeBed bed;
    auto& open = bed.add(veltrano(0, "VM8-A", true));
    bed.add(veltrano(1, "VM8-B", false));
    vms::test::FakeNodeProfile mouse;
    mouse.number = 2;
    mouse.productName = "USB Optical Mouse";
    mouse.descriptor = VendorDescriptor;
    bed.add(mouse);

    vms::device::ImitationDevice imitation;
    answerWith(imitation, open);

    // Root opens any node; without the file-permission capabilities it
    // meets the mode as a user does.
    vms::test::SpawnOptions user;
    // Drops the capabilities that let root pass file modes, so the denied node really refuses as
    // it would for a user.
    if (::geteuid() == 0)
        user.wrapper = {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
    const auto cli = [&user](std::vector<std::string> rest) {
        rest.insert(rest.begin(), VMS_CLI_PATH);
        return vms::test::run(rest, user);
    };

    auto r = cli({"--json", "list"});
    ASSERT_EQ(r.exit, 0) << r.err;
    const Json units = Json::parse(r.out)["units"];
    // Two units are listed, which leaves the mouse out, and the denied one is still shown with a
    // null firmware.
    ASSERT_EQ(units.size(), 2u) << r.out;
    // No language list without the USB node: no serial, as the HID layer
    // rules; the path tells the units apart.
    EXPECT_EQ(units[0], (Json{{"product", "Veltrano 8"},
                              {"serial", ""},
                              {"path", "/dev/hidraw0"},
                              {"firmware", "Veltrano Mini 8 FW 2.14 (imitacija)"},
                              {"access", "ok"}}));
    EXPECT_EQ(units[1]["path"], "/dev/hidraw1");
    EXPECT_EQ(units[1]["access"], "denied");
    EXPECT_TRUE(units[1]["firmware"].is_null());

    // The plain-text list must also mark the denied unit and must not mention the mouse.
    r = cli({"list"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(r.out.find("denied"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Mouse"), std::string::npos) << r.out;

    struct Case {
        std::vector<std::string> arguments;
        int exit;
        const char* says;
        const char* kind; // of the JSON error; empty: none
    };
    // Bare status sees two matching units, hidraw1 is denied, hidraw2 is the mouse and so holds no
    // unit, and hidraw0 succeeds. Its empty says is found at position 0 in any stderr.
    const Case cases[] = {
        {{"status"}, 3, "2 units match", "several-units"},
        {{"--path", "/dev/hidraw1", "status"}, 3, "no access", "denied"},
        {{"--path", "/dev/hidraw1", "backup", "unit.json"}, 3, "no access", "denied"},
        {{"--path", "/dev/hidraw2", "status"}, 3, "no Veltrano Mini unit", "no-unit"},
        {{"--path", "/dev/hidraw0", "status"}, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> json = c.arguments;
        json.insert(json.begin(), "--json");
        const auto doc = cli(json);
        // An empty kind marks the success case, which has no error document to check.
        if (*c.kind != '\0') {
            EXPECT_EQ(Json::parse(doc.out)["error"]["kind"], c.kind) << doc.out;
        }
        r = cli(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // r holds the last case, the successful status on hidraw0, whose plain output shows the
    // imitation's network state.
    EXPECT_NE(r.out.find("network: SEARCHING..."), std::string::npos) << r.out;
}

TEST(CliOnLinux, ProvisionTakesEachUnitPluggedInAfterItStartedThroughTheUdevMonitor)
{
    // The file: the imitation's own settings with one GSM number changed.
    const std::string dir = ::testing::TempDir();
    const std::string file = dir + "/vms-cli-provision.json";
    // The file comes from a simulated unit's backup, so everything except the edited number
    // matches an imitation's values.
    ASSERT_EQ(vms::test::run({VMS_CLI_PATH, "--simulate", "backup", file}).exit, 0);
    {
        std::ifstream in(file);
        Json j = Json::parse(in);
        j["settings"]["gsmNumbers"][4] = "+38165000111";
        std::ofstream(file) << j.dump(2);
    }

    vms::test::FakeBed bed;
    vms::device::ImitationDevice present;
    answerWith(present, bed.add(veltrano(0, "VM8-A", true)));

    vms::test::SpawnOptions terminal;
    // Treating stderr as a terminal makes the program print that it is waiting, which the test
    // waits on before adding units.
    terminal.stderrTerminal = true; // tells when it waits
    vms::test::Child provision({VMS_CLI_PATH, "--json", "provision", file}, terminal);
    // The unit added before the program started must be reported as left alone.
    ASSERT_TRUE(provision.waitForError("waiting for units")) << provision.err();
    EXPECT_NE(provision.err().find("1 unit already plugged in is left alone"), std::string::npos);

    // One unit that takes writes and keeps its old values, one that works:
    // the failure is told and does not stop the other.
    vms::device::ImitationDevice stubborn;
    vms::device::Faults keeps;
    keeps.keepOldValues = true;
    stubborn.setFaults(keeps);
    // Added with announce, so the running program learns of these nodes through the monitor rather
    // than finding them at start.
    answerWith(stubborn, bed.add(veltrano(1, "VM8-B", true), /*announce=*/true));
    vms::device::ImitationDevice plugged;
    answerWith(plugged, bed.add(veltrano(2, "VM8-C", true), /*announce=*/true));
    // Waits until results for both new paths have been printed before interrupting.
    ASSERT_TRUE(provision.waitForOutput("/dev/hidraw1") && provision.waitForOutput("/dev/hidraw2"))
        << provision.out() << provision.err();
    provision.signal(SIGINT);
    // The exit code is 1 after SIGINT because one unit failed.
    EXPECT_EQ(provision.finish(), 1) << "a unit failed\n" << provision.err();

    std::map<std::string, Json> units;
    Json summary;
    std::istringstream lines(provision.out());
    // Each line is either one unit's result, keyed by its path, or the closing summary.
    for (std::string line; std::getline(lines, line);) {
        const Json j = Json::parse(line);
        if (j.contains("summary"))
            summary = j["summary"];
        else
            units[j["path"]] = j;
    }
    ASSERT_EQ(units.size(), 2u) << provision.out();
    EXPECT_EQ(units["/dev/hidraw1"]["result"], "failed");
    // The failure reason names the field that kept its old value.
    EXPECT_NE(units["/dev/hidraw1"]["reason"].get<std::string>().find("gsmNumbers[4]"),
              std::string::npos);
    EXPECT_EQ(units["/dev/hidraw2"]["result"], "checked");
    EXPECT_EQ(units["/dev/hidraw2"]["written"], Json::array({"gsmNumbers[4]"}));
    EXPECT_EQ(summary, (Json{{"units", 2}, {"checked", 1}, {"failed", 1}}));

    // Only the units plugged in got the write.
    const auto written = [](const vms::device::ImitationDevice& d) {
        // Counts the received reports longer than two bytes whose second byte is 'S', which this
        // test takes as writes.
        std::size_t n = 0;
        for (const auto& report : d.receivedReports())
            n += report.size() > 2 && report[1] == 'S';
        return n;
    };
    EXPECT_EQ(written(plugged), 1u);
    EXPECT_EQ(written(stubborn), 1u);
    // The unit that was present before the program started received no write.
    EXPECT_EQ(written(present), 0u);
    std::remove(file.c_str());
}

} // namespace
