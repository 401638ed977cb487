/*
 * Builds a time_t from local calendar fields and turns it back into fields or text, using the C
 * library's time zone both ways.
 */
#include "platform/core/CTime.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative flag makes mktime decide whether daylight saving applies on that date; 0 would
    // put summer times an hour off.
    parts.tm_isdst = -1;
    m_time = std::mktime(&parts);
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::Local() const {
    std::tm parts{};
    localtime_r(&m_time, &parts);
    return parts;
}

CString CTime::Format(const WCHAR* format) const {
    const std::string pattern = lumora::ToUtf8(format ? format : u"");
    const std::tm parts = Local();
    char buffer[512];
    const std::size_t n = pattern.empty() ? 0 : std::strftime(buffer, sizeof buffer, pattern.c_str(), &parts);
    return CString(lumora::FromUtf8(std::string_view(buffer, n)));
}
