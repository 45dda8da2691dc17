; The per-user installer of trayface, built by tools/windows.sh with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DPRODUCT_FILE=<build>/product.nsh -DSOURCE_DIR=<dist/trayface>
;            -DLICENSE_FILE=<licence page text> -DOUT_FILE=<setup.exe> trayface.nsi
; product.nsh comes from the build (src/resources): the version, the publisher and the icon.
; It needs no administrator: the program goes into the user's own programs folder, where Data\
; beside the executable stays writable for the style editor's commits. /S installs silently;
; /NOSTARTUP leaves out the Startup shortcut, as unticking its component does. A reinstall
; offers the Startup shortcut only where the installation before it had one. What the user
; reads is "Часы", as every window of the program says; "trayface" stays where a technical name
; is wanted (the folder, the executable, the registry key). One installer or uninstaller runs
; at a time. The uninstaller asks whether the saved style (Data\) stays; /S keeps it.

; A 64-bit installer for the 64-bit program: it also runs where 32-bit programs cannot (a
; Wine without its 32-bit half).
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinVer.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!ifndef PRODUCT_FILE | SOURCE_DIR | LICENSE_FILE | OUT_FILE
    !error "define PRODUCT_FILE, SOURCE_DIR, LICENSE_FILE and OUT_FILE"
!endif
!include "${PRODUCT_FILE}"

!define PRODUCT "trayface"
!define TITLE "Часы"
; The shortcuts' names before they were "Часы", which an update replaces.
!define OLD_SHORTCUT "trayface.lnk"
!define SHORTCUT "${TITLE}.lnk"
; Held by whichever installer or uninstaller runs, for the whole session.
!define SETUP_MUTEX "Local\trayface-setup"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The class of the running program's hidden window (src/platform/endrequest.h): closing it
; ends the program as its "Выход" does.
!define END_WINDOW_CLASS "TrayfaceInstance"
; How long a running copy has to end by itself before its process is ended, in ms.
!define END_GRACE_MS 5000

Name "${TITLE}"
Caption "Установка: ${TITLE} ${VERSION}"
UninstallCaption "Удаление: ${TITLE} ${VERSION}"
BrandingText "${TITLE} ${VERSION}"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
; A file that cannot be written ends the installation; it is never skipped into "completed".
AllowSkipFiles off

ManifestDPIAware true
ManifestSupportedOS Win10
VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

; The licences ask for nothing to be accepted: the page only shows them.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_TOP "Лицензии часов и библиотеки Qt. Листайте текст клавишами PageUp и PageDown."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Часы распространяются по лицензии MIT, входящая в них библиотека Qt — по лицензии GNU LGPL версии 3. Тексты лицензий и всё, что нужно, чтобы собрать часы со своей сборкой Qt, будут в папке программы."
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\trayface.exe"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Часы будут удалены из этой папки. Сохранённый стиль (папка Data) можно оставить: об этом вас спросят."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${TITLE}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка: ${TITLE} — ${DESCRIPTION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${COPYRIGHT}"

; 1 when this installation ended a running copy, which it then starts again.
Var WasRunning

; Ends the running copy of the program, wherever it runs from: one clock runs in a session, and
; the installed one could not start beside it. First politely, through its hidden window, then,
; after END_GRACE_MS, its process. $R9 is 1 when a copy was ended.
!macro END_RUNNING_COPY UN
Function ${UN}EndRunningCopy
    StrCpy $R9 0
    StrCpy $R8 0 ; the windows looked at
    StrCpy $R6 0 ; the copies ended: a window that outlives its process is not waited on again
    loop:
        IntCmp $R6 3 done
        FindWindow $0 "${END_WINDOW_CLASS}" "" "" $R8
        StrCmp $0 0 done
        StrCpy $R8 $0
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i 0 r1)'
        ; SYNCHRONIZE | PROCESS_TERMINATE; a process this user may not touch is left to the
        ; check of the files.
        System::Call 'kernel32::OpenProcess(i 0x00100001, i 0, i r1) p .r2'
        StrCmp $2 0 loop
        DetailPrint "Закрываю работающие часы…"
        SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=${END_GRACE_MS}
        System::Call 'kernel32::WaitForSingleObject(p r2, i ${END_GRACE_MS}) i .r4'
        ${If} $4 <> 0 ; not WAIT_OBJECT_0: it did not end by itself
            DetailPrint "Часы не закрылись сами, завершаю их процесс"
            System::Call 'kernel32::TerminateProcess(p r2, i 1)'
            System::Call 'kernel32::WaitForSingleObject(p r2, i ${END_GRACE_MS})'
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r2)'
        StrCpy $R9 1
        IntOp $R6 $R6 + 1
        StrCpy $R8 0 ; the window list changed: look again from the top
        Goto loop
    done:
FunctionEnd
!macroend
!insertmacro END_RUNNING_COPY ""
!insertmacro END_RUNNING_COPY "un."

; Removes trayface.exe, or fails the installation or the removal while it is still held: by a
; copy that has no hidden window to be asked by (an old version), or one another user runs. A
; process just ended may hold its file a moment longer, and a clock that is only starting has
; no window yet: it is asked again on each try. $R9 is 1 when a copy was ended.
!macro REMOVE_PROGRAM_OR_FAIL UN WHAT AGAIN
    Call ${UN}EndRunningCopy
    StrCpy $R5 $R9
    StrCpy $R7 0
    ${Do}
        Delete "$INSTDIR\trayface.exe"
        ${IfNot} ${FileExists} "$INSTDIR\trayface.exe"
            ${Break}
        ${EndIf}
        IntOp $R7 $R7 + 1
        ${If} $R7 >= 20
            MessageBox MB_ICONSTOP|MB_OK "Не удалось ${WHAT} $INSTDIR\trayface.exe: файл занят, часы еще работают.$\r$\n$\r$\nЗакройте часы (щелкните по ним и выберите «Выход») и ${AGAIN}." /SD IDOK
            DetailPrint "Файл $INSTDIR\trayface.exe занят"
            SetErrorLevel 2
            Abort
        ${EndIf}
        Sleep 250
        Call ${UN}EndRunningCopy
        IntOp $R5 $R5 | $R9
    ${Loop}
    StrCpy $R9 $R5
