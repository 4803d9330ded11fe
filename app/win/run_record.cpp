#include "app/win/run_record.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "event_messages.h"  // generated from app/event_messages.mc
#include "platform/win/ansi.h"
#include "platform/win/files.h"
#include "platform/win/unattended.h"

namespace pns::win {
namespace {

// Code page 932 is named, not the process's code page (CP_ACP): the tool's
// texts and Shift-JIS scripts are that, whatever the system's locale.
constexpr UINT kShiftJis = 932;

// The lock is a byte far past any record's end: writers wait for each
// other, while a reader (Notepad, type) that reads the text meanwhile is
// never refused.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0;

// How long a writer waits for another one's line before it gives up: a
// line takes milliseconds, and the run must never hang on its record.
constexpr ULONGLONG kLockWaitMilliseconds = 10000;

std::string Utf8FromWide(const wchar_t* text, int units) {
  if (units <= 0) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

bool Lock(HANDLE file, OVERLAPPED& at) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION || GetTickCount64() - start > kLockWaitMilliseconds) {
      return false;
    }
    Sleep(1);
  }
}

}  // namespace

std::uint32_t Win32RecordFile::Append(std::string_view signature, std::string_view bytes) {
  if (!file_.Valid()) {
    // Never truncated: an existing record is opened as it stands.
    file_.Reset(CreateFileW(Wide(path_), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_.Valid()) {
      const DWORD error = GetLastError();
      file_.Reset();
      return error;
    }
  }
  const HANDLE file = file_.Get();
  OVERLAPPED at = {};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  if (!Lock(file, at)) {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_LOCK_VIOLATION;
  }
  // Under the lock: where the end is, whether the file is new, the line
  // written whole and on disk before the next writer goes.
  DWORD error = 0;
  LARGE_INTEGER size = {};
  const LARGE_INTEGER none = {};
  if (!GetFileSizeEx(file, &size) || !SetFilePointerEx(file, none, nullptr, FILE_END) ||
      (size.QuadPart == 0 && !WriteAll(file, signature)) || !WriteAll(file, bytes) ||
      !FlushFileBuffers(file)) {
    error = GetLastError();
    if (error == 0) error = ERROR_WRITE_FAULT;
  }
  UnlockFileEx(file, 0, 1, 0, &at);
  // A failed handle is dropped: the next line opens the file again.
  if (error != 0) file_.Reset();
  return error;
}

LocalTime Win32RecordSystem::Now() {
  SYSTEMTIME t = {};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

std::string Win32RecordSystem::Utf8FromCp932(std::string_view text) const {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(kShiftJis, 0, text.data(), length, nullptr, 0);
  if (units <= 0) return std::string();
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(kShiftJis, 0, text.data(), length, wide.data(), units);
  return Utf8FromWide(wide.data(), units);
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
      record_(file_, system_, codePage_, [this](std::uint32_t error) {
        // Never a box: the run must not wait on it.
        ReportWarningEvent(PNS_EVENT_RECORD_FAILED,
                           {std::to_string(error), ShownName(fileName_), script_});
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
