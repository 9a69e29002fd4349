#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// A date-time as a count of days since 30 December 1899 with the time as the fraction of the
// day; 0 means "no date". Dates before the epoch keep the time as a positive fraction.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : m_days(days) {}

    static TDateTime fromDate(const QDate& date);
    static TDateTime fromTime(const QTime& time);
    static TDateTime fromDateTime(const QDateTime& dateTime);
    static TDateTime fromDateTime(const QDate& date, const QTime& time);
    static TDateTime now();
    static TDateTime today();

    constexpr double value() const { return m_days; }
    constexpr bool isNull() const { return m_days == 0; }

    // whole-day part and time-of-day fraction
    TDateTime dateOnly() const;
    TDateTime timeOnly() const;

    QDate date() const;
    QTime time() const;
    QDateTime toDateTime() const;

    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.m_days == b.m_days; }
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.m_days <=> b.m_days; }

private:
    double m_days = 0;
};

// A date without time and a time without date: the same value, told apart by the mapping of
// entity properties ("TDate", "TTime").
class TDate : public TDateTime {
public:
    constexpr TDate() = default;
    constexpr explicit TDate(double days) : TDateTime(days) {}
    constexpr TDate(TDateTime value) : TDateTime(value.value()) {}
};

class TTime : public TDateTime {
public:
    constexpr TTime() = default;
    constexpr explicit TTime(double days) : TDateTime(days) {}
    constexpr TTime(TDateTime value) : TDateTime(value.value()) {}
};

// The same day and time months later (earlier when negative); the last day of a shorter month.
TDateTime IncMonth(TDateTime dateTime, int months);

// Day `day` of a month, kept inside it: 31 in April is the 30th, 30 in February its last day.
// A day below 1 is the 1st.
TDateTime DayInMonth(int year, int month, int day);
