// A change of language changes the windows' words and nothing else: the
// same controls with the same values, checks, selections and enabled states.

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Controls.h"
#include "windows/Debug.h"
#include "windows/GSMNumbers.h"
#include "windows/Info.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/SettingsFile.h"
#include "windows/StateTexts.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/StatusBar.h"
#ifdef VMS_WITH_TREND
#include "windows/Trend.h"
#endif

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

using harness::Tool;

namespace
{

// What a language change must leave alone.
QStringList stateOf(QWidget* window)
{
    // The result has one line per widget, in the order findChildren gives, so comparing two lists
    // checks the same widgets in the same order with the same values.
    QStringList state;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window itself goes first, so its own enabled and visible flags are compared too.
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Visibility is taken relative to the window, so the result does not depend on whether the
        // window itself is on screen.
        QString line = QStringLiteral("%1 %2 enabled=%3 visible=%4")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                           .arg(w->isEnabled())
                           .arg(w->isVisibleTo(window));
        // The casts are not exclusive: a check box adds its checked state as a QAbstractButton,
        // and any widget can match several.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            line += QStringLiteral(" value=") + edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            line += QStringLiteral(" checked=%1").arg(button->isChecked());
        if (auto* box = qobject_cast<QComboBox*>(w))
            line += QStringLiteral(" index=%1 data=%2")
                        .arg(box->currentIndex())
                        .arg(box->currentData().toString());
        // Item views add their current cell and, when they have a selection model, the number of
        // selected indexes.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            line += QStringLiteral(" current=%1,%2")
                        .arg(view->currentIndex().row())
                        .arg(view->currentIndex().column());
            if (view->selectionModel() != nullptr)
                line += QStringLiteral(" selected=%1")
                            .arg(view->selectionModel()->selectedIndexes().size());
        }
        state << line;
    }
    // Actions are not widgets, so they are listed after them with their enabled and checked flags.
    for (QAction* action : window->findChildren<QAction*>())
        state << QStringLiteral("action %1 enabled=%2 checked=%3")
                     .arg(action->objectName())
                     .arg(action->isEnabled())
                     .arg(action->isChecked());
    return state;
}

// The words a language change may change.
QStringList textsOf(QWidget* window)
{
    // The window title comes first, then each widget's texts by type. Every widget's tooltip is
    // added, even an empty one, so positions line up between two calls.
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        if (auto* menu = qobject_cast<QMenu*>(w))
            texts << menu->title();
        texts << w->toolTip();
    }
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text();
    return texts;
}

QWidget* windowNamed(const QString& name)
{
    using namespace vms::windows;
    // Maps names to the tool's global window pointers. frmTrend is in the table only when the
    // trend window is built.
    const std::pair<const char*, QWidget*> all[] = {
        {"MainForm", MainForm},
        {"frmMemory", frmMemory},
        {"frmGSMNumbers", frmGSMNumbers},
        {"frmADSettings", frmADSettings},
        {"frmAlarmi", frmAlarmi},
        {"frmDebug", frmDebug},
        {"frmCallPhonebook", frmCallPhonebook},
        {"frmIzlazi", frmIzlazi},
        {"frmSettingsFile", frmSettingsFile},
#ifdef VMS_WITH_TREND
        {"frmTrend", frmTrend},
#endif
    };
    for (const auto& [n, w] : all)
        if (name == QLatin1String(n))
            return w;
    // An unknown name yields nullptr, which the test checks before using the result.
    return nullptr;
}

// The tool's translation of one language, installed while it lives.
class Translation
{
public:
    explicit Translation(const char* language)
    {
        // The file name is ":/i18n/veltrano-mini_" followed by the language code, e.g. "sr". The
        // translator is installed only when loading succeeds, and loaded() reports that outcome.
        if (m_translator.load(QStringLiteral(":/i18n/veltrano-mini_") +
                              QString::fromLatin1(language)))
            QCoreApplication::installTranslator(&m_translator);
        // The windows are told through a posted event.
        QCoreApplication::processEvents();
    }
    ~Translation()
    {
        // Removing the translator brings back the source texts. Processing events lets the posted
        // change reach the windows before the destructor returns, so checks after the scope see
        // the source words.
        QCoreApplication::removeTranslator(&m_translator);
        QCoreApplication::processEvents();
    }
    // Copying is deleted because the application holds the address of the member translator.
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;
    // A translator that loaded nothing stays empty, which is how a failed load shows.
    bool loaded() const { return !m_translator.isEmpty(); }

private:
    QTranslator m_translator;
};

