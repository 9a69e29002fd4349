/*
 * Converts amounts between whole cents and decimal text. Every reading path reduces its input to a
 * sign, integer digits and fraction digits and hands them to centsOf. centsOf builds the cents
 * with an overflow check and rounds half to even on the digits past the cent. fromDecimal and
 * fromDouble read point-separated text, while tryParse first strips currency symbols, sign and
 * locale groups. RoundDecimal applies the same digit rounding to a double's shortest text.
 */
#include "Money.h"

#include "Exception.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// QVariant's toDouble and toString work on an amount too, for code that only shows it.
const bool kConvertersRegistered = [] {
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    QMetaType::registerConverter<Money, QString>(&Money::toSql);
    return true;
}();

constexpr qint64 kMaxCents = std::numeric_limits<qint64>::max() - 1; // room for the rounding

// value × 10 + digit, false when it would pass kMaxCents
bool appendDigit(qint64& value, int digit) {
    // Checked before multiplying so nothing overflows: were kMaxCents 99, value 9 could take digit
    // 9 because 9 ≤ (99 - 9) / 10 = 9, but not when value is 10.
    if (value > (kMaxCents - digit) / 10)
        return false;
    value = value * 10 + digit;
    return true;
}

// Cents of a decimal given as its sign, integer digits and fraction digits; the digits past
// the cent decide the rounding, half to even. False when the value does not fit.
bool centsOf(bool negative, QStringView integer, QStringView fraction, qint64& cents) {
    qint64 value = 0;
    for (const QChar digit : integer)
        if (!appendDigit(value, digit.digitValue()))
            return false;
    for (int i = 0; i < 2; ++i)
        if (!appendDigit(value, i < fraction.size() ? fraction[i].digitValue() : 0))
            return false;
    if (fraction.size() > 2) {
        const QStringView rest = fraction.mid(2);
        const int first = rest[0].digitValue();
        bool beyondHalf = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest[i] != '0')
                beyondHalf = true;
        // 2.345 leaves 234, which is even, so it stays 2.34; 2.675 turns odd 267 into 268; 2.3451
        // goes up to 235 because a later digit passes the half. value is at most kMaxCents here,
        // so the increment cannot overflow.
        if (first > 5 || (first == 5 && beyondHalf) || (first == 5 && value % 2 == 1))
            ++value;
    }
    cents = negative ? -value : value;
    return true;
}

bool allDigits(QStringView text) {
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// "-123.4567" into cents; false when it is not such a decimal.
bool parseDecimal(QStringView text, qint64& cents) {
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf('.');
    const QStringView integer = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // One side of the point may be empty, so "5." and ".5" are accepted, while a lone "." or an
    // empty text is not.
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        return false;
    return centsOf(negative, integer, fraction, cents);
}

} // namespace

Money Money::fromDecimal(const QString& text) {
    qint64 cents = 0;
    if (!parseDecimal(QStringView(text).trimmed(), cents))
        throw Exception(QStringLiteral("Valor inválido: \"%1\".").arg(text));
    return Money(cents);
}

Money Money::fromDouble(double value) {
    if (!std::isfinite(value))
        throw Exception(QStringLiteral("Valor inválido."));
    char buffer[400];
    // With no precision, fixed format writes the shortest text that reads back as the same double,
    // so 0.1 is "0.1" rather than its binary expansion; values past kMaxCents fail in
    // parseDecimal.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    qint64 cents = 0;
    if (result.ec != std::errc() ||
        !parseDecimal(QString::fromLatin1(buffer, int(result.ptr - buffer)), cents))
        throw Exception(QStringLiteral("Valor fora do limite."));
    return Money(cents);
}