!macroend

Section "Часы" SecProgram
    SectionIn RO
    ; Removed first, so that a file still held shows here, before anything else changed.
    !insertmacro REMOVE_PROGRAM_OR_FAIL "" "заменить" "запустите установку снова"
    StrCpy $WasRunning $R9

    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "${SOURCE_DIR}\trayface.exe"
    File "${SOURCE_DIR}\LICENSE.txt"
    SetOutPath "$INSTDIR\Licenses"
    File /r "${SOURCE_DIR}\Licenses\*.*"
    SetOutPath "$INSTDIR\Help"
    File /r "${SOURCE_DIR}\Help\*.*"
    ; What the LGPL asks for a program linked statically with Qt: its source, to relink it.
    RMDir /r "$INSTDIR\Source"
    SetOutPath "$INSTDIR\Source"
    File /r "${SOURCE_DIR}\Source\*.*"
    ; The user's style and the task timer's folder survive an installation over this one.
    SetOutPath "$INSTDIR\Data"
    SetOverwrite off
    File "${SOURCE_DIR}\Data\Skinfont.dat"
    File "${SOURCE_DIR}\Data\Skinpic.pic"
    File "${SOURCE_DIR}\Data\Timer.txt"
    SetOverwrite on

    SetOutPath "$INSTDIR"
    Delete "$SMPROGRAMS\${OLD_SHORTCUT}"
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\trayface.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trayface.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\Help\Index.htm"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "$INSTDIR\Help\About.htm"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Автозапуск" SecStartup
    SetOutPath "$INSTDIR"
    Delete "$SMSTARTUP\${OLD_SHORTCUT}"
    CreateShortcut "$SMSTARTUP\${SHORTCUT}" "$INSTDIR\trayface.exe"
SectionEnd

Section "-Finish"
    ; Unticked on a reinstall: the shortcut an earlier installation made goes.
    ${IfNot} ${SectionIsSelected} ${SecStartup}
        Delete "$SMSTARTUP\${SHORTCUT}"
        Delete "$SMSTARTUP\${OLD_SHORTCUT}"
    ${EndIf}
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    ${If} $WasRunning = 1
        SetOutPath "$INSTDIR"
        Exec '"$INSTDIR\trayface.exe"'
    ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Часы, справка, тексты лицензий и исходные тексты часов. Ваш стиль и папка таймера при переустановке сохраняются."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecStartup} "Запускать часы при входе в Windows. Если снять флажок при переустановке, прежний ярлык удаляется."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; A second installer or uninstaller while one runs says so and ends: the two would replace
; and remove the same files. The mutex goes with the process.
!macro ONE_AT_A_TIME
    System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $1 = 183 ; ERROR_ALREADY_EXISTS
        MessageBox MB_ICONEXCLAMATION|MB_OK "Установка или удаление часов уже идёт. Дождитесь её конца и запустите снова." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
!macroend

Function .onInit
    SetShellVarContext current
    !insertmacro ONE_AT_A_TIME
    ; The program calls what Windows has only from Windows 10 version 1607 (build 14393) on.
    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${AtLeastBuild} 14393
        MessageBox MB_ICONSTOP|MB_OK "Часам нужна Windows 10 версии 1607 или новее (Windows 11 тоже подходит). На этой версии Windows они работать не будут, установка отменена." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    StrCpy $WasRunning 0
    ; A reinstall keeps the choice of the last one: an update does not bring back a Startup
    ; shortcut the user had done without.
    ClearErrors
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${IfNot} ${Errors}
    ${AndIfNot} ${FileExists} "$SMSTARTUP\${SHORTCUT}"
    ${AndIfNot} ${FileExists} "$SMSTARTUP\${OLD_SHORTCUT}"
        !insertmacro UnselectSection ${SecStartup}
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/NOSTARTUP" $1
    ${IfNot} ${Errors}
        !insertmacro UnselectSection ${SecStartup}
    ${EndIf}
FunctionEnd

; The clock started again by the installation needs no second start from the last page.
Function FinishPageShow
    ${If} $WasRunning = 1
        SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
        ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext current
    !insertmacro ONE_AT_A_TIME
FunctionEnd

Section "Uninstall"
    !insertmacro REMOVE_PROGRAM_OR_FAIL "un." "удалить" "удалите программу снова"
    Delete "$SMSTARTUP\${SHORTCUT}"
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$SMSTARTUP\${OLD_SHORTCUT}"
    Delete "$SMPROGRAMS\${OLD_SHORTCUT}"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir /r "$INSTDIR\Licenses"
    RMDir /r "$INSTDIR\Help"
    RMDir /r "$INSTDIR\Source"
    ; The saved style goes only when the user says so; a silent uninstallation keeps it.
    ${If} ${FileExists} "$INSTDIR\Data\*.*"
        MessageBox MB_ICONQUESTION|MB_YESNO|MB_DEFBUTTON1 "Оставить сохранённый стиль часов (папку Data в $INSTDIR)? Да — стиль останется и вернётся, если установить часы снова; нет — папка Data будет удалена вместе с программой." /SD IDYES IDYES keep
        RMDir /r "$INSTDIR\Data"
        keep:
    ${EndIf}
    RMDir "$INSTDIR"
    ; Last, so that an uninstallation that failed above can be run again from the list.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