// Gives the editable fields and boxes values of the test's own, so that a
// change of them would show.
void fillIn(QWidget* window)
{
    // n numbers the edits: each enabled, writable field gets "1", "2", … in findChildren order.
    int n = 0;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->isEnabled() && !edit->isReadOnly())
            edit->setText(QString::number(++n));
    // Every check box is flipped except cbGetStatusAuto, which keeps its state.
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        if (box->objectName() != QLatin1String("cbGetStatusAuto"))
            box->setChecked(!box->isChecked());
}

} // namespace

class LanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void windowsBuiltAloneShowTheSourceTexts();
    void switchChangesTextsOnly_data();
    void switchChangesTextsOnly();
    void infoWindowFollows();
    void textsThatShowAStateKeepShowingIt();
    void deviceButtonsKeepTheirReason();
    void stateWordsAndColours();
};

void LanguageTest::windowsBuiltAloneShowTheSourceTexts()
{
    // The windows' library loads no translation by itself, whatever the
    // machine's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Under an English default locale, the window keeps its Serbian source title.
    vms::windows::TfrmIzlazi izlazi(harness::detachedLink());
    QCOMPARE(izlazi.windowTitle(), QStringLiteral("Podešavanje izlaza"));
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    // Under a Serbian default locale, the English source text "Format Memory" stays as well.
    vms::windows::TfrmMemory memory(harness::detachedLink());
    QCOMPARE(memory.btFormatMemory->text(), QStringLiteral("Format Memory"));
    // The C locale is restored, so later tests do not inherit the default locale.
    QLocale::setDefault(QLocale::c());
}

void LanguageTest::switchChangesTextsOnly_data()
{
    QTest::addColumn<QString>("window");
    // One control per window whose words are known in each language.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("serbian");
    QTest::addColumn<QString>("english");

    QTest::newRow("main") << "MainForm"
                          << "btResetToBoot"
                          << "Go Bootloader"
                          << "Pokreni BOOT režim"
                          << "Start the bootloader";
    QTest::newRow("memory") << "frmMemory"
                            << "btFormatMemory"
                            << "Format Memory"
                            << "Obriši memoriju"
                            << "Erase the memory";
    // In windows whose source words are already Serbian, the Serbian column repeats the original.
    QTest::newRow("gsm numbers") << "frmGSMNumbers"
                                 << "btGSMNWrite"
                                 << "Upiši"
                                 << "Upiši"
                                 << "Write";
    QTest::newRow("analog inputs") << "frmADSettings"
                                   << "btADZerro"
                                   << "Zerro"
                                   << "Nula"
                                   << "Zero";
    QTest::newRow("alarms") << "frmAlarmi"
                            << "cbDINTr1"
                            << "DIN1 Triger"
                            << "DIN1 okidač"
                            << "DIN1 trigger";
    QTest::newRow("debug") << "frmDebug"
                           << "btSendSMS"
                           << "Send Test SMS to ALL"
                           << "Pošalji probni SMS svima"
                           << "Send a test SMS to all";
    QTest::newRow("phonebook") << "frmCallPhonebook"
                               << "btnEnableCallFunction"
                               << "Uključi Call funkciju"
                               << "Uključi funkciju poziva"
                               << "Turn the call function on";
    QTest::newRow("relay") << "frmIzlazi"
                           << "btReadRelayDelay"
                           << "Pročitaj"
                           << "Pročitaj"
                           << "Read";
    QTest::newRow("settings file") << "frmSettingsFile"
                                   << "btCompareWithFile"
                                   << "Uporedi sa fajlom…"
                                   << "Uporedi sa fajlom…"
                                   << "Compare with a file…";
#ifdef VMS_WITH_TREND
    QTest::newRow("trend") << "frmTrend"
                           << "btTrendClear"
                           << "Obriši"
                           << "Obriši"
                           << "Clear";
#endif
}

