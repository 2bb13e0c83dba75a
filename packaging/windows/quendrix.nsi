; Quendrix installer for Windows x86-64, per user: no administrator rights, the program under
; the user's local programs folder, every registry key under HKCU. The till's data folder
; (%LOCALAPPDATA%\com.quendrix.pos.desktop) is never touched, so the shop's records survive an
; uninstall and a reinstall.
;
; Compiled by make_installer.cmake, which defines:
;   VERSION       release version as published, e.g. 1.3.2
;   VERSION_QUAD  the same as four numbers for the version resource, e.g. 1.3.2.0
;   OUTFILE       the installer to write
;   FILES         generated include with the macros QuendrixInstallFiles and QuendrixRemoveFiles
;
; Command line, as the till's updater passes it (besides NSIS's own /S and /D=):
;   /P            passive: progress only, no questions, closes by itself
;   /S            quiet: nothing shown
;   /UPDATE       installing over a till that has just ended; wait for it to let go of its files
;   /R            start the installed till once installation ends
;   /ARGS a b ... the arguments for that start, each already quoted for Windows; they run up to
;                 the first unquoted argument that begins with "/"

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!ifndef VERSION | VERSION_QUAD | OUTFILE | FILES
  !error "compile with make_installer.cmake: VERSION, VERSION_QUAD, OUTFILE and FILES are needed"
!endif

!define PRODUCT "Quendrix"
!define COMPANY "quendrix"
!define DESCRIPTION "Velmora: offline till that syncs with the website"
!define EXE "Quendrix.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quendrix-pos"
!define SCHEME_KEY "Software\Classes\quendrix"

!include "${FILES}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COMPANY}"

Var Passive
Var Update
Var Restart
Var RestartArgs
Var Malformed

!define MUI_ABORTWARNING
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenUnattended
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Reads /P, /UPDATE, /R and /ARGS from the command line. Arguments are split at blanks outside
; double quotes, with the backslash rules Windows programs use, and the restart arguments are
; kept exactly as written so the till reads them back unchanged.
Function ReadOptions
  StrCpy $Passive 0
  StrCpy $Update 0
  StrCpy $Restart 0
  StrCpy $RestartArgs ""
  StrCpy $Malformed 0
  ${GetParameters} $0
  StrLen $2 $0
  StrCpy $1 0  ; position
  StrCpy $5 0  ; 1 while reading the restart arguments
  ${Do}
    ${Do}
      StrCpy $3 $0 1 $1
      ${If} $3 != " "
      ${AndIf} $3 != "$\t"
        ${Break}
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
    ${If} $1 >= $2
      ${Break}
    ${EndIf}
    StrCpy $4 $1  ; start of the argument
    StrCpy $6 0   ; inside double quotes
    StrCpy $7 0   ; backslashes just before
    ${Do}
      StrCpy $3 $0 1 $1
      ${If} $3 == ""
        ${Break}
      ${ElseIf} $3 == "\"
        IntOp $7 $7 + 1
      ${Else}
        ${If} $3 == '"'
          IntOp $8 $7 % 2
          ${If} $8 == 0
            IntOp $6 1 - $6
          ${EndIf}
        ${ElseIf} $6 == 0
          ${If} $3 == " "
          ${OrIf} $3 == "$\t"
            ${Break}
          ${EndIf}
        ${EndIf}
        StrCpy $7 0
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
    ; A quote still open at the end: NSIS cut the line at a "/D=" that sat inside a quoted
    ; argument (its own scan knows no backslash escapes), so the folder it took is not one the
    ; caller asked for.
    ${If} $6 == 1
      StrCpy $Malformed 1
    ${EndIf}
    IntOp $8 $1 - $4
    StrCpy $3 $0 $8 $4
    StrCpy $8 $3 1
    ${If} $5 == 1
    ${AndIf} $8 != "/"
      ${If} $RestartArgs == ""
        StrCpy $RestartArgs $3
      ${Else}
        StrCpy $RestartArgs "$RestartArgs $3"
      ${EndIf}
      ${Continue}
    ${EndIf}
    StrCpy $5 0
    ${If} $3 == "/P"
      StrCpy $Passive 1
    ${ElseIf} $3 == "/UPDATE"
      StrCpy $Update 1
    ${ElseIf} $3 == "/R"
      StrCpy $Restart 1
    ${ElseIf} $3 == "/ARGS"
      StrCpy $5 1
    ${EndIf}
  ${Loop}
