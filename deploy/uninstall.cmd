@echo off
rem Removes what install.cmd installed: ends and deletes each task it
rem registered (one per definition in the scripts folder), then removes
rem "%ProgramW6432%\pnscript". Run it as an administrator (or as SYSTEM).
rem
rem   uninstall.cmd
rem
rem Exit codes: 0 removed (or nothing was installed); 3 the folder could
rem not be removed completely (a file in use: run it again later).
setlocal EnableExtensions

set "DEST=%ProgramW6432%"
if not defined DEST set "DEST=%ProgramFiles%"
set "DEST=%DEST%\pnscript"

rem A batch file cannot remove the folder it runs from: from inside the
rem installed folder, it goes on from a copy in the temporary folder (a
rem batch file started without "call" does not come back here).
for %%D in ("%DEST%") do set "DESTFULL=%%~fD"
if /I "%~f0"=="%DESTFULL%\deploy\uninstall.cmd" (
  copy /Y "%~f0" "%TEMP%\pnscript-uninstall.cmd" >nul
  cd /d "%TEMP%"
  "%TEMP%\pnscript-uninstall.cmd"
)
cd /d "%TEMP%"

if not exist "%DEST%\" (
  echo pnscript is not installed in %DEST%.
  exit /b 0
)
if exist "%DEST%\scripts\*.xml" (
  for %%F in ("%DEST%\scripts\*.xml") do call :remove_task "%%~nF"
)
rd /s /q "%DEST%"
if exist "%DEST%\" (
  echo uninstall.cmd: could not remove all of %DEST% 1>&2
  exit /b 3
)
echo Removed %DEST%.
exit /b 0

:remove_task
rem schtasks /End stops a run in progress; where it is missing (Wine) or
rem nothing runs, it fails and the task is deleted all the same.
schtasks /End /TN "pnscript\%~1" >nul 2>&1
schtasks /Delete /TN "pnscript\%~1" /F >nul 2>&1
if errorlevel 1 (
  echo uninstall.cmd: the task pnscript\%~1 was not deleted ^(it may not exist^)
) else (
  echo Deleted the task pnscript\%~1.
)
exit /b 0
