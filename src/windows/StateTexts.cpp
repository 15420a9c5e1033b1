/*
 * Turns the states a unit reports into translated words and colours for the windows. Each text
 * goes through Qt's translate at call time, so it follows the language in force; the presence and
 * access texts use the main window's context so they translate with its other strings.
 */
#include "windows/StateTexts.h"

#include "link/Replies.h"

#include <QCoreApplication>

namespace vms::windows
{

QString networkStateText(std::uint8_t state)
{
    return QCoreApplication::translate("StateTexts", link::networkStateText(state).data());
}

QColor networkStateColour(std::uint8_t state)
{
    // States 1 and 2 show green and 3 purple; 0 and every value from 4 upward show red.
    switch (state) {
    case 1:
    case 2:
        return {0, 128, 0};
    case 3:
        return {128, 0, 128};
    default:
        return {255, 0, 0};
    }
}

QString phonebookActiveText(bool active)
{
    return active ? QCoreApplication::translate("StateTexts", "AKTIVAN")
                  : QCoreApplication::translate("StateTexts", "NEAKTIVAN");
}

QString phonebookActiveText(const vms::link::PhonebookRecord& record)
{
    // A record with no number shows blank, whatever its active flag says.
    if (record.number.empty())
        return {};
    return phonebookActiveText(record.active);
}

// The main window's texts, kept in its context.
QString presenceText(Presence presence, const QString& fileName)
{
    switch (presence) {
    case Presence::File:
        return QCoreApplication::translate("vms::windows::TMainForm", "Fajl: %1 — bez uređaja")
            .arg(fileName);
    case Presence::Present:
        return QCoreApplication::translate("vms::windows::TMainForm", "Uredjaj prisutan");
    case Presence::NotAnswering:
        return QCoreApplication::translate("vms::windows::TMainForm", "Uredjaj ne odgovara");
    case Presence::NoAccess:
        return QCoreApplication::translate("vms::windows::TMainForm",
                                           "Uređaj prisutan, ali nedostupan");
    case Presence::Absent:
        // Falling out of the switch lets the absent text also cover any value outside the enum.
        break;
    }
    return QCoreApplication::translate("vms::windows::TMainForm", "Uredjaj NIJE prisutan");
}

QString accessDeniedText(const QString& name, const QString& reason)
{
    // Filling both placeholders in one arg call keeps a "%2" inside the name from being replaced
    // by the reason.
    return QCoreApplication::translate(
               "vms::windows::TMainForm",
               "Uređaj „%1” je priključen, ali ga ovaj korisnik ne može otvoriti (%2).\n\n"
               "Da bi alat mogao da ga koristi:\n"
               "1. instalirajte udev pravilo iz README-a "
               "(packaging/70-veltrano-mini.rules) i ponovo učitajte udev;\n"
               "2. izvucite uređaj i ponovo ga priključite;\n"
               "3. pokrenite alat iz sesije prijavljene za ovim računarom, "
               "ne preko udaljene veze.")
        .arg(name, reason);
}

} // namespace vms::windows
