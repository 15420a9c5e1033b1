; The Windows installer: both programs into Program Files, a Start menu
; folder with the tool, its imitation mode and the uninstaller, and an
; uninstaller that takes everything away again, the tool's one registry key
; too. No driver: the HID class driver is Windows' own. In Serbian or
; English, as the system's language is. Built by makensis on Linux
; (packaging/windows/CMakeLists.txt).
;   makensis -DVERSION=x.y.z -DSETUP_EXE=... -DCLI_EXE=... -DREADME=... -DLICENCES=...
;            -DICON=... -DPICTURE=... -DOUTFILE=... installer.nsi
; A 64-bit installer, as the programs are: it runs wherever they do.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Veltrano Mini Setup"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeltranoMiniSetup"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Veltrano"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Veltrano"

!define SETTINGS_KEY "Software\Veltrano\veltrano-mini-setup"

!include "MUI2.nsh"

; The tool's own icon and picture instead of NSIS's.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\veltrano-mini-setup.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The system's language picks one; any other than these gets the first.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SerbianLatin"

LangString SIMULATED ${LANG_ENGLISH} "${PRODUCT} (imitacija)"
LangString SIMULATED ${LANG_SERBIANLATIN} "${PRODUCT} (imitacija)"
LangString SIMULATED_NOTE ${LANG_ENGLISH} "The tool against a built-in imitation of the unit"
LangString SIMULATED_NOTE ${LANG_SERBIANLATIN} "Alat sa ugrađenom imitacijom uređaja"
LangString UNINSTALL ${LANG_ENGLISH} "Uninstall ${PRODUCT}"
LangString UNINSTALL ${LANG_SERBIANLATIN} "Ukloni ${PRODUCT}"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=veltrano-mini-setup.exe" "${SETUP_EXE}"
    File "/oname=veltrano-mini-cli.exe" "${CLI_EXE}"
    File "/oname=README.md" "${README}"
    File "/oname=LICENCES.txt" "${LICENCES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; Started from the shortcuts, the tool's working folder is the user's
    ; own, not Program Files.
    SetOutPath "$PROFILE"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\veltrano-mini-setup.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\$(SIMULATED).lnk" "$INSTDIR\veltrano-mini-setup.exe" \
        "--simulate" "$INSTDIR\veltrano-mini-setup.exe" 0 SW_SHOWNORMAL "" "$(SIMULATED_NOTE)"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\$(UNINSTALL).lnk" "$INSTDIR\uninstall.exe"
    SetOutPath "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Veltrano"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veltrano-mini-setup.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "$SMPROGRAMS\${PRODUCT}"
    Delete "$INSTDIR\veltrano-mini-setup.exe"
    Delete "$INSTDIR\veltrano-mini-cli.exe"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\LICENCES.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The language chosen in the tool, of the user who uninstalls.
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Veltrano"
SectionEnd
