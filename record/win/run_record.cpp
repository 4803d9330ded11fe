#include "record/win/run_record.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <vector>

#include "event_messages.h"  // generated from app/event_messages.mc
#include "platform/win/ansi.h"
#include "platform/win/files.h"
#include "platform/win/unattended.h"

namespace pns::win {
namespace {

// Code page 932 is named for the tool's own texts, not the process's code
// page (CP_ACP): they are that, whatever the system's locale. A script's
// bytes and paths are the process's code page, as the run reads them.
constexpr UINT kShiftJis = 932;

// The lock is a byte far past any record's end: writers wait for each
// other, while a reader (Notepad, type) that reads the text meanwhile is
// never refused.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0;

// How long a writer waits for another one's line, or for a program that
// holds the file, before it gives up: a line takes milliseconds, and the
// run must never hang on its record.
constexpr ULONGLONG kWaitMilliseconds = kRecordWaitSeconds * 1000ULL;

std::string Utf8FromWide(const wchar_t* text, int units) {
  if (units <= 0) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string Utf8From(UINT codePage, std::string_view text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (units <= 0) return std::string();
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), units);
  return Utf8FromWide(wide.data(), units);
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (towlower(text[i]) != towlower(prefix[i])) return false;
  }
  return true;
}

// A name that can be no disk file, told without opening it: a pipe (whose
// server would see a client come and go) and a device (NUL, CON, COM1, a
// raw volume), which Windows' full path gives as \\.\NAME.
bool NamesDevice(const std::u16string& name) {
  const DWORD size = GetFullPathNameW(Wide(name), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::vector<wchar_t> buffer(size);
  const DWORD length = GetFullPathNameW(Wide(name), size, buffer.data(), nullptr);
  if (length == 0 || length >= size) return false;
  std::wstring_view full(buffer.data(), length);
  if (!StartsWithNoCase(full, L"\\\\.\\") && !StartsWithNoCase(full, L"\\\\?\\")) return false;
  const std::wstring_view rest = full.substr(4);
  return StartsWithNoCase(rest, L"pipe\\") || rest.find(L'\\') == std::wstring_view::npos;
}

// Up to size bytes at offset; false when the read fails.
bool ReadAt(HANDLE file, ULONGLONG offset, std::size_t size, std::string& out) {
  out.assign(size, '\0');
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  if (!ReadFile(file, out.data(), static_cast<DWORD>(size), &read, &at)) return false;
  out.resize(read);
  return true;
}

// What one try at a line came to; Busy: another program's lock is in the
// way, try again.
enum class Try { Written, NotARecord, Failed, Busy };

Try Failure(DWORD& error) {
  error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION) return Try::Busy;
  if (error == 0) error = ERROR_WRITE_FAULT;
  return Try::Failed;
}

// Under the lock: whether the file is a record, where its end is, whether
// it is new or ends in a cut line, the line written whole and on disk
// before the next writer goes.
Try AppendLocked(HANDLE file, std::string_view signature, std::string_view bytes, DWORD& error) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) return Failure(error);
  const auto length = static_cast<ULONGLONG>(size.QuadPart);
  std::string head;
  if (!ReadAt(file, 0, static_cast<std::size_t>(std::min<ULONGLONG>(length, kRecordHeadSize)), head)) {
    return Failure(error);
  }
  if (!MayAppendTo(head)) return Try::NotARecord;
  std::string out;
  if (length < signature.size()) {
    // Empty, or a signature a full disk cut short.
    out = signature.substr(static_cast<std::size_t>(length));
  } else if (length > signature.size()) {
    std::string end;
    if (!ReadAt(file, length - 2, 2, end)) return Failure(error);
    // A line a full disk cut short: the new one starts on a line of its own.
    if (end != "\r\n") out = "\r\n";
  }
  out += bytes;
  const LARGE_INTEGER none = {};
  if (!SetFilePointerEx(file, none, nullptr, FILE_END) || !WriteAll(file, out) ||
      !FlushFileBuffers(file)) {
    return Failure(error);
  }
  return Try::Written;
}

}  // namespace

