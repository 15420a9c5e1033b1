/*
 * Builds the tool's one main window and its settings windows, joins them by signals, and opens or
 * places them on request. The main window is made first, because its session is the one every
 * other window is given. The windows are destroyed in the reverse order, main window last.
 * openWindow takes the window kind as an int, because the main window's windowWanted signal is
 * routed back through it.
 */
#include "windows/Forms.h"

#include "windows/ADSettings.h"
#include "windows/About.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Debug.h"
#include "windows/DevReader.h"
#include "windows/GSMNumbers.h"
#include "windows/Info.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/PaintPacer.h"
#include "windows/SessionLink.h"
#include "windows/SettingsFile.h"
#ifdef VMS_WITH_TREND
#include "windows/Trend.h"
#endif
#include "windows/WindowPlacement.h"

namespace vms::windows
{

namespace
{

// Turns windows of different types into one list of const QWidget* for placeMainWindow, keeping
// the order they are passed in.
template <typename... W> std::vector<const QWidget*> widgets(const W*... windows)
{
    return {static_cast<const QWidget*>(windows)...};
}

} // namespace

// The settings windows are shown modeless, in their place, and brought to
// the front; the device information and About are modal, over the main window.
void Forms::openWindow(int which)
{
    TMainForm* main = m_main.get();
    // `which` is a TMainForm::Window converted to int. A value that matches no case opens nothing,
    // since the switch has no default.
    const auto window = static_cast<TMainForm::Window>(which);
    switch (window) {
    case TMainForm::Window::GSMNumbers:
        showSettingsWindow(m_gsmNumbers.get(), main);
        break;
    case TMainForm::Window::ADSettings:
        showSettingsWindow(m_adSettings.get(), main);
        break;
    case TMainForm::Window::CallPhonebook:
        showSettingsWindow(m_callPhonebook.get(), main);
        break;
    case TMainForm::Window::Izlazi:
        showSettingsWindow(m_izlazi.get(), main);
        break;
    case TMainForm::Window::Memory:
        showSettingsWindow(m_memory.get(), main);
        break;
    case TMainForm::Window::Alarmi:
        showSettingsWindow(m_alarmi.get(), main);
        break;
    case TMainForm::Window::SettingsFile:
        showSettingsWindow(m_settingsFile.get(), main);
        break;
    case TMainForm::Window::Debug:
        showSettingsWindow(m_debug.get(), main);
        break;
    // Without VMS_WITH_TREND this case does nothing, so asking for the trend window then opens no
    // window.
    case TMainForm::Window::Trend:
#ifdef VMS_WITH_TREND
        showSettingsWindow(m_trend.get(), main);
#endif
        break;
    case TMainForm::Window::HIDInfo: {
        // A fresh information dialog on the stack each time, given the device the main window
        // holds now; exec() blocks until it is closed, and the dialog is destroyed at the end of
        // this case.
        TInfoForm form(main);
        form.Dev = main->CurrentDevice();
        form.exec();
        break;
    }
    case TMainForm::Window::About: {
        TfrmAbout about(main);
        about.exec();
        break;
    }
    }
}

Forms::Forms(vms::hid::platform::Platform& platform, vms::hid::MainThreadHandoff& handoff)
{
    // Must come first: Session() on the main window is the SessionLink that each window below
    // keeps by reference.
    m_main = std::make_unique<TMainForm>(platform, handoff);
    SessionLink& unit = m_main->Session();
    m_memory = std::make_unique<TfrmMemory>(unit);
    m_gsmNumbers = std::make_unique<TfrmGSMNumbers>(unit);
    m_adSettings = std::make_unique<TfrmADSettings>(unit);
    m_alarmi = std::make_unique<TfrmAlarmi>(unit);
    m_debug = std::make_unique<TfrmDebug>(unit);
    m_callPhonebook = std::make_unique<TfrmCallPhonebook>(unit);
    m_izlazi = std::make_unique<TfrmIzlazi>(unit);
    m_settingsFile = std::make_unique<TfrmSettingsFile>(unit);
#ifdef VMS_WITH_TREND
    m_trend = std::make_unique<TfrmTrend>(unit);
    // Every status the main window applies is also handed to the trend window.
    QObject::connect(m_main.get(), &TMainForm::statusApplied, m_trend.get(), &TfrmTrend::addStatus);
#endif
    // The analog input's SMS text travels with the alarm window's texts.
    QObject::connect(m_alarmi.get(), &TfrmAlarmi::analogSmsTextRead, m_adSettings.get(),
                     &TfrmADSettings::showAnalogSmsText);
    QObject::connect(m_alarmi.get(), &TfrmAlarmi::analogSmsTextNotRead, m_adSettings.get(),
                     &TfrmADSettings::forgetAnalogSmsText);
    // The lambda captures `this`, so the Forms object has to outlive the main window's signal,
    // which the destructor's order ensures.
    QObject::connect(m_main.get(), &TMainForm::windowWanted, m_main.get(),
                     [this](TMainForm::Window window) { openWindow(static_cast<int>(window)); });
    // One PaintPacer for the main window and each of the eight settings windows; the trend window
    // is not in this list.
    for (QWidget* window :
         {static_cast<QWidget*>(m_main.get()), static_cast<QWidget*>(m_memory.get()),
          static_cast<QWidget*>(m_gsmNumbers.get()), static_cast<QWidget*>(m_adSettings.get()),
          static_cast<QWidget*>(m_alarmi.get()), static_cast<QWidget*>(m_debug.get()),
          static_cast<QWidget*>(m_callPhonebook.get()), static_cast<QWidget*>(m_izlazi.get()),
          static_cast<QWidget*>(m_settingsFile.get())})
        new PaintPacer(window);
}

Forms::~Forms()
{
    // The windows go first, while the session they hold (the main window's)
    // is there; the main window's own handler stops its timer and device.
    m_settingsFile.reset();
#ifdef VMS_WITH_TREND
    m_trend.reset();
#endif
    m_izlazi.reset();
    m_callPhonebook.reset();
    m_debug.reset();
    m_alarmi.reset();
    m_adSettings.reset();
    m_gsmNumbers.reset();
    m_memory.reset();
    // Last, after every window that holds a reference to its session is gone.
    m_main.reset();
}

TfrmTrend* Forms::trend() const
{
#ifdef VMS_WITH_TREND
    return m_trend.get();
#else
    return nullptr;
#endif
}

void Forms::placeMainWindow()
{
    // Stays null in a build without the trend window, and is passed on as such.
    QWidget* trend = nullptr;
#ifdef VMS_WITH_TREND
    trend = m_trend.get();
#endif
    vms::windows::placeMainWindow(m_main.get(),
                                  widgets(m_memory.get(), m_gsmNumbers.get(), m_adSettings.get(),
                                          m_alarmi.get(), m_debug.get(), m_callPhonebook.get(),
                                          m_izlazi.get(), m_settingsFile.get()),
                                  trend);
}

} // namespace vms::windows
