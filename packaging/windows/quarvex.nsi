; The NSIS setup program, built by makensis in the folder that build_installers.py fills and with
; the symbols it defines. Installs for the current user, without elevation, under the user's local
; programs folder; a newer version installs over an older one in the same place.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
; The web engine's user-data folder of the program.
!define USER_DATA "$LOCALAPPDATA\${IDENTIFIER}"
; The setup program has no log of its own in this build of NSIS; this file is its log.
!define LOG "$INSTDIR\install.log"

Name "${PRODUCT_NAME}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "icon.ico"
!define MUI_UNICON "icon.ico"
!define MUI_UNCOMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_LICENSE "licence.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!ifdef SIGN_UNINSTALLER
  ; The uninstaller is signed before it is packed into the setup program.
  !uninstfinalize '${SIGN_UNINSTALLER} "%1"' = 0
!endif
!ifdef SIGNED_PLUGINS
  ; Found before NSIS's own unsigned plug-ins.
  !addplugindir /amd64-unicode "${SIGNED_PLUGINS}"
!endif

Var log

Function WriteLog
  Exch $0
  DetailPrint "$0"
  FileWrite $log "$0$\r$\n"
  Pop $0
FunctionEnd

; Runs the runtime step and copies what it printed into the log.
Function InstallWebView2Runtime
  File "/oname=$PLUGINSDIR\webview2-setup.exe" "webview2-setup.exe"
  nsExec::ExecToStack '"$PLUGINSDIR\webview2-setup.exe" "${BOOTSTRAPPER_ADDRESS}"'
  Pop $0
  Pop $1
  FileWrite $log "$1"
  DetailPrint "$1"
  ${If} $0 != 0
    Push "The WebView2 Runtime step could not run ($0)"
    Call WriteLog
  ${EndIf}
FunctionEnd

Section "${PRODUCT_NAME}" Program
  SectionIn RO
  InitPluginsDir
  SetOutPath "$INSTDIR"
  FileOpen $log "${LOG}" w
  Push "Installing ${PRODUCT_NAME} ${VERSION} into $INSTDIR"
  Call WriteLog
  File "quarvex.exe"
  File "WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\quarvex.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quarvex.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call InstallWebView2Runtime
  Push "Installed ${PRODUCT_NAME} ${VERSION}"
  Call WriteLog
  FileClose $log
SectionEnd

Section "un.${PRODUCT_NAME}" UninstallProgram
  SectionIn RO
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\quarvex.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "${LOG}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Not ticked unless the user asks: the folder holds what the hosted editor stored.
Section /o "un.Remove my data (${USER_DATA})" UninstallUserData
  RMDir /r "${USER_DATA}"
SectionEnd