void LanguageTest::switchChangesTextsOnly()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, original);
    QFETCH(QString, serbian);
    QFETCH(QString, english);

    Tool tool;
    QVERIFY(tool.startQuiet());
    // Past the first tick, which fills in the status bar.
    QVERIFY(QTest::qWaitFor([] {
        return vms::windows::MainForm->StatusBar1->panelText(2) != QStringLiteral("Tx/Rx:");
    }));
    QWidget* form = windowNamed(window);
    QVERIFY(form != nullptr);
    form->show();
    // The test's own values go in before the state is recorded, so a reset to defaults by a
    // language change would show.
    fillIn(form);
    QCoreApplication::processEvents();
    auto* button = form->findChild<QAbstractButton*>(control);
    QVERIFY(button != nullptr);

    // State and source texts are taken after filling in and before any translation is installed.
    const QStringList state = stateOf(form);
    const QStringList sourceTexts = textsOf(form);
    QCOMPARE(button->text(), original);
    QStringList serbianTexts;
    {
        const Translation sr("sr");
        QVERIFY(sr.loaded());
        QCOMPARE(button->text(), serbian);
        QCOMPARE(stateOf(form), state);
        serbianTexts = textsOf(form);
        // The whole text list must change only when this control's Serbian word differs. Windows
        // written in Serbian may keep an identical list.
        if (serbian != original)
            QVERIFY(serbianTexts != sourceTexts);
    }
    // Once the Serbian translator is removed, every text returns to the source.
    QCOMPARE(textsOf(form), sourceTexts);
    {
        const Translation en("en");
        QVERIFY(en.loaded());
        QCOMPARE(button->text(), english);
        QCOMPARE(stateOf(form), state);
        // English must differ from the source and from Serbian.
        QVERIFY(textsOf(form) != sourceTexts);
        QVERIFY(textsOf(form) != serbianTexts);
    }
    // Back to the source texts, word for word.
    QCOMPARE(textsOf(form), sourceTexts);
    QCOMPARE(stateOf(form), state);
}

void LanguageTest::infoWindowFollows()
{
    Tool tool;
    QVERIFY(tool.startQuiet());
    // The info window is built here, and its device is set before it is shown.
    vms::windows::TInfoForm form(vms::windows::MainForm);
    form.Dev = vms::windows::MainForm->CurrentDevice();
    form.show();
    QCoreApplication::processEvents();
    const QString product = form.ProductName->text();
    const QStringList state = stateOf(&form);
    const Translation en("en");
    // The fixed note is translated into English.
    QCOMPARE(form.Label13->text(), QStringLiteral("NOTE: all values are in hexadecimal"));
    // The device's own strings stay as the device gave them.
    QCOMPARE(form.ProductName->text(), product);
    QCOMPARE(stateOf(&form), state);
}

void LanguageTest::textsThatShowAStateKeepShowingIt()
{
    Tool tool;
    QVERIFY(tool.startSettled());
    auto* main = vms::windows::MainForm;
    // The label leaves its row of underscores once the first status reply has been shown.
    QVERIFY(QTest::qWaitFor([&] { return main->lbCallFuncEnabled->text() != "__________"; }));
    // Automatic status is turned off before the words are taken, so the texts below are compared
    // against one reading.
    main->cbGetStatusAuto->setChecked(false);
    QCoreApplication::processEvents();
    const QString call = main->lbCallFuncEnabled->text();
    // The source word is one of the two call states, and which one depends on the device.
    QVERIFY(call == QStringLiteral("Ukljucena") || call == QStringLiteral("Iskljucena"));
    const QString network = main->lbNetworkState->text();
    QVERIFY(QTest::qWaitFor(
        [&] { return main->StatusBar1->panelText(1) == QStringLiteral("Uredjaj prisutan"); }));
    const QString presence = main->StatusBar1->panelText(1);

    // The phonebook's active column, from a read of the device's records.
    auto* book = vms::windows::frmCallPhonebook;
    book->btnPhonebookRead->click();
    // The gauge hides when the phonebook read ends, allowed up to 10 s.
    QVERIFY(QTest::qWaitFor([&] { return book->sGauge1->isHidden(); }, 10000));
    // Rows 0 and 2 are an active and an inactive record of the imitation device's phonebook.
    QCOMPARE(book->Grid1->item(0, 2)->text(), QStringLiteral("AKTIVAN"));
    QCOMPARE(book->Grid1->item(2, 2)->text(), QStringLiteral("NEAKTIVAN"));

#ifdef VMS_WITH_TREND
    vms::windows::frmTrend->btTrendPause->click();
    QCOMPARE(vms::windows::frmTrend->btTrendPause->text(), QStringLiteral("Nastavi"));
#endif
    {
        const Translation en("en");
        // The English word follows the state the label showed: "Ukljucena" becomes "On", otherwise
        // "Off".
        QCOMPARE(main->lbCallFuncEnabled->text(), call == QStringLiteral("Ukljucena")
                                                      ? QStringLiteral("On")
                                                      : QStringLiteral("Off"));
        // The network state is not fixed by the test, so any of the five English words is
        // accepted.
        const QStringList networkWords{"NOT REGISTERED", "HOME NETWORK", "ROAMING", "SEARCHING…",
                                       "UNKNOWN!?"};
        QVERIFY2(networkWords.contains(main->lbNetworkState->text()),
                 qPrintable(main->lbNetworkState->text()));
        QCOMPARE(main->StatusBar1->panelText(1), QStringLiteral("Device present"));
        QCOMPARE(book->Grid1->item(0, 2)->text(), QStringLiteral("ACTIVE"));
        QCOMPARE(book->Grid1->item(2, 2)->text(), QStringLiteral("INACTIVE"));
        // Picking the row reads the state, not the word.
        book->Grid1->setCurrentCell(0, 0);
        QVERIFY(book->cbCallNmbrAktivan->isChecked());
#ifdef VMS_WITH_TREND
        QCOMPARE(vms::windows::frmTrend->btTrendPause->text(), QStringLiteral("Resume"));
        // The pause button keeps its checked state as its word changes.
        QVERIFY(vms::windows::frmTrend->btTrendPause->isChecked());
#endif
    }
    // After the translator is removed, each label shows exactly its earlier word.
    QCOMPARE(main->lbCallFuncEnabled->text(), call);
    QCOMPARE(main->lbNetworkState->text(), network);
    QCOMPARE(main->StatusBar1->panelText(1), presence);
    QCOMPARE(book->Grid1->item(0, 2)->text(), QStringLiteral("AKTIVAN"));
}

