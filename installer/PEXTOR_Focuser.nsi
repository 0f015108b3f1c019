; The Windows installer of the PEXTOR ASCOM Focuser driver.
;
; One 32-bit installer for every Windows: it installs PEXTOR_ASCOM.dll for 32-bit clients
; everywhere and for 64-bit clients on 64-bit Windows, each with its help page and the
; launcher PEXTOR Focuser Setup of its bitness, registers
; each copy with the regsvr32 of its own bitness (the component then lists itself in the
; ASCOM profile, so the Chooser offers it at once), and on request puts the stand-in
; controller library next to each copy.
;
; Built by installer/build-installer.sh:
;   makensis -DVERSION=1.3.0 -DSTAGE=<folder> -DOUTFILE=<setup.exe> PEXTOR_Focuser.nsi
; where STAGE holds x86/ and x64/ (PEXTOR_ASCOM.dll, PEXTOR_ASCOM.htm,
; PEXTOR_Focuser_Setup.exe) and
; simulator/x86/, simulator/x64/ (PellanvordPEXTOR_DLL.dll).
;
; The 32-bit copy goes to "Program Files (x86)" (on 32-bit Windows "Program Files"), the
; 64-bit copy to "Program Files", each in a folder "Pellanvord PEXTOR Focuser".
; Command line: /S silent, /SIMULATOR also installs the stand-in controller library,
; /SIMULATOR=0 removes one installed before; /ALPACASERVER and /ALPACASERVER=0 do the same for
; PEXTOR Alpaca Server (x64/ and x86/ PEXTOR_Alpaca_Server.exe in STAGE). Without them, a
; reinstallation keeps the components as installed. Uninstaller: /S silent.

!ifndef VERSION | STAGE | OUTFILE
  !error "Define VERSION, STAGE and OUTFILE (see the header of this script)."
!endif

Unicode true
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include x64.nsh
!include MUI2.nsh

; The product's name as the ASCOM Chooser shows the driver.
!define PRODUCT "Pellanvord PEXTOR Focus Motor Controller"
!define PUBLISHER "Pellanvord"
!define FOLDER "Pellanvord PEXTOR Focuser"
!define COMPONENT "PEXTOR_ASCOM.dll"
!define HELP_PAGE "PEXTOR_ASCOM.htm"
!define LAUNCHER "PEXTOR_Focuser_Setup.exe"
!define LAUNCHER_LINK "PEXTOR Focuser Setup.lnk"
!define LAUNCHER32_LINK "PEXTOR Focuser Setup (32-bit programs).lnk"
!define HELP_LINK "PEXTOR Focuser Help.lnk"
!define UNINSTALL_LINK "Uninstall PEXTOR Focuser.lnk"
; The launcher's window title: a running launcher holds the driver files open.
!define LAUNCHER_TITLE "PEXTOR Focuser Setup"
!define CONTROLLER_LIBRARY "PellanvordPEXTOR_DLL.dll"
!define ALPACA_SERVER "PEXTOR_Alpaca_Server.exe"
!define ALPACA_LINK "PEXTOR Alpaca Server.lnk"
!define ALPACA32_LINK "PEXTOR Alpaca Server (32-bit controller library).lnk"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PEXTOR.Focuser"
; The ASCOM profile lives in the 32-bit registry view for drivers of both bitnesses.
!define PROFILE_KEY "SOFTWARE\ASCOM\Focuser Drivers\PEXTOR.Focuser"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\${FOLDER}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ASCOM driver ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}. All rights reserved."

; Folder of the 64-bit copy (empty on 32-bit Windows).
Var Folder64
; The folders the uninstaller names on its first page.
Var Folders

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
; The one step every user needs: the settings are stored once with the dialog's OK.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start PEXTOR Focuser Setup"
!define MUI_FINISHPAGE_RUN_FUNCTION StartLauncher
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\${HELP_PAGE}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the driver's help page"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
; The box above "Uninstalling from" holds three lines of about 80 characters: one of text,
; then each folder on a line of its own, so that a path is never wrapped.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "The driver, its Start-menu entries and its settings will be \
  removed from:$\r$\n$Folders"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The diagnostic logs are the user's files, written to Documents by the programs that used the
; driver: uninstalling leaves them, and the page says where they are.
!define MUI_UNTEXT_CONFIRM_SUBTITLE "The diagnostic logs in Documents\ASCOM\Logs <date> are kept."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A driver file that cannot be replaced is held by a program that uses the driver: Retry
; once it is closed, or Cancel. Skipping it would leave the old and new files mixed.
AllowSkipFiles off
LangString ^FileError_NoIgnore ${LANG_ENGLISH} "This file is in use and cannot be replaced:\
  $\r$\n$\r$\n$0$\r$\n$\r$\nClose the programs that use the focuser, then press Retry. \
  Cancel stops the installation."

