#include "task/win/task.h"

#include <aclapi.h>
#include <sddl.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/report.h"
#include "check/win/analysis.h"
#include "check/win/report.h"
#include "platform/win/ansi.h"
#include "platform/win/files.h"
#include "platform/win/handle.h"
#include "script/win/code_page.h"
#include "task/folder_rights.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns::win {
namespace {

// The full path of a name, against the current folder; nothing when the
// system cannot make one.
std::optional<std::u16string> FullPath(const std::u16string& name) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(Wide(name), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }
    buffer.resize(length + 1);
  }
}

std::u16string ExePath() {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

std::u16string FolderOf(const std::u16string& fullPath) { return task::PlaceOf(fullPath).folder; }

// The same file, by identity: names differ in case, short forms and links.
bool NameTheSameFile(const std::u16string& a, const std::u16string& b) {
  const auto open = [](const std::u16string& path) {
    return UniqueHandle(CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  };
  const UniqueHandle first = open(a);
  const UniqueHandle second = open(b);
  return first.Valid() && second.Valid() && SameFile(first.Get(), second.Get());
}

enum class Existing { None, Definition, Other, Unreadable };

// What lies at FILE now: only a task definition may be replaced.
Existing LookAt(const std::u16string& path, DWORD* error) {
  const DWORD attributes = GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return Existing::None;
    *error = e;
    return Existing::Unreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Existing::Other;
  const HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return Existing::Unreadable;
  }
  std::string bytes(task::kDefinitionProbeBytes, '\0');
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok) {
    *error = GetLastError();
    return Existing::Unreadable;
  }
  bytes.resize(read);
  return task::LooksLikeDefinition(bytes) ? Existing::Definition : Existing::Other;
}

// Writes bytes to path whole or not at all: into a new file beside it,
// flushed, then renamed over it. Throws the failed call's message; the
// temporary file is removed then (it is one this call made).
void WriteWhole(const std::u16string& path, const std::string& bytes) {
  std::u16string temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned n = 0; n < 100 && file == INVALID_HANDLE_VALUE; ++n) {
    const std::string suffix = ".~" + std::to_string(GetCurrentProcessId() + n) + ".tmp";
    temporary = path + std::u16string(suffix.begin(), suffix.end());
    file = CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    throw std::runtime_error(SystemCallErrorMessage("CreateFileW", GetLastError()));
  }
  const bool written = WriteAll(file, bytes);
  const DWORD writeError = GetLastError();
  const bool flushed = written && FlushFileBuffers(file);
  const DWORD flushError = GetLastError();
  CloseHandle(file);
  std::string failure;
  if (!written) {
    failure = SystemCallErrorMessage("WriteFile", writeError);
  } else if (!flushed) {
    failure = SystemCallErrorMessage("FlushFileBuffers", flushError);
  } else if (!MoveFileExW(Wide(temporary), Wide(path),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = SystemCallErrorMessage("MoveFileExW", GetLastError());
  }
  if (!failure.empty()) {
    DeleteFileW(Wide(temporary));
    throw std::runtime_error(failure);
  }
}

// The folder's access list as the portable rule reads it; nothing known
// (no warning) when it cannot be read.
std::optional<task::AccessList> ReadAccessList(const std::u16string& folder) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name(Wide(folder));
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  task::AccessList list;
  if (dacl != nullptr) {
    list.emplace();
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      void* ace = nullptr;
      if (!GetAce(dacl, i, &ace)) continue;
      const auto* header = static_cast<const ACE_HEADER*>(ace);
      // Only the plain entries name a right for a whole account; the
      // others (object, callback, audit) leave the reading as it is.
      if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) {
        continue;
      }
      const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
      task::AccessEntry entry;
      entry.allow = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
      entry.mask = allowed->Mask;
      entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
      LPSTR sid = nullptr;
      if (ConvertSidToStringSidA(const_cast<DWORD*>(&allowed->SidStart), &sid)) {
        entry.sid = sid;
        LocalFree(sid);
      }
      list->push_back(entry);
    }
  }
  LocalFree(descriptor);
  return list;
}

bool OthersMayWrite(const std::u16string& folder) {
  const std::optional<task::AccessList> list = ReadAccessList(folder);
  return list && task::OthersMayWriteFolder(*list);
}

std::string TimeText(task::TimeOfDay at) {
  const auto two = [](int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
  return two(at.hour) + ":" + two(at.minute);
}


std::function<std::string(std::size_t)> Fixed(const std::string& text) {
  return [text](std::size_t) { return text; };
}

// The first line of a message, for the event log's first insert.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

TaskOutcome Fail(HINSTANCE instance, TaskOutcome outcome, const std::string& text,
                 const std::string& script, unsigned long eventId) {
  Deliver(instance, {texts::kTaskWindowTitle, Fixed(text), {FirstLine(text), script}, eventId, true});
  return outcome;
}

}  // namespace

