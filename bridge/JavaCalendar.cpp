/*
 * Reads a Java date's fields through java.util.Calendar and converts them to a FILETIME.
 * ReadCalendarFields returns false when a method or field is missing or an engine call throws; an
 * exception thrown by a call stays pending for the caller.
 */
#include "bridge/JavaCalendar.h"
#include "bridge/Trace.h"

#include <cstdio>

namespace bridge {

namespace {

bool StaticIntField(EngineCall& call, jclass cls, const char* name, jint& out) {
    JNIEnv* env = call.env();
    // Calendar's field numbers are read from its static constants rather than fixed in the code.
    jfieldID field = env->GetStaticFieldID(cls, name, "I");
    if (field == nullptr) {
        env->ExceptionClear();
        return false;
    }
    out = env->GetStaticIntField(cls, field);
    return true;
}

} // namespace

bool ReadCalendarFields(EngineCall& call, jclass calendarClass, jobject date, CalendarFields& out) {
    if (calendarClass == nullptr || date == nullptr)
        return false;
    JNIEnv* env = call.env();
    jmethodID getInstance =
        call.StaticMethod(calendarClass, "getInstance", "()Ljava/util/Calendar;");
    jmethodID setTime = call.Method(calendarClass, "setTime", "(Ljava/util/Date;)V");
    jmethodID get = call.Method(calendarClass, "get", "(I)I");
    if (getInstance == nullptr || setTime == nullptr || get == nullptr)
        return false;
    jobject calendar = env->CallStaticObjectMethod(calendarClass, getInstance);
    // On these early returns the calendar reference stays in the caller's local frame, which
    // releases it.
    if (calendar == nullptr || call.Pending())
        return false;
    env->CallVoidMethod(calendar, setTime, date);
    if (call.Pending())
        return false;

    struct Field {
        const char* name;
        int* target;
    };
    // Each entry pairs a Calendar constant with the output field it fills; a failure partway
    // leaves the earlier fields already written.
    const Field fields[] = {
        {"YEAR", &out.year},        {"MONTH", &out.month},   {"DAY_OF_MONTH", &out.day},
        {"HOUR_OF_DAY", &out.hour}, {"MINUTE", &out.minute}, {"SECOND", &out.second},
    };
    for (const auto& field : fields) {
        jint number = 0;
        if (!StaticIntField(call, calendarClass, field.name, number))
            return false;
        *field.target = env->CallIntMethod(calendar, get, number);
        if (call.Pending())
            return false;
    }
    env->DeleteLocalRef(calendar);
    return true;
}

FileTime CalendarToFileTime(const CalendarFields& fields) {
    bridge::Trace("month %d\n en system  %d\n", fields.month, fields.month + 1);
    FileTime time;
    // Calendar counts months from 0, so MONTH 0 (January) becomes month 1; a date CivilToFileTime
    // rejects, such as a year before 1601, yields a zero FILETIME.
    if (!CivilToFileTime(fields.year, fields.month + 1, fields.day, fields.hour, fields.minute,
                         fields.second, time))
        return FileTime{};
    return time;
}

} // namespace bridge
