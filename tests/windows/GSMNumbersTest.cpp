// The GSM numbers window against the imitation device: chained read of the
// six numbers, acknowledged writes, and what the window makes of bad replies.

#include "Harness.h"

#include "windows/GSMNumbers.h"
#include "windows/widgets/Gauge.h"

#include "device/MemoryMap.h"
#include "link/Requests.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <string>
#include <variant>
#include <vector>

using harness::countCode;
using harness::reportsOf;
using harness::Tool;
using vms::windows::TfrmGSMNumbers;

namespace
{

// This is the generic warning text. The batch-write test checks it is never shown alongside the
// detailed message.
const QString kNoAnswer = QStringLiteral("Nema odgovora iz uredjaja!");

TfrmGSMNumbers* shownWindow()
{
    TfrmGSMNumbers* form = vms::windows::frmGSMNumbers;
    form->show();
    return form;
}

// The edits are looked up by object name on each call. A renamed edit yields nullptr in its slot.
std::array<QLineEdit*, 6> edits(const TfrmGSMNumbers* form)
{
    std::array<QLineEdit*, 6> out{};
    for (int i = 0; i < 6; ++i) {
        out[static_cast<std::size_t>(i)] =
            form->findChild<QLineEdit*>(QStringLiteral("edGSMN%1").arg(i + 1));
    }
    return out;
}

// The number the device keeps under `index`, up to its first zero byte.
QString storedNumber(const vms::device::ImitationDevice& dev, std::size_t index)
{
    // Each slot is GsmNumberSize bytes, starting at GsmNumbers. Each byte becomes one UTF-16 unit,
    // so 0xE9 reads back as é. Reading stops at a zero byte or at the slot size, so a full slot
    // with no terminator is read whole.
    const vms::device::Memory memory = dev.memory();
    QString text;
    const std::size_t at =
        vms::device::memory_map::GsmNumbers + index * vms::device::memory_map::GsmNumberSize;
    for (std::size_t i = 0; i < vms::device::memory_map::GsmNumberSize && memory[at + i] != 0; ++i)
        text += QChar(static_cast<char16_t>(memory[at + i]));
    return text;
}

// This collects the first argument of each emission, in order. For a gauge, that is the sequence
// of values it took.
std::vector<int> values(const QSignalSpy& spy)
{
    std::vector<int> out;
    for (const QList<QVariant>& args : spy)
        out.push_back(args.at(0).toInt());
    return out;
}

} // namespace

class GSMNumbersTest : public QObject
{
    Q_OBJECT

private slots:
    void windowLooksAsGiven();
    void readFillsTheSixEditsFromTheDevice();
    void replyIndexIsCheckedBeforeUse_data();
    void silentReadEndsWithOneMessageAndRowsNotRead();
    void anotherDeviceComingDoesNotStopTheBatchOrTheRead();
    void writeBatchStopsAtTheFirstMissingAnswer_data();
    void writeBatchStopsAtTheFirstMissingAnswer();
    void replyIndexIsCheckedBeforeUse();
    void repliesWithWrongIndicesStillEndTheRead();
    void writeSendsSixNumbersInOrder();
    void noDeviceSendsNothing();
    void numberTheDeviceCannotKeepIsRefused();
    void focusStaysOffTheNumbersDuringAWrite_data();
    void focusStaysOffTheNumbersDuringAWrite();
};

void GSMNumbersTest::windowLooksAsGiven()
{
    Tool tool(false);
    tool.start();
    TfrmGSMNumbers* form = vms::windows::frmGSMNumbers;

    QCOMPARE(form->windowTitle(), QStringLiteral("GSM Numbers"));
    QVERIFY(form->windowFlags().testFlag(Qt::Window));
    QVERIFY(!form->isVisible());
    for (int i = 1; i <= 6; ++i) {
        auto* label = form->findChild<QLabel*>(QStringLiteral("sLabel%1").arg(i));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), QStringLiteral("GSM Broj %1:").arg(i));
        QVERIFY(label->font().bold());
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edGSMN%1").arg(i));
        QVERIFY(edit != nullptr);
        const QColor base = edit->palette().color(QPalette::Base);
        // Only edits 1 and 2 have the (255, 255, 128) base colour; edits 3 to 6 must not.
        QCOMPARE(base == QColor(255, 255, 128), i <= 2);
    }
    QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("btGSMNRead"))->text(),
             QStringLiteral("Pročitaj"));
    QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("btGSMNWrite"))->text(),
             QStringLiteral("Upiši"));
    auto* gauge = form->findChild<vms::windows::Gauge*>(QStringLiteral("sGauge1"));
    QVERIFY(gauge != nullptr);
    QVERIFY(gauge->isHidden());
    // The gauge starts with a maximum of 100. A read sets it to 6, while a write leaves it
    // unchanged.
    QCOMPARE(gauge->maximum(), 100);
}

