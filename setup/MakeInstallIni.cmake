# Writes INSTALL.INI, the installation procedures of the product, from the
# list of its files: cmake -DFILES="a;b" -DPROGRAM=qlmx32.exe -DOUTPUT=... -P
# The procedures come first: lines of the form KEY=VALUE below a section
# header would be read as keys of that section.
set(text "' The installation procedures of qlmx32, made from the list of its files.
' The file is installed first and then keeps the log of the installation.
proc Install
instfile OK=INSTALL.INI,INSTALL.INI,,0,The installation log
if %OK%==0 then abort
set INSTALL_INI=%TARGETDIR%\\INSTALL.INI
set LOGINSTFILES=1
setini InstalledDirs,%TARGETDIR%,%INSTALL_INI%,1
")
set(remove "")
foreach(f ${FILES})
  string(APPEND remove "getini X=Installed=%TARGETDIR%\\${f},none,%INSTALL_INI%\nif %X%==none then scipnext\ndeinst D=%TARGETDIR%\\${f},0\n")
  string(APPEND text "instfile OK=${f},${f},,0,${f}\nif %OK%==0 then abort\n")
endforeach()
string(APPEND text "setreg %UNINSTKEY%,DisplayName,qlmx32
setreg %UNINSTKEY%,UninstallString,%TARGETDIR%\\ZOTAxx.exe %TARGETDIR%\\UNINST.ZOT
setreg %UNINSTKEY%,InstallLocation,%TARGETDIR%
setpmg [CreateGroup(qlmx32)]
setini InstalledGroups,qlmx32,%INSTALL_INI%,1
setpmg [AddItem(\$QUOTEFN{%TARGETDIR%\\${PROGRAM}},qlmx32)]
endproc

' Removes what the log lists, and nothing else: the installation's files,
' the program group, the uninstall entry.
proc Remove
${remove}getini X=InstalledGroups=qlmx32,none,%INSTALL_INI%
if %X%==none then scipnext
setpmg [DeleteGroup(qlmx32)]
getini X=InstalledKeys=%UNINSTKEY%,none,%INSTALL_INI%
if %X%==none then scipnext
delreg %UNINSTKEY%
endproc

' The installer's boxes.
proc Say
askmsg X=%SETUPMESSAGE%,qlmx32 Setup,16
endproc

[Defines]
UNINSTKEY=HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QLMX32
")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
