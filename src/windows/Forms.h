#pragma once

// The tool's lasting windows, one instance each, made and joined here.

#include "hid/Forward.h"

#include <memory>

namespace vms::windows
{

class TMainForm;
class TfrmMemory;
class TfrmGSMNumbers;
class TfrmADSettings;
class TfrmAlarmi;
class TfrmDebug;
class TfrmCallPhonebook;
class TfrmIzlazi;
class TfrmSettingsFile;
class TfrmTrend;

// Creates the windows hidden, main window first, each given the unit
// session it works with; they talk to each other by signals joined here.
class Forms
{
public:
    // `platform` and `handoff` must outlive the windows.
    Forms(vms::hid::platform::Platform& platform, vms::hid::MainThreadHandoff& handoff);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    TMainForm* main() const { return m_main.get(); }
    TfrmMemory* memory() const { return m_memory.get(); }
    TfrmGSMNumbers* gsmNumbers() const { return m_gsmNumbers.get(); }
    TfrmADSettings* adSettings() const { return m_adSettings.get(); }
    TfrmAlarmi* alarmi() const { return m_alarmi.get(); }
    TfrmDebug* debug() const { return m_debug.get(); }
    TfrmCallPhonebook* callPhonebook() const { return m_callPhonebook.get(); }
    TfrmIzlazi* izlazi() const { return m_izlazi.get(); }
    TfrmSettingsFile* settingsFile() const { return m_settingsFile.get(); }
    // Null in a build without the trend window.
    TfrmTrend* trend() const;

    // Places the main window for the start, beside room for the others.
    void placeMainWindow();

private:
    void openWindow(int window);

    std::unique_ptr<TMainForm> m_main;
    std::unique_ptr<TfrmMemory> m_memory;
    std::unique_ptr<TfrmGSMNumbers> m_gsmNumbers;
    std::unique_ptr<TfrmADSettings> m_adSettings;
    std::unique_ptr<TfrmAlarmi> m_alarmi;
    std::unique_ptr<TfrmDebug> m_debug;
    std::unique_ptr<TfrmCallPhonebook> m_callPhonebook;
    std::unique_ptr<TfrmIzlazi> m_izlazi;
    std::unique_ptr<TfrmSettingsFile> m_settingsFile;
#ifdef VMS_WITH_TREND
    std::unique_ptr<TfrmTrend> m_trend;
#endif
};

} // namespace vms::windows