void GSMNumbersTest::readFillsTheSixEditsFromTheDevice()
{
    Tool tool;
    vms::windows::TMainForm* main = tool.start();
    QVERIFY(tool.settle());
    // The sample device holds two numbers; give it all six.
    const QString numbers[] = {
        QStringLiteral("+381641234567"), QStringLiteral("+381631112223"),   QStringLiteral("0641"),
        QStringLiteral("+44 20 7946"),   QStringLiteral("123456789012345"), QStringLiteral("9")};
    // Indices 2 to 5 are written directly. Waiting for index 5, the last one sent, ensures all
    // four are stored before the window reads.
    for (std::uint8_t i = 2; i < 6; ++i)
        main->SendRequest(vms::link::requests::setGsmNumber(i, numbers[i].toStdU16String()));
    QTRY_VERIFY_WITH_TIMEOUT(storedNumber(*tool.device, 5) == numbers[5], 5000);

    TfrmGSMNumbers* form = shownWindow();
    for (QLineEdit* edit : edits(form))
        edit->setText(QStringLiteral("stale"));
    tool.device->clearLog();

    QTest::mouseClick(form->btGSMNRead, Qt::LeftButton);
    QVERIFY(form->sGauge1->isVisible());
    QCOMPARE(form->sGauge1->maximum(), 6);
    QTRY_VERIFY_WITH_TIMEOUT(form->sGauge1->isHidden(), 5000);

    for (std::size_t i = 0; i < 6; ++i)
        QCOMPARE(edits(form)[i]->text(), numbers[i]);
    // One request per number, indices 0..5 in order, each a GN frame.
    const auto requests = reportsOf(*tool.device, 'G', 'N');
    QCOMPARE(requests.size(), std::size_t{6});
    for (std::size_t i = 0; i < 6; ++i) {
        // Byte 3 of each GN request is the number's index. Bytes 4 to 26 are zero, because a read
        // carries no number.
        QCOMPARE(requests[i][3], static_cast<std::uint8_t>(i));
        for (std::size_t b = 4; b <= 26; ++b)
            QCOMPARE(requests[i][b], std::uint8_t{0});
    }
    // Over: the buttons are back, and a late reply starts nothing.
    QVERIFY(form->btGSMNRead->isEnabled());
    QVERIFY(form->btGSMNWrite->isEnabled());
    QVERIFY(tool.dialogs.messages.empty());
}

void GSMNumbersTest::replyIndexIsCheckedBeforeUse_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<int>("edit"); // 0 for none

    QTest::newRow("first") << 0 << QByteArray("+381641234567") << 1;
    QTest::newRow("last") << 5 << QByteArray("064") << 6;
    // Sixteen characters are shown whole, even though a write refuses more than 15.
    QTest::newRow("16 characters shown whole") << 2 << QByteArray("1234567890123456") << 3;
    QTest::newRow("index 6") << 6 << QByteArray("666") << 0;
    QTest::newRow("index 7") << 7 << QByteArray("777") << 0;
    QTest::newRow("index 255") << 255 << QByteArray("255") << 0;
}

void GSMNumbersTest::replyIndexIsCheckedBeforeUse()
{
    QFETCH(int, index);
    QFETCH(QByteArray, number);
    QFETCH(int, edit);

    Tool tool(false);
    vms::windows::TMainForm* main = tool.start();
    TfrmGSMNumbers* form = vms::windows::frmGSMNumbers;
    for (QLineEdit* e : edits(form))
        e->setText(QStringLiteral("keep"));
    const int gaugeBefore = form->sGauge1->value();

    // The reply is built by hand: bytes 0 and 1 are the code, byte 2 is the index, byte 3 is 0xEE,
    // and the number starts at byte 4. Indices 6, 7 and 255 name no edit, so every edit must keep
    // "keep".
    std::array<std::uint8_t, 64> reply{};
    reply[0] = 'G';
    reply[1] = 'N';
    reply[2] = static_cast<std::uint8_t>(index);
    reply[3] = 0xEE; // not read
    std::copy(number.begin(), number.end(), reply.begin() + 4);
    main->ShowRead(nullptr, 0, reply.data(), 64);

    for (int i = 1; i <= 6; ++i) {
        const QString expected = i == edit ? QString::fromLatin1(number) : QStringLiteral("keep");
        QCOMPARE(edits(form)[static_cast<std::size_t>(i - 1)]->text(), expected);
    }
    // With no read running it only fills its edit: no gauge, no request.
    QCOMPARE(form->sGauge1->value(), gaugeBefore);
    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(harness::waitIdle());
    // TxCnt staying at 0 shows that a reply arriving outside a read sends no follow-up request.
    QCOMPARE(main->TxCnt, 0u);
}