AppendResult Win32RecordFile::Append(std::string_view signature, std::string_view bytes,
                                     std::uint32_t& error) {
  error = 0;
  if (NamesDevice(path_)) return AppendResult::NotADiskFile;
  const ULONGLONG start = GetTickCount64();
  const auto waitedTooLong = [start] { return GetTickCount64() - start > kWaitMilliseconds; };
  for (;; Sleep(1)) {
    // Never truncated: an existing record is opened as it stands. Open only
    // for this line: between lines another program may have the file.
    const UniqueHandle file(CreateFileW(Wide(path_), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD failure = 0;
    if (!file.Valid()) {
      if (Failure(failure) == Try::Busy) {
        if (waitedTooLong()) return AppendResult::Held;
        continue;
      }
      error = failure;
      return AppendResult::Failed;
    }
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return AppendResult::NotADiskFile;
    OVERLAPPED at = {};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    // Waits on the lock with the file open: another writer's line takes
    // milliseconds.
    while (!LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      if (Failure(failure) != Try::Busy) {
        error = failure;
        return AppendResult::Failed;
      }
      if (waitedTooLong()) return AppendResult::Held;
      Sleep(1);
    }
    const Try tried = AppendLocked(file.Get(), signature, bytes, failure);
    UnlockFileEx(file.Get(), 0, 1, 0, &at);
    switch (tried) {
      case Try::Written:
        return AppendResult::Written;
      case Try::NotARecord:
        return AppendResult::NotARecord;
      case Try::Failed:
        error = failure;
        return AppendResult::Failed;
      case Try::Busy:
        // Another program locked the bytes this line reads or writes.
        if (waitedTooLong()) return AppendResult::Held;
        break;
    }
  }
}

LocalTime Win32RecordSystem::Now() {
  SYSTEMTIME t = {};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::string Win32RecordSystem::Utf8FromCp932(std::string_view text) const {
  return Utf8From(kShiftJis, text);
}

std::string Win32RecordSystem::Utf8FromScript(std::string_view text) const {
  return Utf8From(CP_ACP, text);
}

RecordConflict FindRecordConflict(const std::u16string& record, const std::string& script) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const UniqueHandle scriptFile(
      CreateFileA(script.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!scriptFile.Valid() || GetFileType(scriptFile.Get()) != FILE_TYPE_DISK) return RecordConflict::None;
  // The same file by any name (another spelling, a short name, a hard
  // link): the same volume and file index. A pipe is never opened.
  if (!NamesDevice(record)) {
    const UniqueHandle recordFile(CreateFileW(Wide(record), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (recordFile.Valid() && GetFileType(recordFile.Get()) == FILE_TYPE_DISK &&
        SameFile(scriptFile.Get(), recordFile.Get())) {
      return RecordConflict::RecordIsScript;
    }
  }
  std::string head;
  if (ReadAt(scriptFile.Get(), 0, kRecordHeadSize, head) && BeginsAsRecord(head)) {
    return RecordConflict::ScriptIsRecord;
  }
  return RecordConflict::None;
}

std::string FullPathUtf8(const std::u16string& name) {
  const DWORD size = GetFullPathNameW(Wide(name), 0, nullptr, nullptr);
  if (size == 0) return Utf8FromWide(Wide(name), static_cast<int>(name.size()));
  std::vector<wchar_t> full(size);
  const DWORD length = GetFullPathNameW(Wide(name), size, full.data(), nullptr);
  if (length == 0 || length >= size) return Utf8FromWide(Wide(name), static_cast<int>(name.size()));
  return Utf8FromWide(full.data(), static_cast<int>(length));
}

std::string AccountUtf8() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return std::string();
  const UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return std::string();
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return std::string();
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  wchar_t user[256], domain[256];
  DWORD userSize = 256, domainSize = 256;
  SID_NAME_USE use;
  if (!LookupAccountSidW(nullptr, sid, user, &userSize, domain, &domainSize, &use)) return std::string();
  std::wstring account = domain;
  if (!account.empty()) account += L'\\';
  account += user;
  return Utf8FromWide(account.data(), static_cast<int>(account.size()));
}

RunLog::RunLog(std::u16string file, std::u16string scriptName, std::string script)
    : fileName_(file),
      scriptName_(std::move(scriptName)),
      script_(std::move(script)),
      file_(std::move(file)),
      record_(file_, system_, codePage_, [this](RecordTrouble trouble, std::uint32_t error) {
        // Never a box: the run must not wait on it.
        switch (trouble) {
          case RecordTrouble::CannotWrite:
            ReportWarningEvent(PNS_EVENT_RECORD_FAILED,
                               {std::to_string(error), ShownName(fileName_), script_});
            break;
          case RecordTrouble::NotARecord:
            ReportWarningEvent(PNS_EVENT_RECORD_NOT_A_RECORD, {ShownName(fileName_), script_});
            break;
          case RecordTrouble::Held:
            ReportWarningEvent(PNS_EVENT_RECORD_HELD, {std::to_string(kRecordWaitSeconds),
                                                       ShownName(fileName_), script_});
            break;
        }
      }) {}

void RunLog::Begin() {
  if (begun_) return;
  begun_ = true;
  record_.Begin(FullPathUtf8(scriptName_), AccountUtf8(), WindowStationIsVisible());
}

void RunLog::SessionEnded(int exitCode) {
  if (record_.Ended()) return;
  Begin();
  record_.SessionEnded(exitCode);
}

}  // namespace pns::win
