#pragma once

// "O programu": the tool's version, licence and where its manuals are.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace vms::windows
{

// Where the README and the man pages of a program in `programFolder` are
// once installed: beside the program on Windows, under the installation's
// share/ elsewhere.
struct Manuals {
    QString readme;
    QStringList manPages; // none on Windows
};
Manuals manualsOf(const QString& programFolder, bool windows);

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* lbAboutName = nullptr;
    QLabel* lbAboutVersion = nullptr;
    QLabel* lbAboutLicence = nullptr;
    QLabel* lbAboutManuals = nullptr;
    QPushButton* btAboutClose = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTexts();
};

} // namespace vms::windows