TaskOutcome WriteTaskDefinition(HINSTANCE instance, const TaskRequest& request,
                                unsigned long eventWritten, unsigned long eventFailed) {
  // The script: full, exactly in the code page, and there.
  const std::optional<std::u16string> scriptFull = FullPath(request.script);
  const std::optional<std::string> scriptAnsi =
      scriptFull ? AnsiFromUtf16(*scriptFull) : std::nullopt;
  if (!scriptAnsi || !FileExists(*scriptAnsi)) {
    const std::string shown = ShownName(scriptFull ? *scriptFull : request.script);
    return Fail(instance, TaskOutcome::NoScript, FormatText(texts::kTaskNoScript, {shown}), shown,
                eventFailed);
  }
  const std::string& script = *scriptAnsi;

  const std::optional<std::u16string> fileFull = FullPath(request.file);
  if (!fileFull) {
    return Fail(instance, TaskOutcome::NotWritten,
                FormatText(texts::kTaskCannotWrite,
                           {ShownName(request.file), SystemCallErrorMessage("GetFullPathNameW", GetLastError())}),
                script, eventFailed);
  }
  const std::string file = ShownName(*fileFull);
  if (NameTheSameFile(*fileFull, *scriptFull)) {
    return Fail(instance, TaskOutcome::Refused, FormatText(texts::kTaskFileIsScript, {file}), script,
                eventFailed);
  }
  DWORD error = 0;
  switch (LookAt(*fileFull, &error)) {
    case Existing::None:
    case Existing::Definition:
      break;
    case Existing::Other:
      return Fail(instance, TaskOutcome::Refused, FormatText(texts::kTaskFileNotDefinition, {file}),
                  script, eventFailed);
    case Existing::Unreadable:
      return Fail(instance, TaskOutcome::NotWritten,
                  FormatText(texts::kTaskCannotWrite, {file, SystemCallErrorMessage("CreateFileW", error)}),
                  script, eventFailed);
  }

  task::DefinitionFacts facts;
  facts.exePath = ExePath();
  facts.scriptPath = *scriptFull;
  switch (task::Examine(facts)) {
    case task::DefinitionProblem::None:
      break;
    case task::DefinitionProblem::CommandTooLong:
    case task::DefinitionProblem::WorkingDirectoryTooLong: {
      const bool exe = task::Examine(facts) == task::DefinitionProblem::CommandTooLong;
      const std::u16string& path = exe ? facts.exePath : FolderOf(facts.scriptPath);
      return Fail(instance, TaskOutcome::Refused,
                  FormatText(texts::kTaskPathTooLong,
                             {ShownName(path), std::to_string(task::CharacterCount(path))}),
                  script, eventFailed);
    }
  }

  // The script as /check reads it: its verdict, and whether it powers the
  // PC off.
  std::string bytes;
  try {
    bytes = ReadWholeFile(script);
  } catch (const std::exception& e) {
    return Fail(instance, TaskOutcome::NotWritten,
                FormatText(texts::kTaskUnreadableScript, {script, e.what()}), script, eventFailed);
  }
  const Win32AnsiCodePage codePage;
  Win32FileProbe files;
  const check::Analysis analysis = check::AnalyzeScript(std::move(bytes), codePage, files);
  facts.powerLine = task::HasPowerLine(analysis);

  SYSTEMTIME now{};
  GetLocalTime(&now);
  facts.start = task::NextStart({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute}, request.at);

  try {
    WriteWhole(*fileFull, task::DefinitionBytes(facts));
  } catch (const std::exception& e) {
    return Fail(instance, TaskOutcome::NotWritten, FormatText(texts::kTaskCannotWrite, {file, e.what()}),
                script, eventFailed);
  }

  const task::ScriptPlace place = task::PlaceOf(facts.scriptPath);
  std::string head = FormatText(texts::kTaskWritten, {file, TimeText(request.at), script, ShownName(place.log)});
  std::string rest = facts.powerLine ? texts::kTaskNoCatchUp : texts::kTaskCatchesUp;
  AppendFormat(rest, texts::kTaskVerdict, {check::Summary(analysis), script});
  // A drive letter is a user's mapping: the SYSTEM account has none.
  const char drive = script.size() > 2 && script[1] == ':' ? script[0] : '\0';
  if (((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) &&
      files.IsNetworkDrive(static_cast<char>(drive & ~0x20))) {
    AppendFormat(rest, texts::kTaskMappedDrive, {std::string(1, drive) + ":"});
  }
  const std::u16string exeFolder = FolderOf(facts.exePath);
  if (OthersMayWrite(exeFolder)) {
    AppendFormat(rest, texts::kTaskOpenFolder, {texts::kTaskToolLabel, ShownName(exeFolder)});
  }
  const std::u16string scriptFolder = FolderOf(facts.scriptPath);
  if (OthersMayWrite(scriptFolder)) {
    AppendFormat(rest, texts::kTaskOpenFolder, {texts::kTaskScriptLabel, ShownName(scriptFolder)});
  }
  AppendFormat(rest, texts::kTaskRegister, {file, ShownName(task::TaskName(place.name))});
  Deliver(instance, {texts::kTaskWindowTitle, Fixed(head + rest), {file, script, rest},
                     eventWritten, false});
  return TaskOutcome::Written;
}

}  // namespace pns::win
