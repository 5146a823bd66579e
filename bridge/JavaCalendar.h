#pragma once
// Dates from the engine read through java.util.Calendar in the virtual
// machine's default time zone (the machine's local time).

#include "bridge/EngineCall.h"
#include "bridge/FileTime.h"

namespace bridge {

struct CalendarFields {
    int year = 0;
    int month = 0; // 0..11, as Calendar counts
    int day = 0;
    int hour = 0; // 0..23
    int minute = 0;
    int second = 0;
};

// Calendar.getInstance(), setTime(date), then get() of each field.
bool ReadCalendarFields(EngineCall& call, jclass calendarClass, jobject date, CalendarFields& out);

// The date as a FILETIME of its local time with zero milliseconds; a zero
// FILETIME when it cannot be converted.
FileTime CalendarToFileTime(const CalendarFields& fields);

} // namespace bridge