void GSMNumbersTest::repliesWithWrongIndicesStillEndTheRead()
{
    Tool tool;
    tool.start();
    QVERIFY(tool.settle());
    // The shifted fault applies only to GN: each reply carries the requested index plus 2. Its
    // number is the one stored at the requested index, which is why edit 3 gets stored number 0.
    vms::device::Faults shifted;
    shifted.indexShift = 2;
    shifted.onlyFor = vms::device::Code{'G', 'N'};
    tool.device->setFaults(shifted);
    tool.device->clearLog();

    TfrmGSMNumbers* form = shownWindow();
    for (QLineEdit* e : edits(form))
        e->setText(QStringLiteral("keep"));
    QSignalSpy progress(form->sGauge1, &QProgressBar::valueChanged);

    QTest::mouseClick(form->btGSMNRead, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form->sGauge1->isHidden(), 5000);

    // Replies carry 2..7 for requests 0..5: 6 and 7 name no edit, yet the
    // read asks for 0..5 and ends after six replies.
    const auto requests = reportsOf(*tool.device, 'G', 'N');
    QCOMPARE(requests.size(), std::size_t{6});
    for (std::size_t i = 0; i < 6; ++i)
        QCOMPARE(requests[i][3], static_cast<std::uint8_t>(i));
    const QStringList expected = {QStringLiteral("keep"),        QStringLiteral("keep"),
                                  storedNumber(*tool.device, 0), storedNumber(*tool.device, 1),
                                  storedNumber(*tool.device, 2), storedNumber(*tool.device, 3)};
    for (std::size_t i = 0; i < 6; ++i)
        QCOMPARE(edits(form)[i]->text(), expected.at(static_cast<qsizetype>(i)));
    // The gauge follows the carried index (clamped), not the pointer.
    QCOMPARE(values(progress), (std::vector<int>{3, 4, 5, 6}));
}