FunctionEnd

Function .onInit
  SetShellVarContext current
  Call ReadOptions
  ${If} $Malformed == 1
    ${IfNot} ${Silent}
    ${AndIf} $Passive != 1
      MessageBox MB_OK|MB_ICONSTOP "The command line has an unclosed quote; nothing was installed."
    ${EndIf}
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; An update goes where the till already is.
Function SkipFolderPage
  ${If} $Update == 1
    Abort
  ${EndIf}
  Call SkipWhenUnattended
FunctionEnd

Function SkipWhenUnattended
  ${If} $Passive == 1
  ${OrIf} $Restart == 1
  ${OrIf} ${Silent}
    Abort
  ${EndIf}
FunctionEnd

; A running till holds its program file. After /UPDATE it ends within moments, so wait for it
; (up to 15 s); otherwise ask the user to close it. Unattended installs ask nobody and give up.
Function WaitForProgramFile
  ${IfNot} ${FileExists} "$INSTDIR\${EXE}"
    Return
  ${EndIf}
  StrCpy $1 0
  ${Do}
    ClearErrors
    FileOpen $0 "$INSTDIR\${EXE}" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $Update == 1
    ${AndIf} $1 <= 60
      Sleep 250
      ${Continue}
    ${EndIf}
    ${If} ${Silent}
    ${OrIf} $Passive == 1
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} is still running. Close it, then press Retry." IDRETRY retry
    ${Break}
    retry:
  ${Loop}
  SetErrorLevel 2
  Abort "${PRODUCT} is still running."
FunctionEnd

; The version already there removes its own files first (its uninstaller knows them), so no
; file of it lingers beside the new ones: a stale Qt plugin could break the new version. The
; keys and the shortcut it takes away are written again below; the data folder stays.
Function RemovePreviousVersion
  ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    Return
  ${EndIf}
  InitPluginsDir
  CopyFiles /SILENT "$INSTDIR\${UNINSTALLER}" "$PLUGINSDIR\previous-uninstall.exe"
  ExecWait '"$PLUGINSDIR\previous-uninstall.exe" /S _?=$INSTDIR'
  Delete "$PLUGINSDIR\previous-uninstall.exe"
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  Call WaitForProgramFile
  Call RemovePreviousVersion
  SetOutPath "$INSTDIR"
  !insertmacro QuendrixInstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 \
    SW_SHOWNORMAL "" "${DESCRIPTION}"

  ; quendrix:// pairing links open the till; the same keys the till writes when it starts.
  WriteRegStr HKCU "${SCHEME_KEY}" "" "URL:${PRODUCT}"
  WriteRegStr HKCU "${SCHEME_KEY}" "URL Protocol" ""
  WriteRegStr HKCU "${SCHEME_KEY}\DefaultIcon" "" '"$INSTDIR\${EXE}",0'
  WriteRegStr HKCU "${SCHEME_KEY}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} $Passive == 1
    SetAutoClose true
  ${EndIf}
SectionEnd

Function .onInstSuccess
  ${If} $Restart == 1
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\${EXE}" $RestartArgs'
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Removes exactly the files this version installed, then the folder if nothing else is left.
; The data folder is elsewhere and stays.
Section "Uninstall"
  !insertmacro QuendrixRemoveFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; Only when the scheme still opens this installation (another one may have taken it over).
  ReadRegStr $0 HKCU "${SCHEME_KEY}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\${EXE}" "%1"'
    DeleteRegKey HKCU "${SCHEME_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