void LanguageTest::deviceButtonsKeepTheirReason()
{
    // showDeviceInUse sets shared state: a window built after it starts with its device buttons
    // disabled and a reason tooltip.
    vms::windows::showDeviceInUse(false);
    vms::windows::TfrmDebug form(harness::detachedLink());
    QPushButton* send = form.btSendSMS;
    QCOMPARE(send->toolTip(), QStringLiteral("Uređaj nije prisutan"));
    {
        const Translation en("en");
        // Still disabled, and still saying why.
        QVERIFY(!send->isEnabled());
        QCOMPARE(send->toolTip(), QStringLiteral("Device not present"));
        // The unit comes: the button's own tip, in the language in force.
        vms::windows::showDeviceInUse(true);
        QVERIFY(send->isEnabled());
        QCOMPARE(send->toolTip(),
                 QStringLiteral("Sends a test SMS to every phone number written in the device"));
    }
    // With English removed, the button's own tooltip returns in Serbian.
    QCOMPARE(send->toolTip(),
             QStringLiteral("Na sve upisane brojeve telefona salje TEST SMS poruku"));
    // The shared state is reset, so later tests see no unit in use.
    vms::windows::showDeviceInUse(false);
}

void LanguageTest::stateWordsAndColours()
{
    struct Case {
        std::uint8_t state;
        const char* text;
        QColor colour;
    };
    // States 0 to 3 each have their own word. 4, 7 and 255 all fall to "UNDEFINED!?" in red. Home
    // and roaming are green, searching is purple, and not registered is red.
    const Case cases[] = {
        {0, "NOT_REGISTERED", {255, 0, 0}},  {1, "HOME_NETWORK", {0, 128, 0}},
        {2, "ROAMING_NETWORK", {0, 128, 0}}, {3, "SEARCHING...", {128, 0, 128}},
        {4, "UNDEFINED!?", {255, 0, 0}},     {7, "UNDEFINED!?", {255, 0, 0}},
        {255, "UNDEFINED!?", {255, 0, 0}},
    };
    for (const Case& c : cases) {
        QCOMPARE(vms::windows::networkStateText(c.state), QString::fromLatin1(c.text));
        QCOMPARE(vms::windows::networkStateColour(c.state), c.colour);
    }

    struct Record {
        const char16_t* number;
        bool active;
        const char* text;
    };
    // No number: no state, whatever the flag.
    const Record records[] = {
        {u"5555555555555555", false, "NEAKTIVAN"},
        {u"", true, ""},
        {u"1", true, "AKTIVAN"},
        {u"1", false, "NEAKTIVAN"},
    };
    // Once a number is present, the flag alone picks the word: a sixteen-digit number with the
    // flag off gives "NEAKTIVAN", and "1" gives both words.
    for (const Record& r : records) {
        vms::link::PhonebookRecord record;
        record.number = r.number;
        record.active = r.active;
        QCOMPARE(vms::windows::phonebookActiveText(record), QString::fromLatin1(r.text));
    }
}

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
