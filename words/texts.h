// The tool's own texts, as the Shift-JIS (code page 932) bytes it shows:
// captions, menus, buttons, messages, reports, filters, the font's name.
// Every text that the program itself shows or writes lives in
// words/texts.cpp. Two kinds that Windows reads from the exe live in the
// exe's resources instead: the event log's message texts, which Event
// Viewer shows, in app/event_messages.mc (its message table, Japanese and
// English), and the names in the version resource that Explorer shows, in
// app/pnscript.rc.
#pragma once

namespace pns::texts {

// The application title: the task-bar button and the error boxes.
extern const char kAppTitle[];
// The editor's caption, and the application title once the editor is up.
extern const char kEditorTitle[];
// The name of a document that has no file yet.
extern const char kUntitled[];
// An exception that carries no message.
extern const char kUnknownError[];
// "Exec Error ", then the system's code.
extern const char kExecError[];
extern const char kFileOpenError[];
extern const char kFileCreateError[];
extern const char kUnusableCharacterError[];
extern const char kStreamWriteError[];
extern const char kMemoTooLarge[];
// A system call that failed, with the system's error code.
extern const char kSystemCallError[];
extern const char kSaveChangesPrompt[];
extern const char kConfirmTitle[];
extern const char kConfirmYes[];
extern const char kConfirmNo[];
extern const char kConfirmCancel[];
extern const char kScriptFilter[];
extern const char kProgramFilter[];
// The editor's Open: what a killed save left beside the file (%1 the file,
// %2 the kLeftoverListed lines, %3 and %4 the newest and its time, %5 the
// file's name), and a
// file saved as UTF-8 without a signature (%1 the file).
extern const char kLeftoverListed[];
extern const char kLeftoverPrompt[];
// After a save to the file: the leftovers Open told of that were written
// since, and so kept (%1 the file, %2 their kLeftoverListed lines).
extern const char kLeftoverKept[];
extern const char kOpenedUtf8WithoutSignature[];
extern const char kMenuFile[];
extern const char kMenuNew[];
extern const char kMenuOpen[];
extern const char kMenuSaveAs[];
extern const char kMenuSave[];
extern const char kMenuExit[];
extern const char kMenuInsert[];
extern const char kMenuInsertRun[];
extern const char kMenuInsertRunWait[];
extern const char kMenuInsertReboot[];
extern const char kMenuInsertShutdown[];
extern const char kMenuInsertSuspend[];
// The editor's font.
extern const char kEditorFont[];

// Where this process did not get code page 932, the texts above read as
// garbage: this box's texts are UTF-16, for the Unicode function, in
// Japanese and English. %1: the code page the process got.
extern const char16_t kCodePageNoticeTitle[];
extern const char16_t kCodePageNotice[];

// The check of a script (/check): its window, its report's words (the
// report's font), and the usage that /? shows.
extern const char kCheckWindowTitle[];
extern const char kUsageWindowTitle[];
extern const char kReportFont[];
extern const char kCheckHeading[];
extern const char kCheckNoScript[];
extern const char kCheckScriptNameUnusable[];
extern const char kCheckLineSuffix[];
extern const char kCheckLineSkipped[];
extern const char kCheckRunStops[];
extern const char kCheckNothingStarts[];
extern const char kCheckTabAfterCommand[];
extern const char kCheckFullWidthSpaceAfterCommand[];
extern const char kCheckQuoteAfterCommand[];
extern const char kCheckIndentedCommand[];
extern const char kCheckFullWidthCommand[];
extern const char kCheckMisspeltCommand[];
extern const char kCheckSpaceInCommand[];
extern const char kCheckRunWaitUnquoted[];
extern const char kCheckRunWaitUnclosed[];
extern const char kCheckRunWaitEmptyPath[];
extern const char kCheckRunWaitTextBeforePath[];
extern const char kCheckRunEmpty[];
extern const char kCheckProgramMissing[];
extern const char kCheckProgramIsFolder[];
extern const char kCheckNotProgram[];
extern const char kCheckNotProgramStops[];
extern const char kCheckRelativeProgram[];
extern const char kCheckRunNotFound[];
extern const char kCheckAfterShutdown[];
extern const char kCheckUtf8WithoutSignature[];
extern const char kCheckUnusableCharacter[];
extern const char kCheckCommandLineTooLong[];
extern const char kCheckNameTooLongStops[];
extern const char kCheckProgramPathTooLong[];
extern const char kCheckParameterLost[];
extern const char kCheckVariableInPath[];
extern const char kCheckBatchSpecialCharacters[];
extern const char kCheckNetworkDrive[];
extern const char kCheckReplacement[];
extern const char kCheckReplacedBytes[];
extern const char kCheckLooksAsYou[];
extern const char kCheckStepsHeading[];
extern const char kCheckNoSteps[];
extern const char kCheckStepRunWait[];
extern const char kCheckStepNoPath[];
extern const char kCheckStepParameters[];
extern const char kCheckStepRun[];
extern const char kCheckStepReboot[];
extern const char kCheckStepShutdown[];
extern const char kCheckStepSuspend[];
extern const char kCheckOmitted[];
extern const char kCheckSummaryProblems[];
extern const char kCheckSummaryClean[];
extern const char kUsage[];

// A SuccessCodes line's list: what is wrong with it (%1 the item, %2 the
// same code unsigned); the run's error (%1 the script, %2 the line, %3 what
// is wrong); the check's finding, its consequence, the one for a slip that
// makes the line a comment, robocopy's codes missing (%1 the rule's line,
// %2 its list), and the rule among the steps (%1 the list).
extern const char kCodesNoList[];
extern const char kCodesEmptyItem[];
extern const char kCodesNotACode[];
extern const char kCodesNegative[];
extern const char kCodesTooLarge[];
extern const char kCodesReversed[];
extern const char kCodesAllNotAlone[];
extern const char kCodesRunError[];
extern const char kCheckCodesMalformed[];
extern const char kCheckNothingRuns[];
extern const char kCheckRuleSkipped[];
extern const char kCheckRobocopyCodes[];
extern const char kCheckStepRule[];
extern const char kCheckStepRuleAll[];


// A task definition (pnscript.exe /task): its window, what it wrote or why
// not, and the definition's description (UTF-16, as the definition is).
extern const char kTaskWindowTitle[];
extern const char kTaskWritten[];
extern const char kTaskCatchesUp[];
extern const char kTaskNoCatchUp[];
extern const char kTaskVerdict[];
extern const char kTaskMappedDrive[];
extern const char kTaskOpenFolder[];
extern const char kTaskToolLabel[];
extern const char kTaskScriptLabel[];
extern const char kTaskRegister[];
extern const char kTaskNoScript[];
extern const char kTaskUnreadableScript[];
extern const char kTaskFileIsScript[];
extern const char kTaskFileNotDefinition[];
extern const char kTaskPathTooLong[];
extern const char kTaskCannotWrite[];
extern const char16_t kTaskDescription[];

// The record of a run (pnscript.exe /log): a line per event.
extern const char kRecordStart[];
extern const char kRecordDesktopSeen[];
extern const char kRecordDesktopUnseen[];
extern const char kRecordSkippedLine[];
extern const char kRecordCommand[];
extern const char kRecordRunWaitEnded[];
extern const char kRecordRunWaitEndedNoExitCode[];
extern const char kRecordNotStarted[];
extern const char kRecordRunStarted[];
extern const char kRecordRunNotStarted[];
extern const char kRecordRequestAccepted[];
extern const char kRecordRequestRefused[];
extern const char kRecordResumed[];
extern const char kRecordShutdown[];
extern const char kRecordReboot[];
extern const char kRecordSuspend[];
extern const char kRecordSeconds[];
extern const char kRecordMinutes[];
extern const char kRecordHours[];
extern const char kRecordCompleted[];
extern const char kRecordNoScript[];
extern const char kRecordFailedAtLine[];
extern const char kRecordFailed[];
extern const char kRecordSessionEnded[];
// A run stopped by a SuccessCodes rule: the line, the program, the exit
// code, the rule's line and list (Unknown: no exit code); the end line
// (%1 the line, %2 the tool's exit code). An exit code that could not be read.
extern const char kRecordStopped[];
extern const char kRecordStoppedUnknown[];
extern const char kRecordEndStopped[];
extern const char kExitCodeUnknown[];
// The record's end for a script name the code page cannot hold; a command
// line refused because the record would be written into the script (%1:
// the record), or because the script is a record (%1: the script).
extern const char kRecordScriptNameUnusable[];
extern const char kRecordRefusedIsScript[];
extern const char kRecordRefusedScriptIsRecord[];

}  // namespace pns::texts
