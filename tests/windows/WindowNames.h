#pragma once

// The windows a test or benchmark runs, by the names they use: set from the
// Forms that made them, and cleared before those go.

#include "windows/Forms.h"

// The windows of the tool a test runs, by the names the tests use; set
// while a Tool's windows exist.
namespace vms::windows
{
inline TMainForm* MainForm = nullptr;
inline TfrmMemory* frmMemory = nullptr;
inline TfrmGSMNumbers* frmGSMNumbers = nullptr;
inline TfrmADSettings* frmADSettings = nullptr;
inline TfrmAlarmi* frmAlarmi = nullptr;
inline TfrmDebug* frmDebug = nullptr;
inline TfrmCallPhonebook* frmCallPhonebook = nullptr;
inline TfrmIzlazi* frmIzlazi = nullptr;
inline TfrmSettingsFile* frmSettingsFile = nullptr;
inline TfrmTrend* frmTrend = nullptr;

inline void nameWindows(const Forms* forms)
{
    MainForm = forms != nullptr ? forms->main() : nullptr;
    frmMemory = forms != nullptr ? forms->memory() : nullptr;
    frmGSMNumbers = forms != nullptr ? forms->gsmNumbers() : nullptr;
    frmADSettings = forms != nullptr ? forms->adSettings() : nullptr;
    frmAlarmi = forms != nullptr ? forms->alarmi() : nullptr;
    frmDebug = forms != nullptr ? forms->debug() : nullptr;
    frmCallPhonebook = forms != nullptr ? forms->callPhonebook() : nullptr;
    frmIzlazi = forms != nullptr ? forms->izlazi() : nullptr;
    frmSettingsFile = forms != nullptr ? forms->settingsFile() : nullptr;
    frmTrend = forms != nullptr ? forms->trend() : nullptr;
}
} // namespace vms::windows
