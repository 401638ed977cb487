#pragma once
// A point in time to the second, as MFC's CTime: local-time parts and formatting.

#include "platform/core/CString.h"

#include <ctime>

class CTime {
public:
    CTime() = default;
    explicit CTime(std::time_t time) : m_time(time) {}
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    // 1 = Sunday ... 7 = Saturday
    int GetDayOfWeek() const { return Local().tm_wday + 1; }
    // strftime conversions in UTF-16
    CString Format(const WCHAR* format) const;

    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    std::tm Local() const;
    std::time_t m_time = 0;
};
