@echo off
rem Removes what install.cmd installed: ends and deletes each task it
rem registered (one per definition in the scripts folder), then removes
rem "%ProgramW6432%\pnscript". Run it as an administrator (or as SYSTEM).
rem
rem   uninstall.cmd
rem
rem Started from the installed folder's own deploy folder, it removes all
rem but that folder.
rem
rem Exit codes: 0 removed (or nothing was installed); 3 the folder could
rem not be removed completely (a file in use: run it again later).
setlocal EnableExtensions

set "DEST=%ProgramW6432%"
if not defined DEST set "DEST=%ProgramFiles%"
set "DEST=%DEST%\pnscript"

rem A batch file cannot remove the folder it runs from: started from the
rem installed deploy folder, it leaves that folder (and so the installed
rem folder with it) and says so.
for %%D in ("%DEST%") do set "DESTFULL=%%~fD"
set "INSIDE="
if /I "%~dp0"=="%DESTFULL%\deploy\" set "INSIDE=1"
cd /d "%TEMP%"

if not exist "%DEST%\" (
  echo pnscript is not installed in %DEST%.
  exit /b 0
)
rem A name pattern inside quotes matches nothing in some command
rem processors (Wine's): the loop runs in the folder instead.
if exist "%DEST%\scripts\" (
  pushd "%DEST%\scripts"
  for %%F in (*.xml) do call :remove_task "%%~nF"
  popd
)
if defined INSIDE goto remove_all_but_deploy
rd /s /q "%DEST%"
if exist "%DEST%\" (
  echo uninstall.cmd: could not remove all of %DEST% 1>&2
  exit /b 3
)
echo Removed %DEST%.
exit /b 0

:remove_all_but_deploy
pushd "%DEST%"
for /d %%D in (*) do if /I not "%%D"=="deploy" rd /s /q "%%D"
for %%F in (*) do del /f /q "%%F"
set "LEFT="
for /d %%D in (*) do if /I not "%%D"=="deploy" set "LEFT=1"
for %%F in (*) do set "LEFT=1"
popd
if defined LEFT (
  echo uninstall.cmd: could not remove all of %DEST% 1>&2
  exit /b 3
)
echo Removed %DEST% but its deploy folder, from which this uninstall.cmd runs: delete that folder yourself.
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
