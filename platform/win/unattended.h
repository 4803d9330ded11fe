// What the tool needs to know and do when nobody may be watching: whether
// its windows can be seen at all, and the event log as the place for an
// error that no box can show.
#pragma once

#include <string>
#include <vector>

namespace pns::win {

// False on a window station that is not interactive, as a task that runs
// whether or not a user is logged on gets. When the station cannot be
// asked, it is taken as visible: the box is what the tool has always shown.
bool WindowStationIsVisible();

// An error entry in the Application event log, with the tool's name as its
// source: eventId is the id of its text in the exe's message table
// (event_messages.h), strings the text's inserts.
void ReportErrorEvent(unsigned long eventId, const std::vector<std::string>& strings);

// The same as information: an outcome that is no failure (a check that
// found no problem).
void ReportInformationEvent(unsigned long eventId, const std::vector<std::string>& strings);

// The same as a warning: something went wrong that did not stop the tool
// (a record that could not be written).
void ReportWarningEvent(unsigned long eventId, const std::vector<std::string>& strings);

}  // namespace pns::win
