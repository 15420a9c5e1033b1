/*
 * Adds the simulated-mode menu to the main window: three exclusive unit behaviours, plus actions
 * that pull the unit out and plug it back in. Each trigger first calls follow(), so the change
 * lands on the unit the windows are using, and then calls into Simulation. The cable actions then
 * refresh at once through updateCable(), which also runs each time the menu is about to open. The
 * texts come from tr() in showTexts(), both at construction and on each LanguageChange the event
 * filter sees on the menu.
 */
#include "app/RehearsalMenu.h"

#include "device/Simulation.h"

#include <QActionGroup>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace vms::app
{

RehearsalMenu::RehearsalMenu(QMainWindow& window, Simulation& simulation,
                             std::function<std::u16string()> inUse)
    : QObject(&window), m_simulation(simulation), m_inUse(std::move(inUse))
{
    // The title stays empty until showTexts() sets it below.
    menu = window.menuBar()->addMenu(QString());
    menu->setObjectName(QStringLiteral("mnuSimulacija"));

    // Parented to this object; being exclusive, the group lets only one behaviour be checked at a
    // time.
    auto* units = new QActionGroup(this);
    auto unit = [this, units](const char* name, Simulation::Unit kind) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        units->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] {
            follow();
            m_simulation.setUnit(kind);
        });
        return action;
    };
    actSound = unit("actSound", Simulation::Unit::Sound);
    actSlow = unit("actSlow", Simulation::Unit::Slow);
    actSilent = unit("actSilent", Simulation::Unit::Silent);
    // A first state; updateCable() at the end of the constructor re-checks the action from the
    // targeted unit's behaviour.
    actSound->setChecked(true);

    menu->addSeparator();
    actUnplug = menu->addAction(QString());
    actUnplug->setObjectName(QStringLiteral("actUnplug"));
    actPlugIn = menu->addAction(QString());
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
    showTexts();
    // The menu lives in the main window, which passes a language change on.
    menu->installEventFilter(this);
    updateCable();
}

void RehearsalMenu::showTexts()
{
    menu->setTitle(tr("&Simulacija"));
    actSound->setText(tr("Ispravan uređaj"));
    // %1 comes from Simulation::SlowLatency, so a 300 ms latency reads "posle 300 ms". The number
    // is filled in again after every language change.
    actSlow->setText(tr("Spor uređaj (odgovara posle %1 ms)").arg(Simulation::SlowLatency.count()));
    actSilent->setText(tr("Uređaj ne odgovara"));
    actUnplug->setText(tr("Izvuci uređaj"));
    actPlugIn->setText(tr("Priključi uređaj"));
}

bool RehearsalMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menu && event->type() == QEvent::LanguageChange)
        showTexts();
    // The event is never consumed, so the menu handles it as usual.
    return QObject::eventFilter(watched, event);
}

void RehearsalMenu::follow()
{
    // With no unit in use the menu stays on the one it acted on last, so
    // that a unit pulled out can be plugged in again.
    if (m_inUse) {
        const std::u16string serial = m_inUse();
        // An empty serial means no unit is in use, and the target stays as it was. A serial the
        // simulation does not know also leaves the target unchanged.
        if (!serial.empty())
            m_simulation.target(serial);
    }
}

void RehearsalMenu::updateCable()
{
    follow();
    // follow() may just have changed the target, so the checked behaviour is synced with that
    // unit.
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
    // The unplug action is offered only while the unit is on the bus, and plug-in only after
    // unplug() took it out.
    actUnplug->setEnabled(m_simulation.pluggedIn());
    actPlugIn->setEnabled(m_simulation.canPlugIn());
}

} // namespace vms::app