void GSMNumbersTest::writeSendsSixNumbersInOrder()
{
    Tool tool;
    tool.start();
    QVERIFY(tool.settle());
    tool.device->clearLog();

    struct Case {
        QString text;
        std::string sent; // report bytes 4.. up to the first zero
    };
    // The cases cover a 15-character number, an empty row and "é". "é" is sent as the single byte
    // 0xE9 and reads back the same way.
    const Case cases[] = {
        {QStringLiteral("+381641234567"), "+381641234567"},
        {QStringLiteral("123456789012345"), "123456789012345"},
        {QStringLiteral("+38111222333444"), "+38111222333444"},
        {QString(), ""},
        {QStringLiteral("0"), "0"},
        {QStringLiteral("+3816é"), "+3816\xE9"},
    };
    TfrmGSMNumbers* form = shownWindow();
    for (std::size_t i = 0; i < 6; ++i)
        edits(form)[i]->setText(cases[i].text);
    QSignalSpy progress(form->sGauge1, &QProgressBar::valueChanged);

    QTest::mouseClick(form->btGSMNWrite, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(form->btGSMNRead->isEnabled());
    QVERIFY(form->btGSMNWrite->isEnabled());
    QVERIFY(tool.dialogs.messages.empty());
    // No read ran: the steps are shown against the initial maximum.
    QCOMPARE(form->sGauge1->maximum(), 100);
    QCOMPARE(values(progress), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    const auto reports = reportsOf(*tool.device, 'S', 'N');
    QCOMPARE(reports.size(), std::size_t{6});
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& r = reports[i];
        const std::string& sent = cases[i].sent;
        QCOMPARE(r[3], static_cast<std::uint8_t>(i));
        for (std::size_t c = 0; c < sent.size(); ++c)
            QCOMPARE(r[4 + c], static_cast<std::uint8_t>(sent[c]));
        // A number shorter than 15 is followed by a zero byte. Bytes 19 to 26, which follow the 15
        // number bytes, are always zero.
        if (sent.size() < 15)
            QCOMPARE(r[4 + sent.size()], std::uint8_t{0});
        if (sent.empty()) {
            for (std::size_t b = 4; b <= 26; ++b)
                QCOMPARE(r[b], std::uint8_t{0});
        }
        for (std::size_t b = 19; b <= 26; ++b)
            QCOMPARE(r[b], std::uint8_t{0});
        QCOMPARE(storedNumber(*tool.device, i),
                 QString::fromLatin1(sent.data(), static_cast<qsizetype>(sent.size())));
    }
    QVERIFY(harness::waitIdle());
}

void GSMNumbersTest::silentReadEndsWithOneMessageAndRowsNotRead()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    TfrmGSMNumbers* form = shownWindow();
    for (QLineEdit* edit : edits(form))
        edit->setText(QStringLiteral("+3810000"));
    vms::device::Faults silent;
    silent.silent = true;
    int numbers = 0;
    QObject::connect(vms::windows::MainForm, &vms::windows::TMainForm::replyDecoded, form,
                     [&](const vms::link::Reply& reply) {
                         // The device falls silent after the second number decoded. Replies
                         // already on their way can still arrive, which is why `read` is allowed
                         // to be anywhere from 2 to 5.
                         if (std::holds_alternative<vms::link::GsmNumber>(reply) && ++numbers == 2)
                             tool.device->setFaults(silent);
                     });

    form->btGSMNReadClick();
    QVERIFY(!form->btGSMNRead->isEnabled());
    QVERIFY(!form->btGSMNWrite->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(tool.dialogs.messages.size()), 1, 5000);
    const int read = numbers;
    QVERIFY2(read >= 2 && read < 6, qPrintable(QString::number(read)));
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("Nema odgovora iz uređaja: pročitano %1 od 6 brojeva.").arg(read));
    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(form->btGSMNRead->isEnabled());
    QVERIFY(form->btGSMNWrite->isEnabled());
    for (int i = 0; i < 6; ++i) {
        QLineEdit* edit = edits(form)[static_cast<std::size_t>(i)];
        // Rows that were read are enabled and hold the stored numbers. The other rows are disabled
        // and empty.
        QCOMPARE(edit->isEnabled(), i < read);
        if (i >= read)
            QVERIFY(edit->text().isEmpty());
        else
            QCOMPARE(edit->text(), storedNumber(*tool.device, static_cast<std::size_t>(i)));
    }
    // Still one message, long after.
    QTest::qWait(2500);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);

    // A write sends only what was read: an empty row would erase a number.
    tool.device->setFaults({});
    tool.device->clearLog();
    form->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());
    // The write sends only the `read` rows, one SN per row. Disabled empty rows are skipped.
    QCOMPARE(countCode(*tool.device, 'S', 'N'), read);
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);

    // A read that ends shows every row again.
    form->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(form->sGauge1->isHidden(), 5000);
    for (QLineEdit* edit : edits(form))
        QVERIFY(edit->isEnabled());
}

void GSMNumbersTest::anotherDeviceComingDoesNotStopTheBatchOrTheRead()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    TfrmGSMNumbers* form = shownWindow();
    // A 50 ms latency keeps the batch running long enough for the plug and unplug to land in the
    // middle of it.
    tool.device->setLatency(std::chrono::milliseconds{50});
    int acknowledged = 0;
    int numbers = 0;
    std::string mouse;
    // A mouse comes in the middle of the batch, and goes in the middle of the read.
    QObject::connect(vms::windows::MainForm, &vms::windows::TMainForm::replyDecoded, form,
                     [&](const vms::link::Reply& reply) {
                         if (std::holds_alternative<vms::link::Acknowledgement>(reply) &&
                             ++acknowledged == 2)
                             mouse = tool.bus.plug(harness::mouseProfile());
                         if (std::holds_alternative<vms::link::GsmNumber>(reply) && ++numbers == 2)
                             tool.bus.unplug(mouse);
                     });
    tool.device->clearLog();
    form->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());
    // The change was handled while the batch ran.
    QVERIFY(harness::lines(vms::windows::MainForm->HistoryListBox)
                .contains(QStringLiteral("Arrival of USB Optical Mouse")));
    QCOMPARE(countCode(*tool.device, 'S', 'N'), 6);
    QVERIFY2(tool.dialogs.messages.empty(),
             qPrintable(tool.dialogs.messages.empty() ? QString() : tool.dialogs.messages[0].text));

    form->btGSMNReadClick();
    QTRY_VERIFY_WITH_TIMEOUT(form->sGauge1->isHidden(), 5000);
    // `numbers` counts only GsmNumber replies, so 6 means the read finished even though the mouse
    // left during it.
    QCOMPARE(numbers, 6);
    QTest::qWait(2500);
    QVERIFY(tool.dialogs.messages.empty());
    for (QLineEdit* edit : edits(form))
        QVERIFY(edit->isEnabled());
}

