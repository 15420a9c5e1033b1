// The device information window, shown for interfaces of the virtual bus.

#include "Harness.h"

#include "windows/Info.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

using harness::lines;
using harness::Tool;
using vms::hid::platform::virt::InterfaceProfile;

// Registers the profile type with Qt's meta-type system so that `QTest::addColumn` and `QFETCH`
// can carry whole profiles as test data.
Q_DECLARE_METATYPE(InterfaceProfile)

namespace
{

// A quiet interface the tool takes as its device.
InterfaceProfile deviceProfile()
{
    // A device that answers no requests. It has manufacturer, product and serial strings and one
    // US English language, but no indexed strings; rows add or remove those as needed.
    InterfaceProfile profile;
    profile.attributes = {0x0001, 0xABCD, 0x0100};
    profile.lengths = {0x0001, 0xFF00, 65, 65, 0};
    profile.manufacturer = u"Brannisol";
    profile.product = u"Veltrano 8";
    profile.serial = u"VM8-0042";
    profile.languages = {0x0409};
    return profile;
}

} // namespace

class InfoTest : public QObject
{
    Q_OBJECT

private slots:
    void looksAsDesignedBeforeShowing();
    void showsTheDevice_data();
    void showsTheDevice();
    void showingAgainListsOnce();
};

// A form with no parent and no `Dev` holds only its designed texts. Every value label shows its
// own name, or "0" for the lengths, and both lists stay empty until a device is shown.
void InfoTest::looksAsDesignedBeforeShowing()
{
    vms::windows::TInfoForm form(nullptr);
    QCOMPARE(form.windowTitle(), QStringLiteral("HID Device Info"));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    // Pairs of object name and expected text. Label13 is also checked below for red text.
    const std::pair<const char*, const char*> texts[] = {
        {"Label10", "Vendor name:"}, {"VendorName", "VendorName"},
        {"Label9", "Product name:"}, {"ProductName", "ProductName"},
        {"Label11", "Serial No:"},   {"SerialNo", "SerialNo"},
        {"Label1", "Strings"},       {"Label12", "Languages"},
        {"Label2", "VID:"},          {"Vid", "Vid"},
        {"Label3", "PID:"},          {"Pid", "Pid"},
        {"Label4", "Version:"},      {"Vers", "Vers"},
        {"Label5", "Report Length"}, {"Label6", "Input:"},
        {"InputLen", "0"},           {"Label7", "Output:"},
        {"OutputLen", "0"},          {"Label8", "Feature:"},
        {"FeatureLen", "0"},         {"Label13", "NOTE: All values is in HEX format"},
    };
    for (const auto& [name, text] : texts) {
        const QLabel* label = form.findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label != nullptr, name);
        QCOMPARE(label->text(), QString::fromLatin1(text));
    }
    QCOMPARE(form.Label13->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(form.findChild<QListWidget*>(QStringLiteral("DevStrings"))->count(), 0);
    QCOMPARE(form.findChild<QListWidget*>(QStringLiteral("LangStrings"))->count(), 0);
}

