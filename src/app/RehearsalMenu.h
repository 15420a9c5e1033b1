#pragma once

// The menu only the simulated mode has: a technician rehearses a slow unit,
// a silent one and an unplugged one, to see the gauges and every message the
// tool gives when a unit misbehaves.

#include <QObject>

#include <functional>
#include <string>

class QAction;
class QMainWindow;
class QMenu;

namespace vms::device
{
class Simulation;
}

namespace vms::app
{

using vms::device::Simulation;

class RehearsalMenu : public QObject
{
    Q_OBJECT
public:
    // `simulation` must outlive the menu; the menu goes into `window`'s menu
    // bar. `inUse` names the serial of the unit the windows use, if any: the
    // menu acts on that one, or on the one it acted on last.
    RehearsalMenu(QMainWindow& window, Simulation& simulation,
                  std::function<std::u16string()> inUse = {});

    QMenu* menu = nullptr;
    QAction* actSound = nullptr;
    QAction* actSlow = nullptr;
    QAction* actSilent = nullptr;
    QAction* actUnplug = nullptr;
    QAction* actPlugIn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTexts();
    void updateCable();
    void follow();

    Simulation& m_simulation;
    std::function<std::u16string()> m_inUse;
};

} // namespace vms::app
