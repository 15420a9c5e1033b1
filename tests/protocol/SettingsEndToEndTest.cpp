// The library against the imitation device, report by report: frames go in
// through handle(), its replies come back through the reply decoder.

#include "device/ImitationDevice.h"
#include "protocol/SettingsSession.h"
#include "settings/Comparison.h"

#include "Sample.h"
#include "WireBytes.h"
#include "link/Replies.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vms::protocol
{
namespace
{

using namespace settings;
using namespace settings::test;
using State = SettingsSession::ItemState;

std::string golden()
{
    // The same file is both the input parsed and the text that the formatted result must match
    // byte for byte.
    std::ifstream in(std::filesystem::path(VMS_SETTINGS_TEST_DATA) / "every-field.vmset.json",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sends every request at once and hands back the reply; a silent unit is
// waited out with ticks.
void run(SettingsSession& session, vms::device::ImitationDevice& unit)
{
    // A request is answered at once, and a round with no request ticks. The 10000 bound plus the
    // assertion below makes a session that never ends fail instead of hang.
    for (int guard = 0; guard < 10000 && !session.finished(); ++guard) {
        const auto request = session.takeRequest();
        if (!request) {
            session.onTick();
            continue;
        }
        const link::CommandReport report = link::frame(*request);
        const vms::device::Response response = unit.handle(report);
        // An empty or missing reply is treated as silence. The check also keeps subspan(1) within
        // range when the first byte is dropped before decoding.
        if (response.reply && !response.reply->empty())
            session.onReply(
                link::decodeReply(std::span<const std::uint8_t>(*response.reply).subspan(1)));
    }
    ASSERT_TRUE(session.finished());
}

SettingsSession readAll(vms::device::ImitationDevice& unit)
{
    SettingsSession session = SettingsSession::readAll();
    run(session, unit);
    EXPECT_EQ(session.outcome(), Outcome::Done);
    return session;
}

// What a "write from file" does: read the unit, write what differs, check.
SettingsSession writeFile(vms::device::ImitationDevice& unit, const DeviceSettings& file)
{
    // The write covers only the items compare() finds different between the unit's read state and
    // the file.
    const SettingsSession before = readAll(unit);
    SettingsSession write =
        SettingsSession::write(file, itemsToWrite(compare(before.unit(), file)));
    run(write, unit);
    return write;
}

SettingsFile parsedGolden()
{
    const ParseResult parsed = parseSettingsFile(golden());
    EXPECT_TRUE(std::holds_alternative<SettingsFile>(parsed));
    return std::get<SettingsFile>(parsed);
}

class SettingsEndToEnd : public ::testing::Test
{
protected:
    vms::device::ImitationDevice unit{[] { return std::chrono::milliseconds{100000}; }};
};

TEST_F(SettingsEndToEnd, FileToUnitToFileIsIdentical)
{
    const SettingsFile file = parsedGolden();
    // Every written item must be read back as Verified. The sample unit differed in more than 100
    // items.
    const SettingsSession write = writeFile(unit, file.settings);
    EXPECT_EQ(write.outcome(), Outcome::Done);
    for (const auto& r : write.results())
        EXPECT_EQ(r.state, State::Verified) << itemPath(r.item);
    // The sample unit differed almost everywhere.
    EXPECT_GT(write.results().size(), 100u);

    const SettingsSession saved = readAll(unit);
    EXPECT_EQ(differences(saved.unit(), file.settings), kNone);
    EXPECT_EQ(saved.firmware(), u"Veltrano Mini 8 FW 2.14 (imitacija)");
    // After a write and a fresh read, formatting the unit's settings gives back the golden text
    // exactly.
    EXPECT_EQ(formatSettingsFile({file.device, saved.unit()}), golden());
}

TEST_F(SettingsEndToEnd, OneDifferentRecordSendsOnlyItsWriteAndReadBack)
{
    SettingsFile file = parsedGolden();
    // The first write makes the unit match the file, so the second comparison sees only the
    // changed note.
    ASSERT_EQ(writeFile(unit, file.settings).outcome(), Outcome::Done);
    file.settings.phonebook[41].note = u"Mika";

    unit.clearLog();
    const SettingsSession write = writeFile(unit, file.settings);
    EXPECT_EQ(write.outcome(), Outcome::Done);
    ASSERT_EQ(write.results().size(), 1u);
    EXPECT_EQ(write.results()[0].state, State::Verified);

    const auto reports = unit.receivedReports();
    // 121 reports come from the comparison's read, and 2 more from the one record's write and
    // read-back.
    ASSERT_EQ(reports.size(), 121u + 2u);
    // The comparison's reads, then exactly the record's write and read-back.
    const auto record = file.settings.phonebook[41];
    const link::CommandReport sc = link::frame(link::requests::setPhonebookRecord(41, record));
    const link::CommandReport gc = link::frame(link::requests::getPhonebookRecord(41));
    EXPECT_EQ(reports[121], std::vector<std::uint8_t>(sc.begin(), sc.end()));
    EXPECT_EQ(reports[122], std::vector<std::uint8_t>(gc.begin(), gc.end()));
    // Report bytes of the record: index 00 29, note "Mika" at report byte 21.
    EXPECT_EQ(reports[121][3], 0x00);
    EXPECT_EQ(reports[121][4], 0x29);
    EXPECT_EQ(std::string(reports[121].begin() + 21, reports[121].begin() + 25), "Mika");
}

TEST_F(SettingsEndToEnd, AUnitThatKeepsItsOldValueIsNamedByTheReadBack)
{
    SettingsFile file = parsedGolden();
    ASSERT_EQ(writeFile(unit, file.settings).outcome(), Outcome::Done);
    file.settings.phonebook[41].note = u"Mika";
    file.settings.relayPeriod = 17;

    // Only requests with code S,C keep their old values, so the phonebook write is answered but
    // not applied. The relay period write still takes effect.
    vms::device::Faults keep;
    keep.keepOldValues = true;
    keep.onlyFor = vms::device::Code{'S', 'C'};
    unit.setFaults(keep);
    const SettingsSession write = writeFile(unit, file.settings);
    EXPECT_EQ(write.outcome(), Outcome::Done);
    ASSERT_EQ(write.results().size(), 2u);
    EXPECT_EQ(itemPath(write.results()[0].item), "phonebook[41]");
    // The read-back finds the record unchanged and marks it Mismatch rather than Failed, and the
    // session still ends Done.
    EXPECT_EQ(write.results()[0].state, State::Mismatch);
    EXPECT_EQ(write.results()[1].state, State::Verified);
    // Comparing the unit with the file afterwards still shows it.
    EXPECT_EQ(path(compare(write.unit(), file.settings).at(0).place), "phonebook[41].note");
}

TEST_F(SettingsEndToEnd, ASilentUnitEndsTheSaveWithoutHanging)
{
    vms::device::Faults silent;
    silent.silent = true;
    // Only requests with code G,P go unanswered. The read runs until the first such item and ends
    // with NoAnswer.
    silent.onlyFor = vms::device::Code{'G', 'P'};
    unit.setFaults(silent);
    SettingsSession session = SettingsSession::readAll();
    run(session, unit);
    EXPECT_EQ(session.outcome(), Outcome::NoAnswer);
    EXPECT_EQ(itemPath(session.results()[106].item), "smsTexts[0]");
    EXPECT_EQ(session.results()[106].state, State::Failed);
    EXPECT_EQ(session.results()[105].state, State::Read);
    // The total of 110 reports fixes how far the read got before the silent item ended it.
    EXPECT_EQ(unit.receivedCount(), 1u + 6 + 100 + 3);
}

} // namespace
} // namespace vms::protocol
