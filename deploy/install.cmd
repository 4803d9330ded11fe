@echo off
rem Installs pnscript for every user of this PC and schedules one script to
rem run every night, as the SYSTEM account. Run it as an administrator (or
rem as SYSTEM: Intune, a Group Policy startup script), from the unpacked
rem release, where it lies in the deploy folder.
rem
rem   install.cmd SCRIPT [HH:MM]
rem
rem SCRIPT: the script to run (a path; a name alone is looked for in this
rem folder's parent folder first). HH:MM: the time, 02:00 if not given.
rem
rem What it does: copies the release folder (this folder's parent) to
rem "%ProgramW6432%\pnscript" (the 64-bit Program Files, even from a 32-bit
rem installer), the script to its scripts folder, writes the task
rem definition there with "pnscript.exe /task" and registers it as
rem \pnscript\NAME with "schtasks /Create /XML ... /F" (an older task of that
rem name is replaced).
rem
rem Exit codes: 0 installed and registered; 1 usage; 2 no such script;
rem 3 the copy failed; 4 "pnscript.exe /task" wrote no definition (its
rem message is shown); 5 schtasks did not register the task.
setlocal EnableExtensions

if "%~1"=="" goto usage
if "%~1"=="/?" goto usage

set "PACKAGE=%~dp0.."
set "DEST=%ProgramW6432%"
if not defined DEST set "DEST=%ProgramFiles%"
set "DEST=%DEST%\pnscript"

set "SCRIPT=%~1"
if exist "%PACKAGE%\%~1" set "SCRIPT=%PACKAGE%\%~1"
if not exist "%SCRIPT%" (
  echo install.cmd: no such script: %~1 1>&2
  exit /b 2
)
for %%F in ("%SCRIPT%") do (
  set "SCRIPT=%%~fF"
  set "NAME=%%~nF"
  set "FILE=%%~nxF"
)
set "AT=02:00"
if not "%~2"=="" set "AT=%~2"

echo Copying pnscript to %DEST%
xcopy "%PACKAGE%" "%DEST%\" /E /I /Y /Q /R /H >nul
if errorlevel 1 (
  echo install.cmd: could not copy "%PACKAGE%" to "%DEST%" 1>&2
  exit /b 3
)
if not exist "%DEST%\scripts\" mkdir "%DEST%\scripts"
if /I not "%SCRIPT%"=="%DEST%\scripts\%FILE%" (
  copy /Y "%SCRIPT%" "%DEST%\scripts\%FILE%" >nul
  if errorlevel 1 (
    echo install.cmd: could not copy "%SCRIPT%" to "%DEST%\scripts" 1>&2
    exit /b 3
  )
)

rem The tool writes what it did into a file beside the definition; it is
rem shown here too.
"%DEST%\pnscript.exe" /task "%DEST%\scripts\%NAME%.xml" /at %AT% "%DEST%\scripts\%FILE%" > "%DEST%\scripts\%NAME%.task.txt" 2>&1
set "TASKCODE=%ERRORLEVEL%"
type "%DEST%\scripts\%NAME%.task.txt"
if not "%TASKCODE%"=="0" (
  echo install.cmd: pnscript.exe /task ended with exit code %TASKCODE% 1>&2
  exit /b 4
)

schtasks /Create /XML "%DEST%\scripts\%NAME%.xml" /TN "pnscript\%NAME%" /F
if errorlevel 1 (
  echo install.cmd: schtasks did not register the task pnscript\%NAME% 1>&2
  exit /b 5
)
echo Installed: the task pnscript\%NAME% runs "%DEST%\scripts\%FILE%" every night at %AT%.
exit /b 0

:usage
echo Usage: install.cmd SCRIPT [HH:MM]
echo Copies pnscript to "%%ProgramW6432%%\pnscript" and registers a task that
echo runs SCRIPT every night (at 02:00 if no time is given), as SYSTEM.
exit /b 1
