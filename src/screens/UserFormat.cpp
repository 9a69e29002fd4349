/*
 * Converts text the user types or reads into dates, times and numbers, and back, in the user's
 * locale. TryStrToDateTime splits the text at spaces and passes each token to readDate or
 * readTime, and both split the numbers out with readNumbers. readDate takes the order of day,
 * month and year, and the separator, from dateOrder, which derives them from the locale's short
 * date format. The masked-edit functions put the edit's own mask check in front of this parsing,
 * and the formatting functions go the other way through the same locale.
 */
#include "UserFormat.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace {

// The positions of day, month and year in the locale's short date format.
struct DateOrder {
    // These are used as they stand when the format lacks d, M or y: day, then month, then year,
    // separated by '/'.
    int day = 0, month = 1, year = 2;
    QChar separator = '/';
};

DateOrder dateOrder(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    DateOrder order;
    QList<QPair<qsizetype, char>> parts = {
        {format.indexOf('d'), 'd'}, {format.indexOf('M'), 'M'}, {format.indexOf('y'), 'y'}};
    for (const auto& part : parts)
        if (part.first < 0)
            return order;
    // Sorting the (position, letter) pairs by position gives each field its rank: "M/d/yy" has M
    // at 0, d at 2 and y at 4, so month is 0, day 1 and year 2.
    std::sort(parts.begin(), parts.end());
    for (int i = 0; i < 3; ++i) {
        if (parts[i].second == 'd')
            order.day = i;
        else if (parts[i].second == 'M')
            order.month = i;
        else
            order.year = i;
    }
    // The first non-letter in the format becomes the separator, so "dd.MM.yyyy" gives '.'; a
    // format made only of letters keeps '/'.
    for (const QChar c : format)
        if (!c.isLetter()) {
            order.separator = c;
            break;
        }
    return order;
}

bool readNumbers(const QString& text, QChar separator, int minCount, int maxCount,
                 QList<int>& numbers) {
    const QStringList parts = text.split(separator);
    // Checking the count first keeps the callers' indexes into numbers in range; an empty part, as
    // in "1//2024", fails, and so does a negative one.
    if (parts.size() < minCount || parts.size() > maxCount)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok || part.trimmed().isEmpty() || number < 0)
            return false;
        numbers << number;
    }
    return true;
}

bool readDate(const QString& text, QDate& date) {
    const DateOrder order = dateOrder(UserLocale());
    QList<int> numbers;
    if (!readNumbers(text, order.separator, 3, 3, numbers))
        return false;
    int year = numbers[order.year];
    // Two-digit years pivot at 50: 49 reads as 2049 and 50 as 1950.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;
    date = QDate(year, numbers[order.month], numbers[order.day]);
    // QDate refuses impossible days such as 31/02, so that text fails instead of rolling over into
    // March.
    return date.isValid();
}

bool readTime(const QString& text, QTime& time) {
    QList<int> numbers;
    if (!readNumbers(text, ':', 2, 3, numbers))
        return false;
    // Seconds default to 0; QTime refuses an hour above 23 or a minute or second above 59.
    time = QTime(numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0);
    return time.isValid();
}

} // namespace

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    // simplified merges runs of spaces, so "1/2/2024   10:00" still gives two tokens.
    const QStringList parts = text.simplified().split(' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    QDate date;
    QTime time;
    if (parts.size() == 2) {
        if (!readDate(parts[0], date) || !readTime(parts[1], time))
            return false;
        value = TDateTime::fromDateTime(date, time);
        return true;
    }
    // A single token is tried as a date first; "10:30" does not split into three parts at the date
    // separator, fails there, and is then read as a time.
    if (readDate(parts[0], date)) {
        value = TDateTime::fromDate(date);
        return true;
    }
    if (readTime(parts[0], time)) {
        value = TDateTime::fromTime(time);
        return true;
    }
    return false;
}

bool TryMaskedDateTime(const QLineEdit* edit, TDateTime& value) {
    // The mask check runs first and short-circuits, so a half-filled mask is refused without
    // parsing.
    return edit->hasAcceptableInput() && TryStrToDateTime(edit->text(), value);
}

const QString kBadDateMessage =
    QStringLiteral("Existe um campo de data e/ou hora preenchido incorretamente");

TDateTime MaskedDateTime(const QLineEdit* edit) {
    TDateTime value;
    if (!TryMaskedDateTime(edit, value))
        throw Exception(kBadDateMessage, edit->objectName());
    return value;
}

QString DateTimeToStr(TDateTime value) {
    if (value.isNull())
        return {};
    // The time always uses 24-hour HH:mm:ss, whatever the locale's own time format.
    const QString time = value.time().toString(QStringLiteral("HH:mm:ss"));
    if (value.dateOnly().isNull())
        return time;
    const QString date = UserLocale().toString(value.date(), QLocale::ShortFormat);
    return value.timeOnly().isNull() ? date : date + ' ' + time;
}

QString FloatToStr(double value) {
    QLocale locale = UserLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString FormatNumber(double value, int decimals) {
    QLocale locale = UserLocale();
    // Clearing OmitGroupSeparator makes the groups show even when the user's locale carries that
    // option; FloatToStr sets the option instead.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}
