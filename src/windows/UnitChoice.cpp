/*
 * Builds the unit tool bar and fills its combo box with the units present. The constructor makes
 * the bar hidden and wires a user's pick straight to the `chosen` callback. show() rebuilds the
 * whole list on every call, one entry per unit in list order with the unit's index as item data,
 * so a row number is also a unit index. Inaccessible units are listed but disabled, and the bar
 * appears only when more than one unit is listed.
 */
#include "windows/UnitChoice.h"

#include "windows/Controls.h"
#include "windows/FileUnit.h"
#include "windows/Retranslate.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolBar>

namespace vms::windows
{
namespace
{

// The context its kept texts are translated in.
const char* const kContext = "vms::windows::TMainForm";

} // namespace

UnitChoice::UnitChoice(QMainWindow* window, std::function<void(int index)> chosen)
{
    tbUnits = named(new QToolBar(window), "tbUnits");
    keepText(tbUnits, "windowTitle", kContext, QT_TR_NOOP("Uređaj"));
    tbUnits->setMovable(false);
    auto* unitLabel = new QLabel(tbUnits);
    keepText(unitLabel, "text", kContext, QT_TR_NOOP("Uređaj: "));
    tbUnits->addWidget(unitLabel);
    cbUnits = named(new QComboBox(tbUnits), "cbUnits");
    cbUnits->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    keepText(cbUnits, "placeholderText", kContext, QT_TR_NOOP("nije izabran"));
    tbUnits->addWidget(cbUnits);
    window->addToolBar(Qt::TopToolBarArea, tbUnits);
    tbUnits->hide();
    // activated reports the row picked, which equals the unit's index because show() adds exactly
    // one entry per unit, in order.
    QObject::connect(cbUnits, &QComboBox::activated, window, std::move(chosen));
}

void UnitChoice::show(const std::vector<vms::link::DeviceConnection::Unit>& units,
                      std::optional<std::size_t> inUse, const std::u16string* fileSerial,
                      const QString& fileName, const Firmware& firmware)
{
    // Blocked so that clearing, refilling and setting the current entry emit no change signals
    // while the list is rebuilt.
    const QSignalBlocker quiet(cbUnits);
    cbUnits->clear();
    auto* model = qobject_cast<QStandardItemModel*>(cbUnits->model());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto& unit = units[i];
        // Such a unit is listed only under the file's name, without serial, path, firmware or the
        // inaccessible mark, and is never disabled.
        if (fileSerial != nullptr && JoinedPlatform::isExtra(unit.path) &&
            unit.serial == *fileSerial) {
            cbUnits->addItem(tr("Fajl: ") + fileName, static_cast<qulonglong>(i));
            continue;
        }
        QString text = unit.serial.empty() ? tr("(bez serijskog broja)") : toQString(unit.serial);
        text += QStringLiteral(" — ") + QString::fromStdString(unit.path);
        const auto known = firmware.find({unit.serial, unit.path});
        if (known != firmware.end())
            text += QStringLiteral(" — ") + known->second;
        if (!unit.accessible)
            text += tr(" — nedostupan");
        cbUnits->addItem(text, static_cast<qulonglong>(i));
        // The row just added is the last one. With a model that is not a QStandardItemModel, the
        // entry stays enabled and only its text tells.
        if (!unit.accessible && model != nullptr) {
            QStandardItem* item = model->item(cbUnits->count() - 1);
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }
    // -1 leaves no entry current, so the placeholder text shows.
    cbUnits->setCurrentIndex(inUse ? static_cast<int>(*inUse) : -1);
    tbUnits->setVisible(units.size() > 1);
}

} // namespace vms::windows
