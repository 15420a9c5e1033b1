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
    if (record.number.empty())
        return {};
    return phonebookActiveText(record.active);
}

} // namespace vms::windows
