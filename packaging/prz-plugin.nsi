; Setup program of the PRZ Plugin: installs the four Persian display faces
; and the plug-in, npprz32.dll for 32-bit browsers and, on 64-bit Windows,
; npprz64.dll for 64-bit ones; registers each where Mozilla-family browsers
; of its width look for plug-ins outside their own folder, copies each into
; the plug-ins folder of every Netscape-family browser of its width that the
; registry names, and leaves an uninstaller (prz-uninstall.nsi) that takes
; all of it away again. It records everything it writes, where it writes it
; (prz-plugin.nsh); an earlier install, in this folder or another, is
; removed first by its record, so that there is one product, where this one
; goes. /S runs it without a window, /D=FOLDER names the folder.
;
;   makensis -DDLL32_FILE=npprz32.dll -DDLL64_FILE=npprz64.dll -DFONTS_DIR=dir -DTEXTS_DIR=dir
;            -DUNINSTALLER_FILE=uninstall.exe -DOUT_FILE=setup.exe prz-plugin.nsi
;
; FONTS_DIR holds <Face>.ttf for each face; TEXTS_DIR the plug-in's
; LICENSE.txt and each face's <Face>-LICENSE.txt, with CR LF line ends
; (windows-texts.sh); UNINSTALLER_FILE is prz-uninstall.nsi made.
;
; The setup is a 32-bit program: its own registry view is the 32-bit one
; (Wow6432Node on 64-bit Windows), where 32-bit browsers read and write;
; 64-bit browsers use the 64-bit view (SetRegView 64).

!ifndef DLL32_FILE | DLL64_FILE | FONTS_DIR | TEXTS_DIR | UNINSTALLER_FILE | OUT_FILE
  !error "define DLL32_FILE, DLL64_FILE, FONTS_DIR, TEXTS_DIR, UNINSTALLER_FILE and OUT_FILE"
!endif

!include prz-plugin.nsh
!include x64.nsh

OutFile "${OUT_FILE}"
; The Program Files of the system's own width; both DLLs go there. A
; reinstall goes where the earlier install went, unless told otherwise.
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
VIAddVersionKey FileDescription "${PRODUCT} Setup"

Page directory
Page instfiles

Var RecordEntries  ; entries recorded by this install so far
Var RegView        ; the registry view in use, 32 or 64 (useRegView)

; Everything the setup writes goes through one of these, which record it
; (prz-plugin.nsh): installFile, installShortcut (a Start-menu entry, say),
; writeRegStr (a value in a key that others share), ownRegKey and
; sharedRegKey (keys under HKLM; a file association is one under
; Software\Classes), recordCopy (a file CopyFiles wrote), installFace.
!macro record ENTRY
  IntOp $RecordEntries $RecordEntries + 1
  WriteRegStr HKLM32 "${RECORD_KEY}" "$RecordEntries" "${ENTRY}"
  WriteRegDWORD HKLM32 "${RECORD_KEY}" "Entries" $RecordEntries
!macroend

!macro useRegView VIEW
  SetRegView ${VIEW}
  StrCpy $RegView ${VIEW}
!macroend

; recordNewFolders(in: a folder, on the stack): the folder and those above it
; that do not exist yet are made and recorded, outermost first.
Function recordNewFolders
  Exch $0
  Push $1
  Push $2
  StrCpy $2 0  ; folders to make, pushed innermost first
  ${Do}
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
    Push $0
    IntOp $2 $2 + 1
    ${GetParent} "$0" $1
    ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
    StrCpy $0 $1
  ${Loop}
  ${DoWhile} $2 > 0
    Pop $1
    CreateDirectory "$1"
    !insertmacro record "folder|$1"
    IntOp $2 $2 - 1
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; installFile FOLDER SOURCE NAME: SOURCE (on this machine) as FOLDER\NAME.
!macro installFile FOLDER SOURCE NAME
  Push "${FOLDER}"
  Call recordNewFolders
  !insertmacro record "file|${FOLDER}\${NAME}"
  SetOutPath "${FOLDER}"
  File "/oname=${NAME}" "${SOURCE}"
!macroend

; installShortcut LINK TARGET: a shortcut LINK (a .lnk path) to TARGET.
!macro installShortcut LINK TARGET
  Push $0
  ${GetParent} "${LINK}" $0
  Push $0
  Call recordNewFolders
  Pop $0
  !insertmacro record "file|${LINK}"
  CreateShortcut "${LINK}" "${TARGET}"
!macroend

; recordCopy PATH: a file CopyFiles wrote there.
!macro recordCopy PATH
  !insertmacro record "file|${PATH}"
!macroend

; writeRegStr KEY NAME VALUE: a value of ours in a key that may hold others'.
!macro writeRegStr KEY NAME VALUE
  !insertmacro record "value|$RegView|${KEY}|${NAME}"
  WriteRegStr HKLM "${KEY}" "${NAME}" "${VALUE}"
!macroend

; ownRegKey KEY: everything under KEY is ours (written after this with
; plain WriteRegStr): it goes whole.
!macro ownRegKey KEY
  !insertmacro record "key|$RegView|${KEY}"
!macroend

; sharedRegKey KEY: a key that may be ours alone or hold others' keys: it
; goes once empty. Record it before the keys of ours inside it.
!macro sharedRegKey KEY
  !insertmacro record "emptykey|$RegView|${KEY}"
!macroend