void GSMNumbersTest::writeBatchStopsAtTheFirstMissingAnswer_data()
{
    // In the rows that follow, 0 means the fault is set before the first SN is sent. `sent` is the
    // number of SN requests expected: one more than `answered` when the unit falls silent, and
    // equal to it when the unit is pulled out.
    QTest::addColumn<int>("answered"); // numbers acknowledged before the unit falls silent
    QTest::addColumn<bool>("unplug");  // pulled out instead of falling silent
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("message");
    const QString rest = QStringLiteral("GSM Broj 4, GSM Broj 5, GSM Broj 6");
    QTest::newRow("silent from the first")
        << 0 << false << 1
        << QStringLiteral("Nema odgovora iz uređaja.\nUpisano: ništa.\nPoslato, nije potvrđeno: "
                          "GSM Broj 1.\nNije poslato: GSM Broj 2, GSM Broj 3, ") +
               rest + QLatin1Char('.');
    QTest::newRow("silent after two")
        << 2 << false << 3
        << QStringLiteral("Nema odgovora iz uređaja.\nUpisano: GSM Broj 1, GSM Broj 2.\nPoslato, "
                          "nije potvrđeno: GSM Broj 3.\nNije poslato: ") +
               rest + QLatin1Char('.');
    // Gone before the third goes out: nothing is left waiting.
    QTest::newRow("pulled out after two")
        << 2 << true << 2
        << QStringLiteral("Uređaj nije prisutan.\nUpisano: GSM Broj 1, GSM Broj 2.\nNije "
                          "poslato: GSM Broj 3, ") +
               rest + QLatin1Char('.');
}

void GSMNumbersTest::writeBatchStopsAtTheFirstMissingAnswer()
{
    QFETCH(int, answered);
    QFETCH(bool, unplug);
    QFETCH(int, sent);
    QFETCH(QString, message);
    Tool tool;
    QVERIFY(tool.startQuiet());
    vms::device::Faults silentOnSN;
    silentOnSN.silent = true;
    silentOnSN.onlyFor = vms::device::Code{'S', 'N'};
    int acknowledged = 0;
    auto fallSilent = [&] {
        if (unplug)
            tool.bus.unplug(tool.deviceId);
        else
            tool.device->setFaults(silentOnSN);
    };
    if (answered == 0)
        tool.device->setFaults(silentOnSN);
    QObject::connect(vms::windows::MainForm, &vms::windows::TMainForm::replyDecoded,
                     vms::windows::MainForm, [&](const vms::link::Reply& reply) {
                         if (std::holds_alternative<vms::link::Acknowledgement>(reply) &&
                             ++acknowledged == answered)
                             fallSilent();
                     });
    tool.device->clearLog();

    TfrmGSMNumbers* form = shownWindow();
    QElapsedTimer clock;
    clock.start();
    form->btGSMNWriteClick();
    QVERIFY(harness::waitIdle());
    const qint64 elapsed = clock.elapsed();

    // One wait of a second, not one per number.
    QVERIFY2(elapsed <= 3500, qPrintable(QString::number(elapsed)));
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages[0].text, message);
    // The detailed message replaces the generic one, which must never appear in addition.
    QCOMPARE(tool.dialogs.count(QStringLiteral("warning"), kNoAnswer), 0);
    QCOMPARE(countCode(*tool.device, 'S', 'N'), sent);
    QVERIFY(form->sGauge1->isHidden());
    // The buttons are checked only when the unit is still present.
    if (!unplug) {
        QVERIFY(form->btGSMNWrite->isEnabled());
        QVERIFY(form->btGSMNRead->isEnabled());
    }
}