// The expected texts show the form's formatting rules. IDs are four uppercase hex digits, so
// 0x00A0 gives "00A0". Report lengths are shown in hex one less than given, with zero kept as
// zero: 65 gives "40", 256 gives "FF", 1000 gives "3E7", 1 gives "0" and 0 gives "0".
void InfoTest::showsTheDevice_data()
{
    QTest::addColumn<InterfaceProfile>("profile");
    QTest::addColumn<QStringList>("identity"); // vendor, product, serial
    QTest::addColumn<QStringList>("ids");      // Vid, Pid, Vers
    QTest::addColumn<QStringList>("lengths");  // input, output, feature
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QStringList>("languages");

    {
        InterfaceProfile profile = deviceProfile();
        profile.indexedStrings = {{1, u"Brannisol"}, {2, u"Veltrano 8"}, {3, u"VM8-0042"}};
        // Each string index is right-aligned in three characters and followed by ") ", so index 1
        // shows as "  1) ".
        QTest::newRow("strings 1..3, 65/65/0")
            << profile << QStringList{"Brannisol", "Veltrano 8", "VM8-0042"}
            << QStringList{"0001", "ABCD", "0100"} << QStringList{"40", "40", "0"}
            << QStringList{"  1) Brannisol", "  2) Veltrano 8", "  3) VM8-0042"}
            << QStringList{"English (United States)"};
    }
    {
        // With the manufacturer and serial removed, those labels are empty. The languages keep the
        // device's order, and an ID with no known locale is shown as "unknown Locale ID $" plus
        // its hex value.
        InterfaceProfile profile = deviceProfile();
        profile.manufacturer.reset();
        profile.serial.reset();
        profile.attributes = {0xF00D, 0x00A0, 0x0000};
        profile.lengths = {0x0001, 0xFF00, 0, 2, 1};
        profile.languages = {0x081A, 0x0409, 0x1234};
        // The indices 7, 42 and 255 show the padding shrinking to none at three digits, and "Šifra
        // č" checks that non-Latin-1 text survives.
        profile.indexedStrings = {{7, u"Šifra č"}, {42, u"x"}, {255, u"last"}};
        QTest::newRow("no serial, odd lengths, wide indices")
            << profile << QStringList{"", "Veltrano 8", ""} << QStringList{"F00D", "00A0", "0000"}
            << QStringList{"0", "1", "0"} << QStringList{"  7) Šifra č", " 42) x", "255) last"}
            << QStringList{"Serbian (Latin, Serbia)", "English (United States)",
                           "unknown Locale ID $1234"};
    }
    {
        // Strings are the device's word: markup in them is shown, not obeyed.
        InterfaceProfile profile = deviceProfile();
        profile.manufacturer = u"<b>Brannisol</b>";
        profile.product = u"Veltrano 8<img src=\"/etc/hostname\">";
        profile.serial = u"<a href=\"x\">1</a>";
        QTest::newRow("markup in the strings")
            << profile
            << QStringList{"<b>Brannisol</b>", "Veltrano 8<img src=\"/etc/hostname\">",
                           "<a href=\"x\">1</a>"}
            << QStringList{"0001", "ABCD", "0100"} << QStringList{"40", "40", "0"} << QStringList{}
            << QStringList{"English (United States)"};
    }
    {
        // The indexed strings are emptied, so the Strings list must stay empty even though the
        // identity strings are present.
        InterfaceProfile profile = deviceProfile();
        profile.lengths = {0x0001, 0xFF00, 256, 17, 1000};
        profile.indexedStrings = {};
        QTest::newRow("no indexed strings, long reports")
            << profile << QStringList{"Brannisol", "Veltrano 8", "VM8-0042"}
            << QStringList{"0001", "ABCD", "0100"} << QStringList{"FF", "10", "3E7"}
            << QStringList{} << QStringList{"English (United States)"};
    }
}

void InfoTest::showsTheDevice()
{
    QFETCH(InterfaceProfile, profile);
    QFETCH(QStringList, identity);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, lengths);
    QFETCH(QStringList, strings);
    QFETCH(QStringList, languages);

    // Only this profile is plugged in, so the tool takes it as its device. No mouse or imitation
    // device competes for it.
    Tool tool(false);
    tool.bus.plug(profile);
    vms::windows::TMainForm* mainForm = tool.start();
    // The device scan runs through the event loop. This waits up to five seconds for the main form
    // to pick the device.
    QTRY_VERIFY_WITH_TIMEOUT(mainForm->CurrentDevice() != nullptr, 5000);

    // `Dev` must be set before `show()`. The checks below read the fields straight after showing,
    // so showing is what fills them.
    vms::windows::TInfoForm form(mainForm);
    form.Dev = mainForm->CurrentDevice();
    form.show();

    QCOMPARE(
        (QStringList{form.VendorName->text(), form.ProductName->text(), form.SerialNo->text()}),
        identity);
    QCOMPARE((QStringList{form.Vid->text(), form.Pid->text(), form.Vers->text()}), ids);
    QCOMPARE((QStringList{form.InputLen->text(), form.OutputLen->text(), form.FeatureLen->text()}),
             lengths);
    QCOMPARE(lines(form.DevStrings), strings);
    QCOMPARE(lines(form.LangStrings), languages);
    // Every label, not only the value labels, must use plain text. That way device-supplied markup
    // such as `<img>` or `<a>` is displayed literally rather than rendered.
    for (const QLabel* label : form.findChildren<QLabel*>())
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

// Showing the form a second time must refill the lists rather than append to them. So there are
// still two string lines and one language after hide and show.
void InfoTest::showingAgainListsOnce()
{
    InterfaceProfile profile = deviceProfile();
    profile.indexedStrings = {{1, u"a"}, {2, u"b"}};
    Tool tool(false);
    tool.bus.plug(profile);
    vms::windows::TMainForm* mainForm = tool.start();
    QTRY_VERIFY_WITH_TIMEOUT(mainForm->CurrentDevice() != nullptr, 5000);

    vms::windows::TInfoForm form(mainForm);
    form.Dev = mainForm->CurrentDevice();
    form.show();
    form.hide();
    form.show();
    QCOMPARE(lines(form.DevStrings), (QStringList{"  1) a", "  2) b"}));
    QCOMPARE(form.LangStrings->count(), 1);
}

QTEST_MAIN(InfoTest)
#include "InfoTest.moc"
