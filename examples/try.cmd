@echo off
rem Runs one example on a scratch copy of its directory, the way the log viewer would, and shows
rem what the program asked and what it appended to reply.pad. No editor is started.
rem
rem   examples\try.cmd <host> [key]     key: one character, CR or ESC (default: the example's key file)
rem
rem REPLYPAD names the program (default: replypad.exe beside this directory, as the ZIP has it,
rem else a build of this repository, else replypad.exe on PATH); REPLYPAD_TRY_KEEP, a directory,
rem receives the resulting reply.pad. The Japanese texts are shown as the Shift JIS they are:
rem the console is switched to code page 932 while the script runs.
rem
rem Japanese text only ever passes through set /p and type, which keep its bytes (Wine's for /f
rem of a file recodes them), and is shown after a chcp 932.
setlocal enableextensions disabledelayedexpansion
set "ESC="
set "hosts=rtb erk big van nif"
set "examples=%~dp0"
set "examples=%examples:~0,-1%"

set "host=%~1"
if not defined host goto usage
if not "%~3"=="" goto usage
set "known="
for %%H in (%hosts%) do if "%%H"=="%host%" set "known=1"
if not defined known goto usage

set "key=%~2"
if not defined key for /f "usebackq eol=%ESC% delims=" %%K in ("%examples%\%host%\key") do set "key=%%K"
if not defined key goto usage
set "key_kind=char"
if "%key%"=="CR" set "key_kind=cr"
if "%key%"=="cr" set "key_kind=cr"
if "%key%"=="ESC" set "key_kind=esc"
if "%key%"=="esc" set "key_kind=esc"
if "%key_kind%"=="char" if not "%key:~1%"=="" goto usage

rem From the ZIP the program beside the examples, from a source tree its build, else PATH's.
set "program=%REPLYPAD%"
for %%D in (. build-mingw build) do (
  if not defined program if exist "%examples%\..\%%D\replypad.exe" (
    set "program=%examples%\..\%%D\replypad.exe"
  )
)
if not defined program for %%P in (replypad.exe) do set "program=%%~$PATH:P"
if not defined program set "program=%examples%\..\replypad.exe"
for %%P in ("%program%") do set "program=%%~fP"
if not exist "%program%" goto no_program

if not defined TEMP set "TEMP=%TMP%"
if not exist "%TEMP%\" goto no_temp
:make_scratch
set "scratch=%TEMP%\replypad-try-%RANDOM%%RANDOM%"
if exist "%scratch%" goto make_scratch
mkdir "%scratch%\run" 2>nul
if not exist "%scratch%\run\" goto no_temp
copy /b "%examples%\%host%\*" "%scratch%\run\" >nul
set "pad=%scratch%\run\reply.pad"
set "before=0"
if exist "%pad%" for %%F in ("%pad%") do set "before=%%~zF"

rem The key as the only input. Enter goes as a line: the program takes its CR, the one key that
rem the question reads, and never gets to the LF.
if "%key_kind%"=="cr" (echo.>"%scratch%\key") else if "%key_kind%"=="esc" (
  <nul set /p "=%ESC%" >"%scratch%\key"
) else <nul set /p "=%key%" >"%scratch%\key"

rem The example's arguments, one a line, each in quotes for the program.
set "args="
set "shown="
for /f "usebackq eol=%ESC% delims=" %%A in ("%examples%\%host%\args") do (
  set "arg=%%A"
  call :add_argument
)

echo ^> replypad%shown%    (in a copy of examples\%host%)
rem The console bytes (cursor moves, colours, the viewer's function-key modes) go to a file,
rem never to this console; without EDIT:, VISUAL and EDITOR the program starts no editor. Its
rem messages come here as it writes them: to a console in Unicode, so in any code page.
set "VISUAL="
set "EDITOR="
pushd "%scratch%\run"
"%program%" %args% <"%scratch%\key" >"%scratch%\console"
set "status=%errorlevel%"
popd

set "code_page="
set "switched_from="
rem Through a file: Wine leaves behind the file of a for /f command's output.
chcp >"%scratch%\code_page" 2>nul
for /f "usebackq tokens=2 delims=:." %%C in ("%scratch%\code_page") do set /a "code_page=%%C" 2>nul
if defined code_page if not "%code_page%"=="932" if not "%code_page%"=="0" (
  chcp 932 >nul 2>&1 && set "switched_from=%code_page%"
)

rem Each escape sequence ends a piece of text; the pieces left, less the padding, are the
rem questions. The line end lets set /p take the last byte too.
echo.>>"%scratch%\console"
set "console="
set /p "console=" <"%scratch%\console"
:next_piece
if not defined console goto pieces_done
set "rest=%console%"
set "console="
set "piece="
for /f "tokens=1* delims=%ESC%" %%A in ("%rest%") do (
  set "piece=%%A"
  set "console=%%B"
)
call :strip_sequence
call :trim_piece
if defined piece for /f "eol=%ESC% delims=" %%Q in ("%piece%") do echo question: %%Q
goto next_piece
:pieces_done
if "%key_kind%"=="cr" (
  echo key:      CR ^(Enter^)
) else if "%key_kind%"=="esc" (
  echo key:      ESC
) else for /f "eol=%ESC% delims=" %%K in ("%key%") do echo key:      %%K
echo status:   %status%

set "after=0"
if exist "%pad%" for %%F in ("%pad%") do set "after=%%~zF"
if %after% gtr %before% (
  if %before% equ 0 (echo appended to reply.pad:) else (
    echo reply.pad, the template appended after its former %before% bytes:
  )
  type "%pad%"
  if defined REPLYPAD_TRY_KEEP copy /b /y "%pad%" "%REPLYPAD_TRY_KEEP%\" >nul
) else echo nothing appended to reply.pad

rd /s /q "%scratch%"
if defined switched_from chcp %switched_from% >nul 2>&1
exit /b %status%

:no_program
>&2 echo try.cmd: no program at "%program%"; build it first:
>&2 echo     cmake --preset mingw ^&^& cmake --build --preset mingw
exit /b 1

:no_temp
>&2 echo try.cmd: cannot make a scratch directory in TEMP, "%TEMP%"
exit /b 1

:usage
>&2 echo usage: examples\try.cmd ^<host^> [key]    host: %hosts%; key: a character, CR or ESC
exit /b 2

:add_argument
set "args=%args% "%arg%""
if "%arg: =%"=="%arg%" (set "shown=%shown% %arg%") else set "shown=%shown% "%arg%""
goto :eof

rem Takes the escape sequence's head off the piece: "[", its parameters, its final character.
:strip_sequence
if not defined piece goto :eof
if not "%piece:~0,1%"=="[" goto :eof
set "piece=%piece:~1%"
:strip_parameter
if not defined piece goto :eof
set "c=%piece:~0,1%"
set "piece=%piece:~1%"
for %%D in (0 1 2 3 4 5 6 7 8 9) do if "%c%"=="%%D" goto strip_parameter
if "%c%"==";" goto strip_parameter
if "%c%"==">" goto strip_parameter
if "%c%"=="?" goto strip_parameter
goto :eof

rem Takes the blanks off both ends of the piece.
:trim_piece
if not defined piece goto :eof
if "%piece: =%"=="" (
  set "piece="
  goto :eof
)
:trim_end
if not "%piece:~-1%"==" " goto trim_start
set "piece=%piece:~0,-1%"
goto trim_end
:trim_start
for /f "tokens=* delims= " %%T in ("%piece%") do set "piece=%%T"
goto :eof