; Runs regsvr32 of the given bitness (32 or 64) on a component file; $0 is its exit code.
!macro RunRegsvr32 bits switches file
  !if ${bits} == 64
    ${DisableX64FSRedirection}
    ExecWait '"$WINDIR\System32\regsvr32.exe" ${switches} "${file}"' $0
    ${EnableX64FSRedirection}
  !else
    ${If} ${RunningX64}
      ExecWait '"$WINDIR\SysWOW64\regsvr32.exe" ${switches} "${file}"' $0
    ${Else}
      ExecWait '"$SYSDIR\regsvr32.exe" ${switches} "${file}"' $0
    ${EndIf}
  !endif
  ${If} ${Errors}
    StrCpy $0 "not started"
  ${EndIf}
!macroend

!macro Register bits file
  ClearErrors
  !insertmacro RunRegsvr32 ${bits} "/s" "${file}"
  ${If} $0 != 0
    MessageBox MB_ICONSTOP|MB_OK "The ${bits}-bit driver could not be registered \
      (regsvr32 exit code $0):$\r$\n${file}" /SD IDOK
    Abort "Registering the ${bits}-bit driver failed (regsvr32 exit code $0)."
  ${EndIf}
  DetailPrint "Registered the ${bits}-bit driver: ${file}"
!macroend

!macro Unregister bits file
  ClearErrors
  !insertmacro RunRegsvr32 ${bits} "/s /u" "${file}"
  ${If} $0 != 0
    DetailPrint "Unregistering the ${bits}-bit driver failed (regsvr32 exit code $0): ${file}"
  ${Else}
    DetailPrint "Unregistered the ${bits}-bit driver: ${file}"
  ${EndIf}
!macroend

Section "Driver" SecDriver
  SectionIn RO
  Call CloseLauncher
  SetOutPath "$INSTDIR"
  File "${STAGE}/x86/${COMPONENT}"
  File "${STAGE}/x86/${HELP_PAGE}"
  File "${STAGE}/x86/${LAUNCHER}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${RunningX64}
    SetOutPath "$Folder64"
    File "${STAGE}/x64/${COMPONENT}"
    File "${STAGE}/x64/${HELP_PAGE}"
    File "${STAGE}/x64/${LAUNCHER}"
  ${EndIf}

  ; The launcher of the system's own bitness; on 64-bit Windows also the 32-bit one, which
  ; tests the driver and the controller library as 32-bit programs use them.
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${FOLDER}"
  CreateShortcut "$SMPROGRAMS\${FOLDER}\${HELP_LINK}" "$INSTDIR\${HELP_PAGE}"
  CreateShortcut "$SMPROGRAMS\${FOLDER}\${UNINSTALL_LINK}" "$INSTDIR\${UNINSTALLER}"
  ${If} ${RunningX64}
    CreateShortcut "$SMPROGRAMS\${FOLDER}\${LAUNCHER_LINK}" "$Folder64\${LAUNCHER}"
    CreateShortcut "$SMPROGRAMS\${FOLDER}\${LAUNCHER32_LINK}" "$INSTDIR\${LAUNCHER}"
  ${Else}
    CreateShortcut "$SMPROGRAMS\${FOLDER}\${LAUNCHER_LINK}" "$INSTDIR\${LAUNCHER}"
  ${EndIf}
SectionEnd

Section /o "Simulator" SecSimulator
  SetOutPath "$INSTDIR"
  File "${STAGE}/simulator/x86/${CONTROLLER_LIBRARY}"
  ${If} ${RunningX64}
    SetOutPath "$Folder64"
    File "${STAGE}/simulator/x64/${CONTROLLER_LIBRARY}"
  ${EndIf}
SectionEnd

; The server runs the driver core in its own process: each copy next to the driver of its
; bitness, so it finds the controller library there as the driver does.
Section /o "Alpaca server" SecAlpaca
  SetOutPath "$INSTDIR"
  File "${STAGE}/x86/${ALPACA_SERVER}"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${FOLDER}"
  ${If} ${RunningX64}
    SetOutPath "$Folder64"
    File "${STAGE}/x64/${ALPACA_SERVER}"
    CreateShortcut "$SMPROGRAMS\${FOLDER}\${ALPACA_LINK}" "$Folder64\${ALPACA_SERVER}"
    CreateShortcut "$SMPROGRAMS\${FOLDER}\${ALPACA32_LINK}" "$INSTDIR\${ALPACA_SERVER}"
  ${Else}
    CreateShortcut "$SMPROGRAMS\${FOLDER}\${ALPACA_LINK}" "$INSTDIR\${ALPACA_SERVER}"
  ${EndIf}
