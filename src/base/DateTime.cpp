/*
 * Converts between Qt dates and times and a day count whose fraction is the time of day, using
 * Julian day numbers shifted by kEpochJulianDay. date() and time() split a value into its
 * truncated whole days and the absolute leftover fraction. IncMonth and DayInMonth build new
 * values through fromDate and fromDateTime.
 */
#include "DateTime.h"

#include <cmath>

namespace {
constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899
constexpr double kMsecsPerDay = 86400000.0;

double timeFraction(const QTime& time) {
    return time.isValid() ? time.msecsSinceStartOfDay() / kMsecsPerDay : 0.0;
}
} // namespace

TDateTime TDateTime::fromDate(const QDate& date) {
    return date.isValid() ? TDateTime(double(date.toJulianDay() - kEpochJulianDay)) : TDateTime();
}

TDateTime TDateTime::fromTime(const QTime& time) {
    return TDateTime(timeFraction(time));
}

TDateTime TDateTime::fromDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid())
        return fromTime(time);
    const double days = double(date.toJulianDay() - kEpochJulianDay);
    // Before the epoch the fraction is subtracted so that truncation still yields the day: 29
    // December 1899 at 06:00 is -1 - 0.25 = -1.25, whose trunc is -1 and whose timeOnly is 0.25.
    return TDateTime(days < 0 ? days - timeFraction(time) : days + timeFraction(time));
}

TDateTime TDateTime::fromDateTime(const QDateTime& dateTime) {
    return fromDateTime(dateTime.date(), dateTime.time());
}

TDateTime TDateTime::now() {
    return fromDateTime(QDateTime::currentDateTime());
}

TDateTime TDateTime::today() {
    return fromDate(QDate::currentDate());
}

TDateTime TDateTime::dateOnly() const {
    return TDateTime(std::trunc(m_days));
}

TDateTime TDateTime::timeOnly() const {
    return TDateTime(std::fabs(m_days - std::trunc(m_days)));
}

QDate TDateTime::date() const {
    return QDate::fromJulianDay(kEpochJulianDay + qint64(std::trunc(m_days)));
}

QTime TDateTime::time() const {
    // round to the millisecond so that values read back from the database compare equal
    auto msecs = qint64(std::llround(timeOnly().value() * kMsecsPerDay));
    // A fraction just under one can round to 86400000 ms, which is not a time of day, so it is
    // held at the day's last millisecond.
    if (msecs >= qint64(kMsecsPerDay))
        msecs = qint64(kMsecsPerDay) - 1;
    return QTime::fromMSecsSinceStartOfDay(int(msecs));
}

QDateTime TDateTime::toDateTime() const {
    return QDateTime(date(), time());
}

TDateTime IncMonth(TDateTime dateTime, int months) {
    if (dateTime.isNull())
        return dateTime;
    return TDateTime::fromDateTime(dateTime.date().addMonths(months), dateTime.time());
}

TDateTime DayInMonth(int year, int month, int day) {
    const QDate first(year, month, 1);
    if (!first.isValid())
        return TDateTime();
    // An invalid year or month leaves first invalid and gives the null value.
    return TDateTime::fromDate(first.addDays(qBound(1, day, first.daysInMonth()) - 1));
}
