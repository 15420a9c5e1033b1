#pragma once

// The menu only the simulated mode has: a technician rehearses a slow unit,
// a silent one and an unplugged one, to see the gauges and every message the
// tool gives when a unit misbehaves.

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace app
{

struct Simulation;

class RehearsalMenu : public QObject
{
    Q_OBJECT
public:
    // `simulation` must outlive the menu; the menu goes into `window`'s menu bar.
    RehearsalMenu(QMainWindow& window, Simulation& simulation);

    QMenu* menu = nullptr;
    QAction* actSound = nullptr;
    QAction* actSlow = nullptr;
    QAction* actSilent = nullptr;
    QAction* actUnplug = nullptr;
    QAction* actPlugIn = nullptr;

private:
    void updateCable();

    Simulation& m_simulation;
};

} // namespace app