SectionEnd

Section "-Register"
  ; A server left by an earlier installation goes when it is not chosen this time.
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "AlpacaServer"
  ${If} $R0 == 1
  ${AndIfNot} ${SectionIsSelected} ${SecAlpaca}
    Call RemoveAlpacaServer
  ${EndIf}
  ; A stand-in left by an earlier installation with the simulator goes when the simulator
  ; is not chosen this time; a library put there by hand after an installation without
  ; the simulator is never touched.
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "Simulator"
  ${If} $R0 == 1
  ${AndIfNot} ${SectionIsSelected} ${SecSimulator}
    Delete "$INSTDIR\${CONTROLLER_LIBRARY}"
    ${If} ${RunningX64}
      Delete "$Folder64\${CONTROLLER_LIBRARY}"
    ${EndIf}
  ${EndIf}

  ; Written first, so that a failed registration can still be uninstalled.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${LAUNCHER},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation64" "$Folder64"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${SectionIsSelected} ${SecSimulator}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Simulator" 1
  ${Else}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Simulator" 0
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecAlpaca}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AlpacaServer" 1
  ${Else}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AlpacaServer" 0
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  ${If} ${RunningX64}
    ${GetSize} "$Folder64" "/S=0K" $R3 $R1 $R2
    IntOp $R0 $R0 + $R3
  ${EndIf}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R0

  !insertmacro Register 32 "$INSTDIR\${COMPONENT}"
  ${If} ${RunningX64}
    !insertmacro Register 64 "$Folder64\${COMPONENT}"
  ${EndIf}

  ; Registration lists the driver in the ASCOM profile; without that the Chooser would
  ; not offer it.
  SetRegView 32
  ClearErrors
  ReadRegStr $R0 HKLM "${PROFILE_KEY}" ""
  SetRegView lastused
  ${If} ${Errors}
    MessageBox MB_ICONSTOP|MB_OK "The driver was registered but is not listed in the ASCOM \
      profile (HKLM\${PROFILE_KEY})." /SD IDOK
    Abort "The driver is not listed in the ASCOM profile."
  ${EndIf}
  DetailPrint "Listed in the ASCOM profile as: $R0"

  ; Programs run without administrator rights write this key too: every driver object
  ; lists itself there, and the setup dialog's OK stores the settings there. So users get
  ; full control of the driver's own key (and only of it), as administrators have.
  StrCpy $R3 "no security descriptor"
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(\
    w "D:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)(A;CI;KA;;;BU)", i 1, *p .R1, p 0) i .R0'
  ${If} $R0 <> 0
    ; WRITE_DAC | KEY_WOW64_32KEY on HKEY_LOCAL_MACHINE
    System::Call 'advapi32::RegOpenKeyExW(p 0x80000002, w "${PROFILE_KEY}", i 0, \
      i 0x40200, *p .R2) i .R3'
    ${If} $R3 == 0
      System::Call 'advapi32::RegSetKeySecurity(p R2, i 4, p R1) i .R3'
      System::Call 'advapi32::RegCloseKey(p R2)'
    ${EndIf}
    System::Call 'kernel32::LocalFree(p R1)'
  ${EndIf}
  ${If} $R3 == 0
    DetailPrint "Users may change the driver's settings."
  ${Else}
    DetailPrint "Users could not be given write access to the ASCOM profile entry ($R3)."
  ${EndIf}
SectionEnd

Function .onInit
  ${If} ${RunningX64}
    StrCpy $Folder64 "$PROGRAMFILES64\${FOLDER}"
  ${EndIf}
  ; A reinstallation starts from what is installed: the simulator stays unless unticked.
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "Simulator"
  ${If} $R0 == 1
    !insertmacro SelectSection ${SecSimulator}
  ${EndIf}
  ; /SIMULATOR (or /SIMULATOR=1) ticks it, /SIMULATOR=0 unticks it.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SIMULATOR" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "=0"
      !insertmacro UnselectSection ${SecSimulator}
    ${Else}
      !insertmacro SelectSection ${SecSimulator}
    ${EndIf}
  ${EndIf}
  ; The server likewise: kept on a reinstallation, /ALPACASERVER ticks, =0 unticks it.
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "AlpacaServer"
  ${If} $R0 == 1
    !insertmacro SelectSection ${SecAlpaca}
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALPACASERVER" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "=0"
      !insertmacro UnselectSection ${SecAlpaca}
    ${Else}
      !insertmacro SelectSection ${SecAlpaca}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function RemoveAlpacaServer
  Delete "$INSTDIR\${ALPACA_SERVER}"
  ${If} ${RunningX64}
    Delete "$Folder64\${ALPACA_SERVER}"
  ${EndIf}
  SetShellVarContext all
  Delete "$SMPROGRAMS\${FOLDER}\${ALPACA_LINK}"
  Delete "$SMPROGRAMS\${FOLDER}\${ALPACA32_LINK}"