bool Money::tryParse(const QString& text, Money& value, const QLocale& locale) {
    QString clean = text.trimmed();
    clean.remove(QStringLiteral("R$"));
    clean.remove(locale.currencySymbol());
    clean.remove(QChar(0x00A0)); // the group separator of some locales is a no-break space
    clean.remove(' ');
    if (clean.isEmpty())
        return false;
    bool negative = false;
    if (clean.startsWith('-') || clean.startsWith(locale.negativeSign())) {
        negative = true;
        clean = clean.mid(1);
    }
    const QString decimal = locale.decimalPoint();
    // The last decimal mark splits the text, so with comma decimals and point groups "1.234,56"
    // gives integer 1.234 and fraction 56.
    const qsizetype point = clean.lastIndexOf(decimal);
    QString integer = point < 0 ? clean : clean.left(point);
    const QString fraction = point < 0 ? QString() : clean.mid(point + decimal.size());
    const QString group = locale.groupSeparator();
    if (!group.isEmpty() && integer.contains(group)) {
        // groups of three digits after the first
        const QStringList parts = integer.split(group);
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts[i].size() != 3)
                return false;
        if (parts[0].isEmpty())
            return false;
        integer = parts.join(QString());
    }
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        return false;
    qint64 cents = 0;
    if (!centsOf(negative, integer, fraction, cents))
        return false;
    value = Money(cents);
    return true;
}

Money Money::parse(const QString& text, const QLocale& locale) {
    Money value;
    if (!tryParse(text, value, locale))
        throw Exception(QStringLiteral("\"%1\" não é um valor válido.").arg(text.trimmed()));
    return value;
}

Money Money::fromScaled(qint64 raw, int scale) {
    if (scale == 2)
        return Money(raw);
    if (scale < 2) {
        qint64 cents = raw;
        // Fewer than two decimals are scaled up: raw 5 at scale 0 is 500 cents.
        for (int i = scale; i < 2; ++i)
            cents *= 10;
        return Money(cents);
    }
    const bool negative = raw < 0;
    // The left zeros guarantee at least one integer digit: raw 5 at scale 4 is "00005", integer
    // "0" and fraction "0005", which gives 0 cents; 12345 at scale 4 gives 1.23.
    QString digits = QString::number(negative ? -raw : raw).rightJustified(scale + 1, '0');
    qint64 cents = 0;
    centsOf(negative, QStringView(digits).left(digits.size() - scale),
            QStringView(digits).right(scale), cents);
    return Money(cents);
}

QString Money::toSql() const {
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    // The sign is written apart from the magnitude so that amounts under one keep it: -5 cents is
    // "-0.05".
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::format(const QLocale& locale, bool groupSeparator) const {
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    QLocale shown = locale;
    shown.setNumberOptions(groupSeparator ? QLocale::DefaultNumberOptions
                                          : QLocale::OmitGroupSeparator);
    // Only the whole part goes through the locale; the cents follow its decimal mark, so with
    // point groups and comma decimals 123456 cents show as 1.234,56.
    return (m_cents < 0 ? locale.negativeSign() : QString()) + shown.toString(magnitude / 100) +
           locale.decimalPoint() +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

Money Money::multipliedBy(double factor) const {
    // The product in whole units goes through fromDouble: 0.05 × 0.5 is 0.025, and its shortest
    // text rounds half to even to 0.02.
    return fromDouble(double(m_cents) * factor / 100.0);
}

double RoundDecimal(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return value;
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf('.');
    // Nothing needs rounding when the text has no point or no more decimals than asked; past this
    // check rest always holds at least one digit.
    if (point < 0 || text.size() - point - 1 <= decimals)
        return value;
    QString digits = text.left(point) + text.mid(point + 1, decimals);
    const QStringView rest = QStringView(text).mid(point + 1 + decimals);
    bool beyondHalf = false;
    for (qsizetype i = 1; i < rest.size(); ++i)
        if (rest[i] != '0')
            beyondHalf = true;
    const int first = rest[0].digitValue();
    const int last = digits.isEmpty() ? 0 : digits.back().digitValue();
    bool up = first > 5 || (first == 5 && (beyondHalf || last % 2 == 1));
    // add one unit at the last kept digit, carrying to the left
    for (qsizetype i = digits.size() - 1; up && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            up = false;
        }
    }
    // A carry through every digit adds a leading one: 9.995 at two decimals keeps "999", rounds up
    // because 9 is odd, carries to "000" and becomes "1000", read as 10.00.
    if (up)
        digits.prepend('1');
    const qsizetype integerDigits = digits.size() - decimals;
    const QString rounded = digits.left(integerDigits) + '.' + digits.mid(integerDigits);
    return (negative ? -1.0 : 1.0) * rounded.toDouble();
}
