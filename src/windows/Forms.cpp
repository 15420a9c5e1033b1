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
#include "windows/SettingsFile.h"
#ifdef VMS_WITH_TREND
#include "windows/Trend.h"
#endif
#include "windows/WindowPlacement.h"

namespace vms::windows
{

TMainForm* MainForm = nullptr;
TfrmMemory* frmMemory = nullptr;
TfrmGSMNumbers* frmGSMNumbers = nullptr;
TfrmADSettings* frmADSettings = nullptr;
TfrmAlarmi* frmAlarmi = nullptr;
TfrmDebug* frmDebug = nullptr;
TfrmCallPhonebook* frmCallPhonebook = nullptr;
TfrmIzlazi* frmIzlazi = nullptr;
TfrmSettingsFile* frmSettingsFile = nullptr;
TfrmTrend* frmTrend = nullptr;

namespace
{

// The settings windows are shown modeless, in their place, and brought to
// the front; the device information and About are modal, over the main window.
void openWindow(TMainForm::Window window)
{
    switch (window) {
    case TMainForm::Window::GSMNumbers:
        showSettingsWindow(frmGSMNumbers);
        break;
    case TMainForm::Window::ADSettings:
        showSettingsWindow(frmADSettings);
        break;
    case TMainForm::Window::CallPhonebook:
        showSettingsWindow(frmCallPhonebook);
        break;
    case TMainForm::Window::Izlazi:
        showSettingsWindow(frmIzlazi);
        break;
    case TMainForm::Window::Memory:
        showSettingsWindow(frmMemory);
        break;
    case TMainForm::Window::Alarmi:
        showSettingsWindow(frmAlarmi);
        break;
    case TMainForm::Window::SettingsFile:
        showSettingsWindow(frmSettingsFile);
        break;
    case TMainForm::Window::Debug:
        showSettingsWindow(frmDebug);
        break;
    case TMainForm::Window::Trend:
#ifdef VMS_WITH_TREND
        showSettingsWindow(frmTrend);
#endif
        break;
    case TMainForm::Window::HIDInfo: {
        TInfoForm form(MainForm);
        form.Dev = MainForm->CurrentDevice();
        form.exec();
        break;
    }
    case TMainForm::Window::About: {
        TfrmAbout about(MainForm);
        about.exec();
        break;
    }
    }
}

} // namespace

Forms::Forms(vms::hid::platform::Platform& platform, vms::hid::MainThreadHandoff& handoff)
{
    MainForm = (m_main = std::make_unique<TMainForm>(platform, handoff)).get();
    frmMemory = (m_memory = std::make_unique<TfrmMemory>()).get();
    frmGSMNumbers = (m_gsmNumbers = std::make_unique<TfrmGSMNumbers>()).get();
    frmADSettings = (m_adSettings = std::make_unique<TfrmADSettings>()).get();
    frmAlarmi = (m_alarmi = std::make_unique<TfrmAlarmi>()).get();
    frmDebug = (m_debug = std::make_unique<TfrmDebug>()).get();
    frmCallPhonebook = (m_callPhonebook = std::make_unique<TfrmCallPhonebook>()).get();
    frmIzlazi = (m_izlazi = std::make_unique<TfrmIzlazi>()).get();
    frmSettingsFile = (m_settingsFile = std::make_unique<TfrmSettingsFile>()).get();
#ifdef VMS_WITH_TREND
    frmTrend = (m_trend = std::make_unique<TfrmTrend>()).get();
    QObject::connect(MainForm, &TMainForm::statusApplied, frmTrend, &TfrmTrend::addStatus);
#endif
    QObject::connect(MainForm, &TMainForm::windowWanted, MainForm, &openWindow);
    for (QWidget* window :
         {static_cast<QWidget*>(MainForm), static_cast<QWidget*>(frmMemory),
          static_cast<QWidget*>(frmGSMNumbers), static_cast<QWidget*>(frmADSettings),
          static_cast<QWidget*>(frmAlarmi), static_cast<QWidget*>(frmDebug),
          static_cast<QWidget*>(frmCallPhonebook), static_cast<QWidget*>(frmIzlazi),
          static_cast<QWidget*>(frmSettingsFile)})
        new PaintPacer(window);
}

Forms::~Forms()
{
    // The main window goes first: its timer and device must stop before the
    // windows they write into disappear.
    m_main.reset();
    MainForm = nullptr;
    m_settingsFile.reset();
    frmSettingsFile = nullptr;
#ifdef VMS_WITH_TREND
    m_trend.reset();
#endif
    frmTrend = nullptr;
    m_izlazi.reset();
    frmIzlazi = nullptr;
    m_callPhonebook.reset();
    frmCallPhonebook = nullptr;
    m_debug.reset();
    frmDebug = nullptr;
    m_alarmi.reset();
    frmAlarmi = nullptr;
    m_adSettings.reset();
    frmADSettings = nullptr;
    m_gsmNumbers.reset();
    frmGSMNumbers = nullptr;
    m_memory.reset();
    frmMemory = nullptr;
}

} // namespace vms::windows