FunctionEnd

; A running PEXTOR Focuser Setup holds the driver files: the user closes it first, or stops.
Function CloseLauncher
  check:
  FindWindow $R0 "#32770" "${LAUNCHER_TITLE}"
  StrCmp $R0 0 closed
  MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "${LAUNCHER_TITLE} is running and holds the \
    driver's files.$\r$\n$\r$\nClose ${LAUNCHER_TITLE}, then press Retry." /SD IDCANCEL IDRETRY check
  Abort "${LAUNCHER_TITLE} is running: close it, then run the installer again."
  closed:
FunctionEnd

Function StartLauncher
  ${If} ${RunningX64}
    Exec '"$Folder64\${LAUNCHER}"'
  ${Else}
    Exec '"$INSTDIR\${LAUNCHER}"'
  ${EndIf}
FunctionEnd

Function un.onInit
  ReadRegStr $Folder64 HKLM "${UNINSTALL_KEY}" "InstallLocation64"
  ${If} $Folder64 != ""
    StrCpy $Folders "$INSTDIR$\r$\n$Folder64"
  ${Else}
    StrCpy $Folders "$INSTDIR"
  ${EndIf}
FunctionEnd

; The small description box holds two lines of about 45 characters.
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDriver} "Driver for 32- and 64-bit programs, help \
    page, PEXTOR Focuser Setup."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecSimulator} "For trying without hardware; while \
    installed, used instead of the maker's library."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAlpaca} "PEXTOR Alpaca Server: the focuser for \
    programs on other computers (Alpaca)."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  ReadRegStr $Folder64 HKLM "${UNINSTALL_KEY}" "InstallLocation64"
  ReadRegDWORD $R0 HKLM "${UNINSTALL_KEY}" "Simulator"

  ; 64-bit first: the copy unregistered last removes the keys both bitnesses share.
  ${If} ${RunningX64}
  ${AndIf} $Folder64 != ""
    !insertmacro Unregister 64 "$Folder64\${COMPONENT}"
  ${EndIf}
  !insertmacro Unregister 32 "$INSTDIR\${COMPONENT}"

  ; The driver's profile entry with its settings; the profile's own keys only when no
  ; other driver or value is left in them.
  SetRegView 32
  DeleteRegKey HKLM "${PROFILE_KEY}"
  DeleteRegKey /ifempty /ifnovalues HKLM "SOFTWARE\ASCOM\Focuser Drivers"
  DeleteRegKey /ifempty /ifnovalues HKLM "SOFTWARE\ASCOM"
  SetRegView lastused

  ${If} $Folder64 != ""
    Delete /REBOOTOK "$Folder64\${COMPONENT}"
    Delete "$Folder64\${HELP_PAGE}"
    Delete "$Folder64\${LAUNCHER}"
    Delete "$Folder64\${ALPACA_SERVER}"
    ${If} $R0 == 1
      Delete /REBOOTOK "$Folder64\${CONTROLLER_LIBRARY}"
    ${EndIf}
    RMDir "$Folder64"
  ${EndIf}
  Delete /REBOOTOK "$INSTDIR\${COMPONENT}"
  Delete "$INSTDIR\${HELP_PAGE}"
  Delete "$INSTDIR\${LAUNCHER}"
  Delete "$INSTDIR\${ALPACA_SERVER}"
  ${If} $R0 == 1
    Delete /REBOOTOK "$INSTDIR\${CONTROLLER_LIBRARY}"
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\${FOLDER}\${HELP_LINK}"
  Delete "$SMPROGRAMS\${FOLDER}\${LAUNCHER_LINK}"
  Delete "$SMPROGRAMS\${FOLDER}\${LAUNCHER32_LINK}"
  Delete "$SMPROGRAMS\${FOLDER}\${UNINSTALL_LINK}"
  Delete "$SMPROGRAMS\${FOLDER}\${ALPACA_LINK}"
  Delete "$SMPROGRAMS\${FOLDER}\${ALPACA32_LINK}"
  RMDir "$SMPROGRAMS\${FOLDER}"
  DetailPrint "Kept: the diagnostic logs in Documents\ASCOM\Logs <date>."

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
