/*
 * Builds a dialog that shows a HID device's identity: the vendor, product and serial strings, the
 * indexed string table, the language list, VID, PID and version, and the three report lengths, all
 * numbers in hex. The constructor creates and lays out the labels and lists. FormShow fills them
 * from Dev and is called on every show the program asks for, so Dev must be set before show.
 * Captions are kept for retranslation on a language change, while values stay as the device gave
 * them.
 */
#include "windows/Info.h"
#include "windows/Controls.h"
#include "windows/Retranslate.h"

#include "hid/HidControllerClass.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstdint>

namespace vms::windows
{

namespace
{

// Pads to four uppercase hex digits: 0x4D8 shows as "04D8".
QString fourHexDigits(std::uint16_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// Report lengths count the report ID byte; the user wants the payload.
void showReportLength(QLabel* label, std::uint16_t length)
{
    // A zero length leaves the label at its initial "0" rather than subtracting one; a length of
    // 0x41 shows as "40".
    if (length != 0)
        label->setText(QString::number(length - 1, 16).toUpper());
}

} // namespace

TInfoForm::TInfoForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("InfoForm"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("HID Device Info"));

    // The device's strings are shown as they are, never as markup.
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    // Captions follow the language; the values are the device's.
    auto caption = [this, &label](const char* name, const char* text) {
        // The label is created empty; its text comes from keepText with the form, so it can be set
        // again later.
        QLabel* l = label(name, "");
        keepText(l, "text", this, text);
        return l;
    };
    auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    Label10 = caption("Label10", QT_TR_NOOP("Vendor name:"));
    VendorName = label("VendorName", "VendorName");
    Label9 = caption("Label9", QT_TR_NOOP("Product name:"));
    ProductName = label("ProductName", "ProductName");
    Label11 = caption("Label11", QT_TR_NOOP("Serial No:"));
    SerialNo = label("SerialNo", "SerialNo");
    Label1 = caption("Label1", QT_TR_NOOP("Strings"));
    DevStrings = list("DevStrings");
    Label12 = caption("Label12", QT_TR_NOOP("Languages"));
    LangStrings = list("LangStrings");
    Label2 = caption("Label2", QT_TR_NOOP("VID:"));
    Vid = label("Vid", "Vid");
    Label3 = caption("Label3", QT_TR_NOOP("PID:"));
    Pid = label("Pid", "Pid");
    Label4 = caption("Label4", QT_TR_NOOP("Version:"));
    Vers = label("Vers", "Vers");
    Label5 = caption("Label5", QT_TR_NOOP("Report Length"));
    Label6 = caption("Label6", QT_TR_NOOP("Input:"));
    InputLen = label("InputLen", "0");
    Label7 = caption("Label7", QT_TR_NOOP("Output:"));
    OutputLen = label("OutputLen", "0");
    Label8 = caption("Label8", QT_TR_NOOP("Feature:"));
    FeatureLen = label("FeatureLen", "0");
    Label13 = caption("Label13", QT_TR_NOOP("NOTE: All values is in HEX format"));
    // QLabel paints its text with the WindowText role, so changing only that role makes the note
    // red.
    QPalette red = Label13->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label13->setPalette(red);

    // Only the three identity strings can be selected with the mouse, for copying; the hex values
    // cannot.
    for (QLabel* value : {VendorName, ProductName, SerialNo})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* identity = new QGridLayout;
    identity->addWidget(Label10, 0, 0);
    identity->addWidget(VendorName, 0, 1);
    identity->addWidget(Label9, 1, 0);
    identity->addWidget(ProductName, 1, 1);
    identity->addWidget(Label11, 2, 0);
    identity->addWidget(SerialNo, 2, 1);
    identity->setColumnStretch(1, 1);

    auto* strings = new QVBoxLayout;
    strings->addWidget(Label1);
    strings->addWidget(DevStrings);
    auto* languages = new QVBoxLayout;
    languages->addWidget(Label12);
    languages->addWidget(LangStrings);
    auto* lists = new QHBoxLayout;
    // Stretch factors 3 and 2 give the strings list three fifths of the row's width and the
    // languages list two fifths.
    lists->addLayout(strings, 3);
    lists->addLayout(languages, 2);

    auto* ids = new QGridLayout;
    ids->addWidget(Label2, 0, 0);
    ids->addWidget(Vid, 0, 1);
    ids->addWidget(Label3, 1, 0);
    ids->addWidget(Pid, 1, 1);
    ids->addWidget(Label4, 2, 0);
    ids->addWidget(Vers, 2, 1);
    ids->setColumnStretch(1, 1);

    auto* lengths = new QGridLayout;
    lengths->addWidget(Label5, 0, 0, 1, 2);
    lengths->addWidget(Label6, 1, 0);
    lengths->addWidget(InputLen, 1, 1);
    lengths->addWidget(Label7, 2, 0);
    lengths->addWidget(OutputLen, 2, 1);
    lengths->addWidget(Label8, 3, 0);
    lengths->addWidget(FeatureLen, 3, 1);
    lengths->setColumnStretch(1, 1);

    auto* lower = new QHBoxLayout;
    lower->addLayout(ids, 1);
    lower->addLayout(lengths, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(identity);
    // Only the lists row has a stretch factor, so extra height goes to the two lists.
    page->addLayout(lists, 1);
    page->addLayout(lower);
    page->addWidget(Label13);

    resize(460, 380);
}

void TInfoForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    QDialog::changeEvent(event);
}

void TInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized; only a show
    // the program asked for refills the controls and reads the strings again.
    if (!event->spontaneous())
        FormShow();
}

void TInfoForm::FormShow()
{
    // With no device, every control keeps the text it was built with.
    if (Dev == nullptr)
        return;

    VendorName->setText(toQString(Dev->VendorName()));
    ProductName->setText(toQString(Dev->ProductName()));
    SerialNo->setText(toQString(Dev->SerialNumber()));

    const vms::hid::THIDDAttributes& attributes = Dev->Attributes();
    Vid->setText(fourHexDigits(attributes.VendorID));
    Pid->setText(fourHexDigits(attributes.ProductID));
    Vers->setText(fourHexDigits(attributes.VersionNumber));

    const vms::hid::THIDPCaps caps = Dev->Caps();
    showReportLength(InputLen, caps.InputReportByteLength);
    showReportLength(OutputLen, caps.OutputReportByteLength);
    showReportLength(FeatureLen, caps.FeatureReportByteLength);

    // A window shown again lists the device once, not twice.
    DevStrings->clear();
    // Index 0 in USB addresses the language table, which LangStrings shows, so the walk starts at
    // 1. Indexes that give empty text are skipped, so the list holds only the indexes that
    // returned text.
    for (int index = 1; index <= 255; ++index) {
        const std::u16string text = Dev->IndexedString(index);
        if (text.empty())
            continue;
        // arg(index, 3) right-aligns the index in three characters: index 3 gives "  3) " followed
        // by the string.
        DevStrings->addItem(QStringLiteral("%1) %2").arg(index, 3).arg(toQString(text)));
    }

    LangStrings->clear();
    for (const std::u16string& language : Dev->LanguageStrings())
        LangStrings->addItem(toQString(language));
}

} // namespace vms::windows
