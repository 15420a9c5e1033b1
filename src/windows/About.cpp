/*
 * Builds the "O programu" dialog, which shows the tool's name, version, licence and where its
 * README and man pages are installed. The constructor creates the labels and the close button,
 * lays them out at a fixed size and then fills the changing texts through showTexts. On a language
 * change, changeEvent retranslates the kept captions and calls showTexts again, so the version and
 * manual lines follow the new language too. manualsOf takes the platform as a parameter, so its
 * result depends only on its arguments.
 */
#include "windows/About.h"

#include "windows/Controls.h"
#include "windows/Retranslate.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vms::windows
{

// Example: programFolder "/usr/bin" off Windows cleans "/usr/bin/../share" to "/usr/share", giving
// "/usr/share/doc/veltrano-mini-setup/README.md" and two man pages under "/usr/share/man/man1". On
// Windows the README sits beside the program, in native separators, with no man pages.
Manuals manualsOf(const QString& programFolder, bool windows)
{
    const QDir folder(programFolder);
    if (windows)
        return {QDir::toNativeSeparators(folder.filePath(QStringLiteral("README.md"))), {}};
    const QString share = QDir::cleanPath(folder.filePath(QStringLiteral("../share")));
    return {share + QStringLiteral("/doc/veltrano-mini-setup/README.md"),
            {share + QStringLiteral("/man/man1/veltrano-mini-setup.1.gz"),
             share + QStringLiteral("/man/man1/veltrano-mini-cli.1.gz")}};
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("O programu"));

    lbAboutName = named(new QLabel(QStringLiteral("Veltrano Mini Setup"), this), "lbAboutName");
    QFont bold = lbAboutName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lbAboutName->setFont(bold);
    lbAboutVersion = named(new QLabel(this), "lbAboutVersion");
    lbAboutLicence = named(new QLabel(this), "lbAboutLicence");
    lbAboutManuals = named(new QLabel(this), "lbAboutManuals");
    // Paths are there to be copied into a terminal or a file manager.
    for (QLabel* label : {lbAboutVersion, lbAboutLicence, lbAboutManuals}) {
        // Plain text, so a path containing markup characters is shown exactly as it is.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    btAboutClose = captioned<QPushButton>(this, "btAboutClose", this, QT_TR_NOOP("Zatvori"));
    btAboutClose->setDefault(true);
    connect(btAboutClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {lbAboutName, lbAboutVersion, lbAboutLicence, lbAboutManuals})
        layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btAboutClose);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized, so it refits when the texts
    // change length after a retranslation.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showTexts();
}

void TfrmAbout::showTexts()
{
    lbAboutVersion->setText(tr("Verzija %1").arg(QCoreApplication::applicationVersion()));
    lbAboutLicence->setText(tr("Licenca: vlasnički program, sva prava zadržana."));
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    const Manuals manuals = manualsOf(QCoreApplication::applicationDirPath(), windows);
    QStringList lines{tr("Uputstvo: %1").arg(manuals.readme)};
    // Checked each time the texts are built: a README missing from disk is still listed, but
    // marked as not installed.
    if (!QFileInfo::exists(manuals.readme))
        lines.back() += QLatin1Char(' ') + tr("(nije instalirano)");
    if (!manuals.manPages.isEmpty()) {
        lines << tr("Man stranice (man veltrano-mini-setup, man veltrano-mini-cli):");
        for (const QString& page : manuals.manPages)
            lines << QStringLiteral("  ") + page;
    }
    lbAboutManuals->setText(lines.join(QLatin1Char('\n')));
}

void TfrmAbout::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The version and manual lines are built from arguments, so they are not left to
        // retranslate and showTexts rebuilds them.
        retranslate(this);
        showTexts();
    }
    QDialog::changeEvent(event);
}

} // namespace vms::windows
