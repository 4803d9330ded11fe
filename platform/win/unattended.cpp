#include "platform/win/unattended.h"

#include <windows.h>

#include "platform/win/handle.h"

namespace pns::win {
namespace {
constexpr char kEventSource[] = "pnscript";

// The log is the last place left to tell: where it cannot take the entry,
// there is nowhere to say so, and the exit code still tells.
void WriteEvent(WORD type, DWORD eventId, const std::vector<std::string>& strings) {
  const UniqueEventSource source(RegisterEventSourceA(nullptr, kEventSource));
  if (!source.Valid()) return;
  std::vector<const char*> pointers;
  for (const std::string& s : strings) pointers.push_back(s.c_str());
  ReportEventA(source.Get(), type, 0, eventId, nullptr, static_cast<WORD>(pointers.size()), 0,
               pointers.data(), nullptr);
}
}  // namespace

bool WindowStationIsVisible() {
  const HWINSTA station = GetProcessWindowStation();
  if (!station) return true;
  USEROBJECTFLAGS flags = {};
  DWORD needed = 0;
  if (!GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, &needed)) return true;
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

void ReportErrorEvent(unsigned long eventId, const std::vector<std::string>& strings) {
  WriteEvent(EVENTLOG_ERROR_TYPE, eventId, strings);
}

void ReportInformationEvent(unsigned long eventId, const std::vector<std::string>& strings) {
  WriteEvent(EVENTLOG_INFORMATION_TYPE, eventId, strings);
}

void ReportWarningEvent(unsigned long eventId, const std::vector<std::string>& strings) {
  WriteEvent(EVENTLOG_WARNING_TYPE, eventId, strings);
}

}  // namespace pns::win
