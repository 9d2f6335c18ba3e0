; PRZ Reader's part of the setup program (prz-plugin.nsi, whose recording
; macros it writes through): the reader of the system's width beside the
; plug-in; a copy of it where the plug-in's first button starts the
; standalone viewer; the .prz file association (Open with PRZ Reader, the
; icon, the MIME type); a Start-menu entry. What another product has in any
; of these places already is left as it is, and the setup says so.

; Where the plug-in's first button writes the document and starts the
; viewer on it, as the plug-in names them (view/commands.cpp): the short
; (8.3) names C:\PROGRA~1\VORAND~1\VORANDEL.EXE and its temp.prz.
!define COMMANDS "../view/commands.cpp"
!searchparse /file "${COMMANDS}" `ViewerCommand[] = "C:\\` VIEWER_PROGRAMS `\\` VIEWER_FOLDER `\\` VIEWER_PROGRAM ` "`
!searchparse /file "${COMMANDS}" `TempFile[] = "c:\\` VIEWER_TEMP_PROGRAMS `\\` VIEWER_TEMP_FOLDER `\\` VIEWER_TEMP `"`
!define VIEWER_DIR "C:\${VIEWER_PROGRAMS}\${VIEWER_FOLDER}"
; The viewer's folder under a name of its own in the 64-bit Program Files,
; which the system shortens to its first six letters and ~1, VIEWER_FOLDER,
; where it makes short names; elsewhere (Wine makes none of that form) the
; folders of those very names.
!define VIEWER_LONG_DIR "$PROGRAMFILES64\${VIEWER_NAME} (${READER_NAME})"

; The document type the association names (a ProgID has no blanks).
!searchreplace PROGID_NAME "${PRODUCT}" " " ""
!define PROGID "${PROGID_NAME}.Document"
!define CLASSES "Software\Classes"
!define EXTENSION_KEY "${CLASSES}\.${SUFFIXES}"
!define MIME_KEY "${CLASSES}\MIME\Database\Content Type\${MIME_TYPE}"

Var LeftAlone  ; what of another product the setup found and left, a line each

!macro leftAlone WHAT
  DetailPrint "Left as it is: ${WHAT}"
  StrCpy $LeftAlone "$LeftAlone$\r$\n${WHAT}"
!macroend

; placeViewer SOURCE: the reader where the plug-in's first button starts the
; viewer, and the file the button writes the document to, which whoever
; runs the browser may write (the folder and the program stay the
; administrators').
!macro placeViewer SOURCE
  ${If} ${FileExists} "${VIEWER_DIR}\${VIEWER_PROGRAM}"
    !insertmacro leftAlone "${VIEWER_DIR}\${VIEWER_PROGRAM}, which the plug-in's first button starts"
  ${Else}
    ${IfNot} ${FileExists} "${VIEWER_DIR}\*.*"
    ${AndIfNot} ${FileExists} "${VIEWER_LONG_DIR}\*.*"
      CreateDirectory "${VIEWER_LONG_DIR}"
      ${If} ${FileExists} "${VIEWER_DIR}\*.*"
        !insertmacro record "folder|${VIEWER_LONG_DIR}"
      ${Else}
        RMDir "${VIEWER_LONG_DIR}"
      ${EndIf}
    ${EndIf}
    !insertmacro installFile "${VIEWER_DIR}" "${SOURCE}" "${VIEWER_PROGRAM}"
    !insertmacro record "file|${VIEWER_DIR}\${VIEWER_TEMP}"
    FileOpen $0 "${VIEWER_DIR}\${VIEWER_TEMP}" w
    FileClose $0
    nsExec::Exec '"$SYSDIR\icacls.exe" "${VIEWER_DIR}\${VIEWER_TEMP}" /grant *S-1-5-32-545:M'
    Pop $0
  ${EndIf}
!macroend

; associate: .prz files open with the reader (unless another program opens
; them already: then it is offered under Open with), with its icon; the
; MIME type names the extension.
Function associate
  Push $0
  Push $1
  Push $2
  ${If} ${RunningX64}
    !insertmacro useRegView 64
  ${EndIf}
  ; A key without values (the default one among them, which enumerates
  ; without a name) or keys of its own is no other product's.
  ReadRegStr $0 HKLM "${EXTENSION_KEY}" ""
  EnumRegValue $1 HKLM "${EXTENSION_KEY}" 0
  EnumRegKey $2 HKLM "${EXTENSION_KEY}" 0
  ${If} "$0$1$2" == ""
    !insertmacro ownRegKey "${EXTENSION_KEY}"
    WriteRegStr HKLM "${EXTENSION_KEY}" "" "${PROGID}"
    WriteRegStr HKLM "${EXTENSION_KEY}" "Content Type" "${MIME_TYPE}"
  ${Else}
    ReadRegStr $0 HKLM "${EXTENSION_KEY}" ""
    ${If} $0 != "${PROGID}"
      !insertmacro leftAlone ".${SUFFIXES} files opening with $0 (${READER_NAME} is offered under Open with)"
    ${EndIf}
    ReadRegStr $0 HKLM "${EXTENSION_KEY}" "Content Type"
    ${If} $0 == ""
      !insertmacro writeRegStr "${EXTENSION_KEY}" "Content Type" "${MIME_TYPE}"
    ${ElseIf} $0 != "${MIME_TYPE}"
      !insertmacro leftAlone "the content type $0 of .${SUFFIXES} files"
    ${EndIf}
  ${EndIf}
  !insertmacro sharedRegKey "${EXTENSION_KEY}\OpenWithProgids"
  !insertmacro writeRegStr "${EXTENSION_KEY}\OpenWithProgids" "${PROGID}" ""

  !insertmacro ownRegKey "${CLASSES}\${PROGID}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "PRZ document"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\${READER_PROGRAM},0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell" "" "open"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open" "" "Open with ${READER_NAME}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\${READER_PROGRAM}" "%1"'

  ReadRegStr $0 HKLM "${MIME_KEY}" "Extension"
  ${If} $0 == ""
    !insertmacro sharedRegKey "${MIME_KEY}"
    !insertmacro writeRegStr "${MIME_KEY}" "Extension" ".${SUFFIXES}"
  ${ElseIf} $0 != ".${SUFFIXES}"
    !insertmacro leftAlone "the extension $0 of the type ${MIME_TYPE}"
  ${EndIf}
  !insertmacro useRegView 32
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; addStartMenuEntry: the reader in every user's Start menu.
Function addStartMenuEntry
  SetShellVarContext all
  ${If} ${FileExists} "$SMPROGRAMS\${READER_NAME}.lnk"
    !insertmacro leftAlone "$SMPROGRAMS\${READER_NAME}.lnk"
  ${Else}
    !insertmacro installShortcut "$SMPROGRAMS\${READER_NAME}.lnk" "$INSTDIR\${READER_PROGRAM}"
  ${EndIf}
  SetShellVarContext current
FunctionEnd

; installReader SOURCE: all of the reader, from the program SOURCE (of the
; system's width), and a word on what was left as it was.
!macro installReader SOURCE
  StrCpy $LeftAlone ""
  !insertmacro installFile "$INSTDIR" "${SOURCE}" "${READER_PROGRAM}"
  !insertmacro placeViewer "${SOURCE}"
  Call associate
  Call addStartMenuEntry
  ${If} $LeftAlone != ""
    MessageBox MB_OK|MB_ICONINFORMATION "${READER_NAME} is installed. Another product's, left as they are:$LeftAlone" /SD IDOK
  ${EndIf}
!macroend
