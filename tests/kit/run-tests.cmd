@echo off
rem Runs the end-to-end tests of pnscript on this PC; see README.txt.
rem Writes test-results.xml and summary.txt beside this file; exit code 0
rem when every test passed.
setlocal
cd /d "%~dp0"
kit_run.exe
exit /b %ERRORLEVEL%
