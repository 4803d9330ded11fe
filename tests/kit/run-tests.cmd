@echo off
rem Runs the end-to-end tests of pnscript on this PC; see README-en.txt.
rem Writes test-results.xml and summary.txt beside this file; exit code 0
rem when every test passed. An argument, if any, names the tests to run
rem (a pattern, as the maintainer may ask for).
setlocal
cd /d "%~dp0"
rem How cmd was started: "cmd /c" from Explorer, where the runner waits for
rem a key at the end. Copied after the line is read, whatever it holds.
setlocal EnableDelayedExpansion
set "PNS_KIT_CMDLINE=!CMDCMDLINE!"
setlocal DisableDelayedExpansion
kit_run.exe %*
exit /b %ERRORLEVEL%
