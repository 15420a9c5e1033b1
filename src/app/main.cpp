#include "windows/DevReader.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"
#include "windows/WindowPlacement.h"

#include "app/Display.h"
#include "app/Language.h"
#include "app/RehearsalMenu.h"
#include "device/Simulation.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/HidPlatform.h"
#ifdef VMS_HAVE_LINUX_BACKEND
#include "hid/platform/linux/LinuxPlatform.h"
#endif
#ifdef VMS_HAVE_WINDOWS_BACKEND
#include "hid/platform/windows/WindowsPlatform.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QStyleFactory>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace
{

// Prints the program's answer to `stream`. A Windows program with windows
// has no console when started from a shortcut, Explorer or cmd, so its
// text would go nowhere: there it shows in a message box instead.
void tell(std::FILE* stream, const QString& text)
{
#ifdef Q_OS_WIN
    const HANDLE handle = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.trimmed().utf16()),
                    L"Veltrano Mini Setup",
                    MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
#endif
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Off unless asked for (QT_LOGGING_RULES="vms.startup.info=true"): the
// start-up benchmark reads when the first status reached the screen.
Q_LOGGING_CATEGORY(lcStartup, "vms.startup", QtWarningMsg)

// Notes when the signal heading has been drawn with a status report's text,
// in microseconds of the system clock, comparable with the clock a launcher
// reads just before exec.
class FirstStatusWatch : public QObject
{
public:
    explicit FirstStatusWatch(QLabel* heading)
        : QObject(heading), m_heading(heading), m_initial(heading->text())
    {
        heading->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_heading || event->type() != QEvent::Paint ||
            m_heading->text() == m_initial)
            return false;
        // Drawn here, still within its paint, so that the time includes the
        // drawing of the text.
        m_heading->removeEventFilter(this);
        QCoreApplication::sendEvent(m_heading, event);
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        qCInfo(lcStartup, "first status on screen at %lld us", static_cast<long long>(now.count()));
        return true;
    }

private:
    QLabel* m_heading;
    QString m_initial;
};

std::unique_ptr<vms::hid::platform::Platform> systemBackend()
{
#if defined(VMS_HAVE_WINDOWS_BACKEND)
    // Made on the main thread, whose Qt event loop runs the messages of its
    // device-change window. Without hid.dll it finds nothing, as the tool
    // always has.
    return vms::hid::platform::windows_backend::makeWindowsPlatform();
#elif defined(VMS_HAVE_LINUX_BACKEND)
    vms::hid::platform::ErrorCode err = vms::hid::platform::NoError;
    auto platform = vms::hid::platform::linux_backend::makeLinuxPlatform(err);
    if (!platform)
        std::fprintf(stderr, "veltrano-mini-setup: cannot watch the USB HID devices: %s\n",
                     std::strerror(static_cast<int>(err)));
    return platform;
#else
    std::fputs("veltrano-mini-setup: this build has no USB HID back end; "
               "run with --simulate to use the imitation device.\n",
               stderr);
    return nullptr;
#endif
}

// Qt's own options for the first window's geometry, which Qt applies when
// the window is shown and takes out of argv itself.
bool isGeometryOption(QString argument)
{
    if (argument.startsWith(QStringLiteral("--")))
        argument.remove(0, 1);
#ifndef _WIN32
    if (argument == QStringLiteral("-geometry"))
        return true;
#endif
    return argument == QStringLiteral("-qwindowgeometry");
}

} // namespace

