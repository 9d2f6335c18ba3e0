; The uninstaller the setup program puts beside the plug-in: removes what the
; install recorded (prz-plugin.nsh), from where it was written, and then
; itself and the folder, leaving nothing behind: no copy of itself, no file
; to delete at the next reboot. Only the uninstaller in the folder the
; install recorded removes anything; a copy elsewhere says where that one is
; and ends with status 2. /S runs it without a window.
;
;   makensis -DOUT_FILE=uninstall.exe prz-uninstall.nsi
;
; A program cannot delete its own file while it runs: at the end it has a
; copy of itself in the temporary folder wait for it to end and delete its
; file and folder, and cmd.exe wait for the copy and delete it
; (startFinishing).

!ifndef OUT_FILE
  !error "define OUT_FILE"
!endif

!include prz-plugin.nsh

OutFile "${OUT_FILE}"
Caption "${PRODUCT} Uninstall"
VIAddVersionKey FileDescription "${PRODUCT} Uninstall"
ShowInstDetails show

Page instfiles

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FINISH=" $1
  ${IfNot} ${Errors}
    Call finish
    Quit
  ${EndIf}

  ReadRegStr $1 HKLM32 "${UNINST_KEY}" "InstallLocation"
  !insertmacro shortPath $2 "$1"
  !insertmacro shortPath $OwnFolder "$EXEDIR"
  ${If} $1 == ""
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is not installed: nothing was removed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${ElseIf} $2 != $OwnFolder
    MessageBox MB_OK|MB_ICONSTOP "This is not the installed uninstaller: ${PRODUCT} is installed in $1, whose ${UNINSTALLER} removes it. Nothing was removed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  MessageBox MB_YESNO|MB_ICONQUESTION "Remove ${PRODUCT} from $1?" /SD IDYES IDYES +3
  SetErrorLevel 1
  Quit
  StrCpy $INSTDIR "$1"
FunctionEnd

Section
  StrCpy $RebootOk 1  ; a file in use (a browser holds the DLL) goes at the next reboot
  !insertmacro shortPath $OwnExe "$EXEPATH"
  Call removeRecorded
  SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=5000
  ${If} "$LeftFile$LeftFolder" != ""
    Call startFinishing
  ${EndIf}
  SetErrorLevel 0
SectionEnd

; startFinishing: once this process has ended, a copy of this program
; deletes $LeftFile and removes $LeftFolder if empty (finish); cmd.exe
; waits for the copy and then deletes it. The two paths go to the copy by
; the environment, which it inherits, not on cmd.exe's command line, where
; a folder's name with & ^ or % in it would be more than a name.
Function startFinishing
  GetTempFileName $0
  Delete "$0"
  StrCpy $0 "$0.exe"  ; start runs a program by its extension
  System::Call 'kernel32::CopyFile(t "$EXEPATH", t "$0", i 1) i .r1'
  System::Call 'kernel32::GetCurrentProcessId() i .r1'
  System::Call 'kernel32::SetEnvironmentVariable(t "PRZ_FINISH_FILE", t "$LeftFile")'
  System::Call 'kernel32::SetEnvironmentVariable(t "PRZ_FINISH_FOLDER", t "$LeftFolder")'
  System::Call '*(i 68, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i) p .r2'  ; STARTUPINFO
  System::Call '*(p, p, i, i) p .r3'  ; PROCESS_INFORMATION
  ; CREATE_NO_WINDOW: no console shows. Both work in the temporary folder:
  ; a folder a program works in cannot be removed while it runs.
  System::Call 'kernel32::CreateProcess(p 0, t `"$SYSDIR\cmd.exe" /c start "" /wait "$0" /FINISH=$1 & del "$0"`, \
    p 0, p 0, i 0, i 0x08000000, p 0, t "$TEMP", p r2, p r3) i .r4'
  ${If} $4 != 0
    System::Call '*$3(p .r5, p .r6)'
    System::Call 'kernel32::CloseHandle(p r5)'
    System::Call 'kernel32::CloseHandle(p r6)'
  ${EndIf}
  System::Free $2
  System::Free $3
FunctionEnd

; finish (in: the process id /FINISH= gives, in $1): waits for that process
; to end, then deletes PRZ_FINISH_FILE and removes PRZ_FINISH_FOLDER if empty.
Function finish
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i $1) p .r2'  ; SYNCHRONIZE
  ${If} $2 != 0
    System::Call 'kernel32::WaitForSingleObject(p r2, i -1)'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
  ReadEnvStr $3 PRZ_FINISH_FILE
  ReadEnvStr $4 PRZ_FINISH_FOLDER
  ${If} $3 != ""
    Delete "$3"
  ${EndIf}
  ${If} $4 != ""
    RMDir "$4"
  ${EndIf}
FunctionEnd
