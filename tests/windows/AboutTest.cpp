// Help: "Pomoć" → "O programu" tells the version, the licence and where
// the manuals are; "Fajl" → "Izlaz" (Ctrl+Q) closes the tool.

#include "Harness.h"

#include "windows/About.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using harness::Tool;
using vms::windows::MainForm;

class AboutTest : public QObject
{
    Q_OBJECT

private slots:
    void manualsWhereTheInstallationPutsThem_data();
    void manualsWhereTheInstallationPutsThem();
    void aboutTellsVersionLicenceAndManuals();
    void menusOfferHelpAndExit();
};

// Rows give the executable's folder, whether the layout is Windows, and where the readme and man
// pages must be found.
void AboutTest::manualsWhereTheInstallationPutsThem_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("readme");
    QTest::addColumn<QStringList>("manPages");
    // On Linux the manuals sit under the prefix one level above the binary folder: /usr/bin gives
    // /usr/share/doc/… and /usr/share/man/man1/….
    QTest::newRow("Debian package")
        << "/usr/bin" << false << "/usr/share/doc/veltrano-mini-setup/README.md"
        << QStringList{"/usr/share/man/man1/veltrano-mini-setup.1.gz",
                       "/usr/share/man/man1/veltrano-mini-cli.1.gz"};
    // A trailing slash on the folder yields the same layout, here under /opt/vms.
    QTest::newRow("another prefix")
        << "/opt/vms/bin/" << false << "/opt/vms/share/doc/veltrano-mini-setup/README.md"
        << QStringList{"/opt/vms/share/man/man1/veltrano-mini-setup.1.gz",
                       "/opt/vms/share/man/man1/veltrano-mini-cli.1.gz"};
    // The Windows layout keeps the readme beside the executable, in native separators, and lists
    // no man pages.
    QTest::newRow("Windows installer") << "C:/Program Files/Veltrano Mini Setup" << true
                                       << QDir::toNativeSeparators(QStringLiteral(
                                              "C:/Program Files/Veltrano Mini Setup/README.md"))
                                       << QStringList{};
}

void AboutTest::manualsWhereTheInstallationPutsThem()
{
    QFETCH(QString, folder);
    QFETCH(bool, windows);
    QFETCH(QString, readme);
    QFETCH(QStringList, manPages);
    const vms::windows::Manuals manuals = vms::windows::manualsOf(folder, windows);
    QCOMPARE(manuals.readme, readme);
    QCOMPARE(manuals.manPages, manPages);
}

void AboutTest::aboutTellsVersionLicenceAndManuals()
{
    // The version is set before the dialog is built, and its label must read "Verzija 0.2.0".
    QCoreApplication::setApplicationVersion(QStringLiteral("0.2.0"));
    vms::windows::TfrmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("O programu"));
    QCOMPARE(about.lbAboutVersion->text(), QStringLiteral("Verzija 0.2.0"));
    QCOMPARE(about.lbAboutLicence->text(),
             QStringLiteral("Licenca: vlasnički program, sva prava zadržana."));
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    // The expected paths come from manualsOf with the running executable's folder and platform, so
    // the check holds wherever the test runs.
    const auto manuals = vms::windows::manualsOf(QCoreApplication::applicationDirPath(), windows);
    QVERIFY(about.lbAboutManuals->text().startsWith(QStringLiteral("Uputstvo: ") + manuals.readme));
    // Every man page must appear in the label; on Windows the list is empty and the loop checks
    // nothing.
    for (const QString& page : manuals.manPages)
        QVERIFY(about.lbAboutManuals->text().contains(page));
    // A path is there to be copied.
    QVERIFY(about.lbAboutManuals->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Help sits in a Pomoć menu on the menu bar and Exit in the Fajl menu.
void AboutTest::menusOfferHelpAndExit()
{
    Tool tool(false);
    tool.start();
    QCOMPARE(MainForm->mnuPomoc->title(), QStringLiteral("&Pomoć"));
    QCOMPARE(MainForm->actAbout->text(), QStringLiteral("O programu"));
    QVERIFY(MainForm->menuBar()->actions().contains(MainForm->mnuPomoc->menuAction()));
    QVERIFY(MainForm->mnuFajl->actions().contains(MainForm->actExit));
    QCOMPARE(MainForm->actExit->text(), QStringLiteral("Izlaz"));
    QCOMPARE(MainForm->actExit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // The key click reaches the shortcut only once the main window is active; Ctrl+Q must then
    // hide it.
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!MainForm->isVisible());
}

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
