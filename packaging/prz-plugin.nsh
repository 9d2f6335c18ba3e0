; What the setup program (prz-plugin.nsi) and the uninstaller
; (prz-uninstall.nsi) share: the product's identity, the registry keys, and
; the record of what an install wrote.
;
; The record lists everything an install wrote, in the order it wrote it, so
; that the uninstaller, or a later install that replaces this one, removes
; exactly that, from where it was written, last written first. It lives in
; the setup's own (32-bit) registry view under RECORD_KEY, one value per
; entry ("1", "2", ...; the DWORD "Entries" counts them), each KIND|FIELDS:
;
;   file|PATH              a file written or copied there
;   font|PATH              a font file, let go by this session before it goes
;   folder|PATH            a folder the install made; removed once empty
;   value|VIEW|KEY|NAME    a value under HKLM of registry view VIEW (32 or 64)
;   key|VIEW|KEY           a key under HKLM that is ours whole, deleted with all below it
;   emptykey|VIEW|KEY      a key under HKLM deleted once nothing is left in it
;
; The setup writes through one macro each, which records as it writes
; (prz-plugin.nsi); removeRecorded here removes.

Unicode true
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include WinMessages.nsh

; What browsers and Add/Remove Programs show of the plug-in: the product's
; identity, as the version resource has it (engine/identity.h).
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
!define PLUGINS_KEY "Software\MozillaPlugins"
!define PLUGIN_KEY  "${PLUGINS_KEY}\@prz-plugin/${PRODUCT}"
!define FONTS_KEY   "Software\Microsoft\Windows NT\CurrentVersion\Fonts"
!define UNINST_KEY  "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RECORD_KEY  "${UNINST_KEY}\Record"
!define UNINSTALLER "uninstall.exe"

Name "${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${FIXED_1}.${FIXED_2}.${FIXED_3}.${FIXED_4}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${VENDOR}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey LegalCopyright "${COPYRIGHT}"

Var RebootOk       ; removeRecorded: 1 lets a file in use go at the next reboot
Var OwnExe         ; removeRecorded leaves this file and this folder for
Var OwnFolder      ; later (their short forms; empty: nothing to leave)
Var LeftFile       ; what removeRecorded left of OwnExe and OwnFolder
Var LeftFolder

; The short form of a path that exists, to compare with another; empty if
; it does not.
!macro shortPath OUT PATH
  GetFullPathName /SHORT ${OUT} "${PATH}"
!macroend

; removeFile(in: a path, on the stack): deleted, unless it is $OwnExe,
; which is left in $LeftFile.
Function removeFile
  Exch $0
  Push $1
  !insertmacro shortPath $1 "$0"
  ${If} $1 != ""
  ${AndIf} $1 == $OwnExe
    StrCpy $LeftFile "$0"
  ${ElseIf} $RebootOk == 1
    Delete /REBOOTOK "$0"
  ${Else}
    Delete "$0"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; removeRecorded: removes what the record lists, last written first, then
; the record and the product's uninstall key; nothing when there is no
; record. See $RebootOk, $OwnExe and $OwnFolder.
Function removeRecorded
  Push $0  ; entry number
  Push $1  ; entry
  Push $2  ; kind
  Push $3  ; first field
  Push $4  ; second field
  Push $5  ; third field
  StrCpy $LeftFile ""
  StrCpy $LeftFolder ""
  ClearErrors
  ReadRegDWORD $0 HKLM32 "${RECORD_KEY}" "Entries"
  ${IfThen} ${Errors} ${|} StrCpy $0 0 ${|}
  ${DoWhile} $0 > 0
    ReadRegStr $1 HKLM32 "${RECORD_KEY}" "$0"
    IntOp $0 $0 - 1
    ${WordFind} "$1" "|" "+1" $2
    ${WordFind} "$1" "|" "+2" $3
    ${WordFind} "$1" "|" "+3" $4
    ${WordFind} "$1" "|" "+4" $5
    ${Select} $2
    ${Case} "file"
      Push "$3"
      Call removeFile
    ${Case} "font"
      System::Call 'gdi32::RemoveFontResource(t "$3")'
      Push "$3"
      Call removeFile
    ${Case} "folder"
      !insertmacro shortPath $2 "$3"
      ${If} $2 != ""
      ${AndIf} $2 == $OwnFolder
        StrCpy $LeftFolder "$3"
      ${Else}
        RMDir "$3"
      ${EndIf}
    ${Case3} "value" "key" "emptykey"
      ${If} $3 == 64
        SetRegView 64
      ${Else}
        SetRegView 32
      ${EndIf}
      ${If} $2 == "value"
        DeleteRegValue HKLM "$4" "$5"
      ${ElseIf} $2 == "key"
        DeleteRegKey HKLM "$4"
      ${Else}
        DeleteRegKey /ifempty HKLM "$4"
      ${EndIf}
    ${EndSelect}
  ${Loop}
  SetRegView 32
  DeleteRegKey HKLM32 "${UNINST_KEY}"
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