; installFace FACE: the font, registered for Windows and this session, and
; its license beside the plug-in. A font in use by this session is let go
; before its file is replaced.
!macro installFace FACE
  System::Call 'gdi32::RemoveFontResource(t "$FONTS\${FACE}.ttf")'
  !insertmacro record "font|$FONTS\${FACE}.ttf"
  SetOutPath "$FONTS"
  File "${FONTS_DIR}\${FACE}.ttf"
  !insertmacro writeRegStr "${FONTS_KEY}" "${FACE} (TrueType)" "${FACE}.ttf"
  System::Call 'gdi32::AddFontResource(t "$FONTS\${FACE}.ttf")'
  !insertmacro installFile "$INSTDIR" "${TEXTS_DIR}\${FACE}-LICENSE.txt" "${FACE}-LICENSE.txt"
!macroend

!macro forEachFace MACRO
  !insertmacro ${MACRO} "${FACE_1}"
  !insertmacro ${MACRO} "${FACE_2}"
  !insertmacro ${MACRO} "${FACE_3}"
  !insertmacro ${MACRO} "${FACE_4}"
!macroend

; pluginForBrowsers DLL: in the registry view in use, the plug-in key names
; $INSTDIR\DLL, and DLL goes into the plug-ins folders of the browsers there.
!macro pluginForBrowsers DLL
  !insertmacro sharedRegKey "${PLUGINS_KEY}"
  !insertmacro ownRegKey "${PLUGIN_KEY}"
  WriteRegStr HKLM "${PLUGIN_KEY}" "Path" "$INSTDIR\${DLL}"
  WriteRegStr HKLM "${PLUGIN_KEY}" "Description" "${DESCRIPTION}"
  WriteRegStr HKLM "${PLUGIN_KEY}" "ProductName" "${PRODUCT}"
  WriteRegStr HKLM "${PLUGIN_KEY}" "Vendor" "${VENDOR}"
  WriteRegStr HKLM "${PLUGIN_KEY}" "Version" "${VERSION}"
  WriteRegStr HKLM "${PLUGIN_KEY}\MimeTypes\${MIME_TYPE}" "Description" "${MIME_DESCRIPTION}"
  WriteRegStr HKLM "${PLUGIN_KEY}\MimeTypes\${MIME_TYPE}" "Suffixes" "${SUFFIXES}"
  Push "Software\Netscape"
  Push "${DLL}"
  Call copyIntoBrowsers
  Push "Software\Mozilla"
  Push "${DLL}"
  Call copyIntoBrowsers
!macroend

Section
  StrCpy $RebootOk 0  ; a file of the earlier install in use stays where it is
  StrCpy $OwnExe ""   ; nothing of the earlier install is left for later
  StrCpy $OwnFolder ""
  Call removeRecorded
  StrCpy $RecordEntries 0
  !insertmacro useRegView 32

  !insertmacro installFile "$INSTDIR" "${DLL32_FILE}" npprz32.dll
  ${If} ${RunningX64}
    !insertmacro installFile "$INSTDIR" "${DLL64_FILE}" npprz64.dll
  ${EndIf}
  !insertmacro installFile "$INSTDIR" "${TEXTS_DIR}\LICENSE.txt" LICENSE.txt
  !insertmacro installFile "$INSTDIR" "${UNINSTALLER_FILE}" "${UNINSTALLER}"

  !insertmacro pluginForBrowsers npprz32.dll
  ${If} ${RunningX64}
    !insertmacro useRegView 64
    !insertmacro pluginForBrowsers npprz64.dll
  ${EndIf}
  ; Windows keeps one fonts key for both views and reads it in its own.
  !insertmacro forEachFace installFace
  !insertmacro useRegView 32
  SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=5000

  ; The record lives in this key, which removeRecorded deletes last.
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

; copyIntoBrowsers(in: registry path under HKLM, then the DLL's name in
; $INSTDIR, on the stack): for every HKLM\<path>\<product>\<version> of the
; registry view in use the browser's plug-ins folder is Extensions "Plugins",
; else Main "Plugins Directory", else Main "Install Directory" followed by
; \Plugins. The DLL goes into the folders that exist; nothing is created
; where a browser is gone.
Function copyIntoBrowsers
  Exch $6  ; the DLL's name
  Exch
  Exch $0  ; the vendor's key
  Push $1  ; product index
  Push $2  ; product
  Push $3  ; version index
  Push $4  ; version key
  Push $5  ; plug-ins folder
  StrCpy $1 0
  products:
    EnumRegKey $2 HKLM "$0" $1
    StrCmp $2 "" done
    IntOp $1 $1 + 1
    StrCpy $3 0
  versions:
    EnumRegKey $4 HKLM "$0\$2" $3
    StrCmp $4 "" products
    IntOp $3 $3 + 1
    StrCpy $4 "$0\$2\$4"
    ReadRegStr $5 HKLM "$4\Extensions" "Plugins"
    StrCmp $5 "" 0 found
    ReadRegStr $5 HKLM "$4\Main" "Plugins Directory"
    StrCmp $5 "" 0 found
    ReadRegStr $5 HKLM "$4\Main" "Install Directory"
    StrCmp $5 "" versions
    StrCpy $5 "$5\Plugins"
  found:
    IfFileExists "$5\*.*" 0 versions
    GetFullPathName $5 "$5\."  ; one spelling per folder: "C:\x\" and "C:\x" as "C:\x"
    !insertmacro recordCopy "$5\$6"
    CopyFiles /SILENT "$INSTDIR\$6" "$5"
    Goto versions
  done:
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
  Pop $6
FunctionEnd
