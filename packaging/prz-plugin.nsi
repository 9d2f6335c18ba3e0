; Setup program of the PRZ Plugin: installs the four Persian display faces
; and the plug-in, npprz32.dll for 32-bit browsers and, on 64-bit Windows,
; npprz64.dll for 64-bit ones; registers each where Mozilla-family browsers
; of its width look for plug-ins outside their own folder, copies each into
; the plug-ins folder of every Netscape-family browser of its width that the
; registry names, and leaves an uninstaller that takes all of it away again.
; /S runs either without a window.
;
;   makensis -DDLL32_FILE=npprz32.dll -DDLL64_FILE=npprz64.dll -DFONTS_DIR=dir -DTEXTS_DIR=dir
;            -DOUT_FILE=setup.exe prz-plugin.nsi
;
; FONTS_DIR holds <Face>.ttf for each face; TEXTS_DIR the plug-in's
; LICENSE.txt and each face's <Face>-LICENSE.txt, with CR LF line ends
; (windows-texts.sh).
;
; The setup is a 32-bit program: its own registry view is the 32-bit one
; (Wow6432Node on 64-bit Windows), where 32-bit browsers read and write;
; 64-bit browsers use the 64-bit view (SetRegView 64).

!ifndef DLL32_FILE | DLL64_FILE | FONTS_DIR | TEXTS_DIR | OUT_FILE
  !error "define DLL32_FILE, DLL64_FILE, FONTS_DIR, TEXTS_DIR and OUT_FILE"
!endif

Unicode true
!include LogicLib.nsh
!include WinMessages.nsh
!include x64.nsh

; What browsers show of the plug-in: the product's identity, as the version
; resource has it (engine/identity.h).
!define IDENTITY "../engine/identity.h"  ; makensis reads from the script's folder
!macro identity NAME SYMBOL
  !searchparse /file "${IDENTITY}" `#define ${NAME} "` ${SYMBOL} `"`
!macroend
!insertmacro identity PRZ_PRODUCT_NAME PRODUCT
!insertmacro identity PRZ_DESCRIPTION DESCRIPTION
!insertmacro identity PRZ_VERSION_STRING VERSION
!insertmacro identity PRZ_VENDOR VENDOR
!insertmacro identity PRZ_COPYRIGHT COPYRIGHT
!insertmacro identity PRZ_MIME_TYPE MIME_TYPE
!insertmacro identity PRZ_EXTENSION SUFFIXES
!insertmacro identity PRZ_OPEN_DIALOG_LINE MIME_DESCRIPTION
!insertmacro identity PRZ_FACE_1 FACE_1
!insertmacro identity PRZ_FACE_2 FACE_2
!insertmacro identity PRZ_FACE_3 FACE_3
!insertmacro identity PRZ_FACE_4 FACE_4
!searchparse /file "${IDENTITY}" `#define PRZ_VERSION_FIXED ` FIXED_1 `, ` FIXED_2 `, ` FIXED_3 `, ` FIXED_4

; One plug-in key for every version, so that an update replaces it.
!define PLUGIN_KEY  "Software\MozillaPlugins\@prz-plugin/${PRODUCT}"
!define FONTS_KEY   "Software\Microsoft\Windows NT\CurrentVersion\Fonts"
!define UNINST_KEY  "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The copies of the DLLs in browsers' plug-ins folders: value name and data
; the copy, in the setup's own view (HKLM32) whichever view named the folder.
!define COPIES_KEY  "${UNINST_KEY}\BrowserCopies"

!macro forEachFace MACRO
  !insertmacro ${MACRO} "${FACE_1}"
  !insertmacro ${MACRO} "${FACE_2}"
  !insertmacro ${MACRO} "${FACE_3}"
  !insertmacro ${MACRO} "${FACE_4}"
!macroend

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
; The Program Files of the system's own width; both DLLs go there.
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

VIProductVersion "${FIXED_1}.${FIXED_2}.${FIXED_3}.${FIXED_4}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${VENDOR}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey LegalCopyright "${COPYRIGHT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A font in use by this session is let go before its file is replaced.
!macro installFace FACE
  System::Call 'gdi32::RemoveFontResource(t "$FONTS\${FACE}.ttf")'
  SetOutPath "$FONTS"
  File "${FONTS_DIR}\${FACE}.ttf"
  WriteRegStr HKLM "${FONTS_KEY}" "${FACE} (TrueType)" "${FACE}.ttf"
  System::Call 'gdi32::AddFontResource(t "$FONTS\${FACE}.ttf")'
  SetOutPath "$INSTDIR"
  File "${TEXTS_DIR}\${FACE}-LICENSE.txt"
!macroend

!macro uninstallFace FACE
  System::Call 'gdi32::RemoveFontResource(t "$FONTS\${FACE}.ttf")'
  DeleteRegValue HKLM "${FONTS_KEY}" "${FACE} (TrueType)"
  Delete /REBOOTOK "$FONTS\${FACE}.ttf"
  Delete "$INSTDIR\${FACE}-LICENSE.txt"
!macroend

; pluginForBrowsers DLL: in the registry view in use, the plug-in key names
; $INSTDIR\DLL, and DLL goes into the plug-ins folders of the browsers there.
!macro pluginForBrowsers DLL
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

!macro unregisterPlugin
  DeleteRegKey HKLM "${PLUGIN_KEY}"
  DeleteRegKey /ifempty HKLM "Software\MozillaPlugins"
!macroend

Section
  SetOutPath "$INSTDIR"
  File /oname=npprz32.dll "${DLL32_FILE}"
  ${If} ${RunningX64}
    File /oname=npprz64.dll "${DLL64_FILE}"
  ${EndIf}
  File "${TEXTS_DIR}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  DeleteRegKey HKLM32 "${COPIES_KEY}"
  !insertmacro pluginForBrowsers npprz32.dll
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro pluginForBrowsers npprz64.dll
  ${EndIf}
  ; Windows keeps one fonts key for both views and reads it in its own.
  !insertmacro forEachFace installFace
  SetRegView default
  SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=5000

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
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
    CopyFiles /SILENT "$INSTDIR\$6" "$5"
    WriteRegStr HKLM32 "${COPIES_KEY}" "$5\$6" "$5\$6"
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

Section "Uninstall"
  StrCpy $0 0
  copies:
    EnumRegValue $1 HKLM32 "${COPIES_KEY}" $0
    StrCmp $1 "" copiesDone
    IntOp $0 $0 + 1
    ReadRegStr $2 HKLM32 "${COPIES_KEY}" "$1"
    Delete /REBOOTOK "$2"
    Goto copies
  copiesDone:

  !insertmacro unregisterPlugin
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro unregisterPlugin
  ${EndIf}
  !insertmacro forEachFace uninstallFace
  SetRegView default
  SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=5000

  Delete /REBOOTOK "$INSTDIR\npprz32.dll"
  Delete /REBOOTOK "$INSTDIR\npprz64.dll"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
