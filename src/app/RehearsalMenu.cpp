#include "app/RehearsalMenu.h"

#include "app/Simulation.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace app
{

RehearsalMenu::RehearsalMenu(QMainWindow& window, Simulation& simulation,
                             std::function<std::u16string()> inUse)
    : QObject(&window), m_simulation(simulation), m_inUse(std::move(inUse))
{
    menu = window.menuBar()->addMenu(QStringLiteral("&Simulacija"));
    menu->setObjectName(QStringLiteral("mnuSimulacija"));

    auto* units = new QActionGroup(this);
    auto unit = [this, units](const char* name, const QString& text, Simulation::Unit kind) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        units->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] {
            follow();
            m_simulation.setUnit(kind);
        });
        return action;
    };
    actSound = unit("actSound", QStringLiteral("Ispravan uređaj"), Simulation::Unit::Sound);
    actSlow = unit(
        "actSlow",
        QStringLiteral("Spor uređaj (odgovara posle %1 ms)").arg(Simulation::SlowLatency.count()),
        Simulation::Unit::Slow);
    actSilent = unit("actSilent", QStringLiteral("Uređaj ne odgovara"), Simulation::Unit::Silent);
    actSound->setChecked(true);

    menu->addSeparator();
    actUnplug = menu->addAction(QStringLiteral("Izvuci uređaj"));
    actUnplug->setObjectName(QStringLiteral("actUnplug"));
    actPlugIn = menu->addAction(QStringLiteral("Priključi uređaj"));
    actPlugIn->setObjectName(QStringLiteral("actPlugIn"));
    connect(actUnplug, &QAction::triggered, this, [this] {
        follow();
        m_simulation.unplug();
        updateCable();
    });
    connect(actPlugIn, &QAction::triggered, this, [this] {
        follow();
        m_simulation.plugIn();
        updateCable();
    });
    // The unit also leaves and comes back by itself when it restarts.
    connect(menu, &QMenu::aboutToShow, this, &RehearsalMenu::updateCable);
    updateCable();
}

void RehearsalMenu::follow()
{
    // With no unit in use the menu stays on the one it acted on last, so
    // that a unit pulled out can be plugged in again.
    if (m_inUse) {
        const std::u16string serial = m_inUse();
        if (!serial.empty())
            m_simulation.target(serial);
    }
}

void RehearsalMenu::updateCable()
{
    follow();
    switch (m_simulation.targeted().behaviour) {
    case Simulation::Unit::Sound:
        actSound->setChecked(true);
        break;
    case Simulation::Unit::Slow:
        actSlow->setChecked(true);
        break;
    case Simulation::Unit::Silent:
        actSilent->setChecked(true);
        break;
    }
    actUnplug->setEnabled(m_simulation.pluggedIn());
    actPlugIn->setEnabled(m_simulation.canPlugIn());
}

} // namespace app
