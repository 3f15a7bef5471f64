; The NSIS installer that the kit is measured against. It installs the same payload into the
; same place as the kit does and leaves the same traces: the files copied from the unpacked
; folder beside it with CopyFiles, one subfolder after the other, an uninstaller, the
; Start-menu folder with its shortcuts and the Add/Remove Programs entry in the 32-bit view.
; Its uninstaller deletes the files one Delete line per file, the shortcuts, the folder and
; the entry, as the kit's does.
;
; makensis -DFOLDER=<folder name> -DPAYLOAD=<Windows path of the files> -DINST_NSH=<copies>
;          -DFILES_NSH=<deletes> -DOUTFILE=<installer> installer.nsi
Unicode true
Target amd64-unicode
SetCompressor zlib
Name "Veridane bench ${FOLDER}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define UNINST_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\${FOLDER}"

Section "Install"
  SetShellVarContext current
  StrCpy $INSTDIR "$APPDATA\${FOLDER}"
  CreateDirectory "$INSTDIR"
!include "${INST_NSH}"
  WriteUninstaller "$INSTDIR\uninst.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${FOLDER}"
  CreateShortcut "$SMPROGRAMS\${FOLDER}\Redadirediv.lnk" "$INSTDIR\Redadirediv.dotm"
  CreateShortcut "$SMPROGRAMS\${FOLDER}\UnInstall.lnk" "$INSTDIR\uninst.exe"
  SetRegView 32
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Veridane bench ${FOLDER}"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" "$INSTDIR\uninst.exe"
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
!include "${FILES_NSH}"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${FOLDER}\Redadirediv.lnk"
  Delete "$SMPROGRAMS\${FOLDER}\UnInstall.lnk"
  RMDir "$SMPROGRAMS\${FOLDER}"
  SetRegView 32
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
