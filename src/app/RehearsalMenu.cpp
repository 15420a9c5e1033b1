#include "app/RehearsalMenu.h"

#include "app/Simulation.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace app
{

RehearsalMenu::RehearsalMenu(QMainWindow& window, Simulation& simulation)
    : QObject(&window), m_simulation(simulation)
{
    menu = window.menuBar()->addMenu(QStringLiteral("&Simulacija"));
    menu->setObjectName(QStringLiteral("mnuSimulacija"));

    auto* units = new QActionGroup(this);
    auto unit = [this, units](const char* name, const QString& text, Simulation::Unit kind) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        units->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] { m_simulation.setUnit(kind); });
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
        m_simulation.unplug();
        updateCable();
    });
    connect(actPlugIn, &QAction::triggered, this, [this] {
        m_simulation.plugIn();
        updateCable();
    });
    // The unit also leaves and comes back by itself when it restarts.
    connect(menu, &QMenu::aboutToShow, this, &RehearsalMenu::updateCable);
    updateCable();
}

void RehearsalMenu::updateCable()
{
    actUnplug->setEnabled(m_simulation.pluggedIn());
    actPlugIn->setEnabled(m_simulation.canPlugIn());
}

} // namespace app
