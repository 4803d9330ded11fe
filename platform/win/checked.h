// Win32 calls that can fail, checked: a failure becomes pns::Exception with
// the tool's message for it (the call and the system's error code), so that
// it reaches the error box instead of leaving a window without its parts.
#pragma once

#include <windows.h>

namespace pns::win {

// Throws the message of call with code.
[[noreturn]] void ThrowSystemCallError(const char* call, DWORD code);

// Throws the message of call with GetLastError's code.
[[noreturn]] inline void ThrowLastError(const char* call) { ThrowSystemCallError(call, GetLastError()); }

// result, when it is not null (or zero); else the call's error.
template <typename T>
T ThrowIfNull(T result, const char* call) {
  if (!result) ThrowLastError(call);
  return result;
}

inline void ThrowIfFalse(BOOL ok, const char* call) {
  if (!ok) ThrowLastError(call);
}

// result, when it is not WAIT_FAILED; for the wait functions.
inline DWORD ThrowIfWaitFailed(DWORD result, const char* call) {
  if (result == WAIT_FAILED) ThrowLastError(call);
  return result;
}

}  // namespace pns::win