int main(int argc, char* argv[])
{
    // Options first, so that --help, --version and a missing back end need
    // no display.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets up and watches a Veltrano Mini GSM controller over USB HID.\n"
                       "Without options it looks for the device (HID product \"Veltrano 8\")\n"
                       "among the hidraw interfaces of this machine."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Runs against N built-in imitations of the device (\"Veltrano 8\", "
                       "serials VM8-SIM-0001...; one if N is left out) on a virtual HID bus, "
                       "beside one silent interface, instead of the USB devices of this "
                       "machine. Its menu \"Simulacija\" makes the unit in use slow or "
                       "silent, or pulls it out."),
        QStringLiteral("N"));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("The language of the windows: sr (Serbian), en (English) or original "
                       "(the texts as the original tool has them). Without it the tool speaks "
                       "the language chosen last in its menu \"Jezik / Language\", else "
                       "Serbian where the system's language is Serbian, Croatian, Bosnian or "
                       "Montenegrin, and English elsewhere."),
        QStringLiteral("LANGUAGE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(simulate);
    parser.addOption(lang);
    // A position the user (or a session) gives the main window is kept.
    bool positionGiven = false;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // The count is optional, which the parser does not know of.
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (i > 0 && i + 1 < argc && isGeometryOption(argument)) {
            const QString geometry = QString::fromLocal8Bit(argv[++i]);
            positionGiven = positionGiven || geometry.contains(QLatin1Char('+')) ||
                            geometry.contains(QLatin1Char('-'));
            continue;
        }
        arguments << (i > 0 && argument == QStringLiteral("--simulate")
                          ? QStringLiteral("--simulate=1")
                          : argument);
    }
    const char* const tryHelp = "Try 'veltrano-mini-setup --help' for the options.";
    if (!parser.parse(arguments)) {
        tell(stderr, QStringLiteral("veltrano-mini-setup: %1 %2\n")
                         .arg(parser.errorText(), QLatin1String(tryHelp)));
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        tell(stderr, QStringLiteral("veltrano-mini-setup: unexpected argument '%1'. %2\n")
                         .arg(parser.positionalArguments().constFirst(), QLatin1String(tryHelp)));
        return 2;
    }
    if (parser.isSet(help)) {
        tell(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"),
                                               QStringLiteral("veltrano-mini-setup")));
        return 0;
    }
    if (parser.isSet(version)) {
        tell(stdout, QStringLiteral("veltrano-mini-setup " VMS_VERSION "\n"));
        return 0;
    }
    // Enough for a hub of units; more would only slow the rehearsal down.
    constexpr int kMaxSimulated = 16;
    int simulatedUnits = 0;
    if (parser.isSet(simulate)) {
        bool ok = false;
        simulatedUnits = parser.value(simulate).toInt(&ok);
        if (!ok || simulatedUnits < 1 || simulatedUnits > kMaxSimulated) {
            std::fprintf(stderr,
                         "veltrano-mini-setup: --simulate takes a number of units from 1 to %d, "
                         "not '%s'. %s\n",
                         kMaxSimulated, qPrintable(parser.value(simulate)), tryHelp);
            return 2;
        }
    }
    std::optional<vms::app::Language> language;
    if (parser.isSet(lang)) {
        language = vms::app::parseLanguage(parser.value(lang));
        if (!language) {
            std::fprintf(stderr,
                         "veltrano-mini-setup: --lang takes sr, en or original, not '%s'. %s\n",
                         qPrintable(parser.value(lang)), tryHelp);
            return 2;
        }
    }
    if (const auto missing = vms::app::missingDisplay()) {
        std::fprintf(stderr,
                     "veltrano-mini-setup: %s; the tool needs a graphical session "
                     "(veltrano-mini-cli works without one).\n",
                     missing->c_str());
        return 2;
    }

    std::optional<vms::device::Simulation> simulation;
    std::unique_ptr<vms::hid::platform::Platform> backend;
    vms::hid::platform::Platform* platform = nullptr;
    if (parser.isSet(simulate)) {
        simulation = vms::device::Simulation::plugged({.units = simulatedUnits, .mouse = true});
        platform = simulation->bus.get();
    } else {
        backend = systemBackend();
        platform = backend.get();
    }
    if (platform == nullptr)
        return 2;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VeltranoMini Setup"));
    QApplication::setApplicationVersion(QStringLiteral(VMS_VERSION));
    // Wayland finds the window's icon and name through the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("rs.veltrano.MiniSetup"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Chosen before the windows are built, so that they start in it.
    if (!language)
        language = vms::app::rememberedLanguage();
    if (!language)
        language = vms::app::languageFor(QLocale::system().uiLanguages());
    vms::app::LanguageSwitch languages;
    languages.apply(*language);

    vms::hid::MainThreadHandoff handoff;
    vms::windows::HandoffPump pump(handoff, *platform);
    vms::windows::Forms forms(*platform, handoff);
    vms::windows::TMainForm* main = forms.main();
    if (simulation)
        new vms::app::RehearsalMenu(*main, *simulation,
                                    [main] { return main->SerialInUse(); }); // owned by the window
    new vms::app::LanguageMenu(*main, languages);                            // owned by the window
    if (lcStartup().isInfoEnabled())
        new FirstStatusWatch(main->lbGSMSignal);
    if (!positionGiven)
        forms.placeMainWindow();
    // The settings windows are windows of their own: without this, one left
    // open would keep the program, and its polling, alive. Not quit(): it
    // asks every window to close first, and gives up when one does not.
    QObject::connect(
        main, &vms::windows::TMainForm::closed, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    main->show();
    return QApplication::exec();
}
