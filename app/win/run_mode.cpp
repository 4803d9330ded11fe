#include "app/win/run_mode.h"

#include <windows.h>

#include "app/exit_codes.h"
#include "app/recorded_run.h"
#include "record/run_record.h"
#include "record/win/run_record.h"
#include "check/win/report.h"
#include "event_messages.h"  // generated from app/event_messages.mc
#include "platform/win/ansi.h"
#include "platform/win/application.h"
#include "platform/win/form.h"
#include "platform/win/unattended.h"
#include "runner/execute.h"
#include "runner/win/execute.h"
#include "script/win/code_page.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {
void RunScriptThenClose(const std::string& path, win::Form& window, win::RunLog* log) {
  win::Application& app = win::Application::Instance();
  win::Win32SystemActions system;
  const win::Win32AnsiCodePage codePage;
  RunOutcome outcome = RunOutcome::Completed;
  RunStop stop;
  try {
    if (log) {
      log->Begin();
      outcome = RecordedRun(path, system, codePage, log->Record(), &stop);
    } else {
      outcome = RunScript(path, system, codePage, nullptr, &stop);
    }
  } catch (...) {
    app.SetExitCode(kExitRunFailed);
    // A scheduled task with nobody logged on runs on a window station that
    // no one sees: a box there could never be answered and the task would
    // hang until its time limit. The message goes to the event log, and
    // the tool ends without staying open as an editor no one can close.
    if (!win::WindowStationIsVisible()) {
      win::ReportErrorEvent(PNS_EVENT_RUN_FAILED, {ErrorBoxText(win::CurrentExceptionMessage()), path});
      app.Terminate();
      return;
    }
    throw;
  }
  if (outcome == RunOutcome::NoScript) app.SetExitCode(kExitNoScript);
  if (outcome == RunOutcome::Stopped) {
    // Seen in the event log with or without /log, on either desktop; no
    // box and no editor, which would keep a scheduled task running and
    // skip its next night.
    app.SetExitCode(kExitStopped);
    win::ReportWarningEvent(PNS_EVENT_RUN_STOPPED,
                            {std::to_string(stop.line), stop.program, ExitCodeText(stop.exitCode),
                             stop.list, std::to_string(stop.ruleLine), path});
  }
  window.Close();
}

void CloseAsNoScript(win::Form& window, win::RunLog* log) {
  if (log) {
    log->Begin();
    log->Record().NameUnusable(kExitNoScript);
  }
  win::Application::Instance().SetExitCode(kExitNoScript);
  window.Close();
}

std::optional<int> RefuseRecordOverScript(HINSTANCE instance, const std::u16string& record,
                                          const std::string& script) {
  std::string reason;
  switch (win::FindRecordConflict(record, script)) {
    case win::RecordConflict::None:
      return std::nullopt;
    case win::RecordConflict::RecordIsScript:
      reason = FormatText(texts::kRecordRefusedIsScript, {win::ShownName(record)});
      break;
    case win::RecordConflict::ScriptIsRecord:
      reason = FormatText(texts::kRecordRefusedScriptIsRecord, {script});
      break;
  }
  const auto* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
  win::ShowRefusal(instance, reason, win::ShownName(line), PNS_EVENT_RECORD_REFUSED);
  return kExitNoScript;
}

void ReportStartFailure(const std::string& message, const std::string& script) {
  const std::string text = ErrorBoxText(message);
  if (!win::WindowStationIsVisible()) {
    win::ReportErrorEvent(PNS_EVENT_RUN_FAILED, {text, script});
    return;
  }
  MessageBoxA(nullptr, text.c_str(), texts::kAppTitle, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

int EndUnseenEditor() {
  win::ReportErrorEvent(PNS_EVENT_UNSEEN_EDITOR, {GetCommandLineA()});
  return kExitNoScript;
}

}  // namespace pns
