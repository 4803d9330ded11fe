#include "platform/win/unattended.h"

#include <windows.h>

namespace pns::win {
namespace {
constexpr char kEventSource[] = "pnscript";

void WriteEvent(WORD type, DWORD eventId, const std::vector<std::string>& strings) {
  const HANDLE source = RegisterEventSourceA(nullptr, kEventSource);
  if (!source) return;
  std::vector<const char*> pointers;
  for (const std::string& s : strings) pointers.push_back(s.c_str());
  ReportEventA(source, type, 0, eventId, nullptr, static_cast<WORD>(pointers.size()), 0,
               pointers.data(), nullptr);
  DeregisterEventSource(source);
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
