; The per-user installer of trayface, built by tools/windows.sh with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.1 -DSOURCE_DIR=<dist/trayface> -DOUT_FILE=<setup.exe> trayface.nsi
; It needs no administrator: the program goes into the user's own programs folder, where Data\
; beside the executable stays writable for the style editor's commits. /S installs silently.

; A 64-bit installer for the 64-bit program: it also runs where 32-bit programs cannot (a
; Wine without its 32-bit half).
Target amd64-unicode
!include "MUI2.nsh"

!ifndef VERSION | SOURCE_DIR | OUT_FILE
    !error "define VERSION, SOURCE_DIR and OUT_FILE"
!endif

!define PRODUCT "trayface"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma

!define MUI_FINISHPAGE_RUN "$INSTDIR\trayface.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Часы" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "${SOURCE_DIR}\trayface.exe"
    SetOutPath "$INSTDIR\Help"
    File /r "${SOURCE_DIR}\Help\*.*"
    ; The user's style and the task timer's folder survive an installation over this one.
    SetOutPath "$INSTDIR\Data"
    SetOverwrite off
    File "${SOURCE_DIR}\Data\Skinfont.dat"
    File "${SOURCE_DIR}\Data\Skinpic.pic"
    File "${SOURCE_DIR}\Data\Timer.txt"
    SetOverwrite on

    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\trayface.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trayface.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Запускать вместе с Windows" SecStartup
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMSTARTUP\${PRODUCT}.lnk" "$INSTDIR\trayface.exe"
SectionEnd

Section "Uninstall"
    Delete "$SMSTARTUP\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\trayface.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir /r "$INSTDIR\Help"
    RMDir /r "$INSTDIR\Data"
    RMDir "$INSTDIR"
SectionEnd
