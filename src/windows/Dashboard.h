#pragma once

// The main window's panel of the unit's status: firmware, signal, network,
// call function, inputs and relay, analog inputs and SMS counters.

#include "link/Replies.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPalette>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace vms::windows
{

class Gauge;
class Shape;

// Shows the text in the label; a label pinned to its width grows when a
// longer text would not fit, so that nothing is clipped.
void setValueText(QLabel* label, const QString& text);

// The panel's controls, which tests and other windows find by these names.
struct DashboardControls {
    QLabel* sLabel1 = nullptr;
    QLabel* lbFirmwareInfo = nullptr;
    QLabel* lbGSMSignal = nullptr;
    Gauge* gaGSMSignal = nullptr;
    QLabel* lbNetworkState = nullptr;
    QLabel* sLabel11 = nullptr;
    QLabel* sLabel8 = nullptr;
    QLabel* lbCallFuncEnabled = nullptr;
    QLabel* sLabel7 = nullptr;
    QLabel* sLabel6 = nullptr;
    QLabel* sLabel10 = nullptr;
    Shape* shapeDIN1 = nullptr;
    Shape* shapeDIN2 = nullptr;
    Shape* shapeDIN3 = nullptr;
    QLabel* sLabel13 = nullptr;
    QLabel* sLabel14 = nullptr;
    QLabel* sLabel15 = nullptr;
    QLabel* sLabel16 = nullptr;
    QPushButton* btRele1Togle = nullptr;
    Shape* shapeLEDRele = nullptr;
    QLabel* sLabel9 = nullptr;
    QLabel* sLabel2 = nullptr;
    QLabel* lbADRaw1 = nullptr;
    QLabel* lbADCh1Val = nullptr;
    QLabel* sLabel3 = nullptr;
    QLabel* lbADRaw2 = nullptr;
    QLabel* lbADCh2Val = nullptr;
    QLabel* sLabel12 = nullptr;
    QLabel* sLabel4 = nullptr;
    QLabel* lbSMSTx = nullptr;
    QLabel* sLabel5 = nullptr;
    QLabel* lbSMSRx = nullptr;
};

class Dashboard : public QFrame, public DashboardControls
{
    // Its texts were the main window's and keep their place in the translations.
    Q_DECLARE_TR_FUNCTIONS(vms::windows::TMainForm)
public:
    explicit Dashboard(QWidget* parent);

    // Shows the status: the values come out of grey only through showPresence.
    void showStatus(const vms::link::StatusReport& status);
    // `present`: the panel in its colours and enabled, else red and disabled;
    // `fresh`: the values are the unit's now, else they draw greyed.
    void showPresence(bool present, bool fresh);
    // No values at all, as on a file, which has none.
    void clearValues();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Heading {
        QLabel* label = nullptr;
        const char* source = nullptr;
        int spaces = 0;
    };
    void build();
    void showHeading(const Heading& heading);
    void pinStateWidths();
    // The controls that show the unit's values.
    std::vector<QWidget*> valueControls() const;

    std::vector<Heading> m_headings;
    QPalette m_palette;
    // The last status shown, shown anew in another language.
    std::optional<vms::link::StatusReport> m_statusShown;
};

} // namespace vms::windows