void GSMNumbersTest::noDeviceSendsNothing()
{
    Tool tool(false);
    vms::windows::TMainForm* main = tool.start();
    TfrmGSMNumbers* form = shownWindow();
    edits(form)[0]->setText(QStringLiteral("+381641234567"));

    QTest::mouseClick(form->btGSMNRead, Qt::LeftButton);
    QTest::mouseClick(form->btGSMNWrite, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QVERIFY(form->sGauge1->isHidden());
    QVERIFY(harness::waitIdle());
    // Both clicks send nothing without a device. There are no messages, and the typed number stays
    // in its edit.
    QCOMPARE(main->TxCnt, 0u);
    QCOMPARE(tool.device->receivedCount(), std::size_t{0});
    QVERIFY(tool.dialogs.messages.empty());
    QCOMPARE(edits(form)[0]->text(), QStringLiteral("+381641234567"));
}

void GSMNumbersTest::numberTheDeviceCannotKeepIsRefused()
{
    Tool tool;
    vms::windows::TMainForm* main = tool.startSettled();
    QVERIFY(main != nullptr);
    // Automatic status requests are turned off, so TxCnt changes only if the write sends
    // something.
    main->cbGetStatusAuto->setChecked(false);
    TfrmGSMNumbers* form = shownWindow();
    // ☎ would reach the device as 0x0E, and it has no usual replacement.
    edits(form)[2]->setText(QStringLiteral("+381 64 ☎"));
    const std::uint32_t before = main->TxCnt;

    QTest::mouseClick(form->btGSMNWrite, Qt::LeftButton);
    QVERIFY(harness::waitIdle());

    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("warning"));
    QCOMPARE(tool.dialogs.messages.front().text,
             QStringLiteral("GSM broj 3 sadrži znak „☎” koji uređaj ne podržava. Brojevi nisu "
                            "upisani."));
    // A refused character stops the whole batch, so TxCnt stays at `before`.
    QCOMPARE(main->TxCnt, before);
    QVERIFY(form->sGauge1->isHidden());

    // Sixteen characters: cut, it would be another number.
    tool.dialogs.messages.clear();
    edits(form)[2]->setText(QStringLiteral("+381641234567890"));
    QTest::mouseClick(form->btGSMNWrite, Qt::LeftButton);
    QVERIFY(harness::waitIdle());
    QCOMPARE(static_cast<int>(tool.dialogs.messages.size()), 1);
    QCOMPARE(tool.dialogs.messages.front().kind, QStringLiteral("warning"));
    // Sixteen characters are refused with a message, rather than cut down to 15.
    QCOMPARE(tool.dialogs.messages.front().text,
             QStringLiteral("GSM Broj 3 može imati najviše 15 znakova. Brojevi nisu upisani."));
    QCOMPARE(main->TxCnt, before);
}

void GSMNumbersTest::focusStaysOffTheNumbersDuringAWrite_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("acknowledged") << true;
    QTest::newRow("no answer, with its message") << false;
}

// A stray key after "Upiši" once replaced GSM number 1: the disabled button
// had passed the focus on to it with its text selected.
void GSMNumbersTest::focusStaysOffTheNumbersDuringAWrite()
{
    QFETCH(bool, answered);
    Tool tool;
    QVERIFY(tool.startQuiet());
    if (!answered) {
        vms::device::Faults silentOnSN;
        silentOnSN.silent = true;
        silentOnSN.onlyFor = vms::device::Code{'S', 'N'};
        tool.device->setFaults(silentOnSN);
    }
    TfrmGSMNumbers* form = vms::windows::frmGSMNumbers;
    vms::windows::MainForm->sBitBtn1Click();
    QVERIFY(QTest::qWaitForWindowActive(form));
    edits(form)[0]->setText(QStringLiteral("+381641234567"));
    // Focus is put on the Write button, and a space key presses it. The same key path a user takes
    // is therefore used.
    form->btGSMNWrite->setFocus(Qt::TabFocusReason);

    bool editFocused = false;
    // This records whether any QLineEdit gains focus at any moment during the write, including
    // while the button is disabled.
    QObject::connect(qApp, &QApplication::focusChanged, form, [&](QWidget*, QWidget* now) {
        editFocused = editFocused || qobject_cast<QLineEdit*>(now) != nullptr;
    });
    QTest::keyClick(form->btGSMNWrite, Qt::Key_Space);
    QVERIFY(harness::waitIdle());

    // Without an answer the batch stops at the first number.
    QCOMPARE(countCode(*tool.device, 'S', 'N'), answered ? 6 : 1);
    QVERIFY(!editFocused);
    QCOMPARE(form->focusWidget(), form->btGSMNWrite);
    for (QLineEdit* edit : edits(form))
        QVERIFY(!edit->hasSelectedText());
    QCOMPARE(edits(form)[0]->text(), QStringLiteral("+381641234567"));
}

QTEST_MAIN(GSMNumbersTest)
#include "GSMNumbersTest.moc"
