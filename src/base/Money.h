#pragma once

#include "UserLocale.h"

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

// An amount of money in whole cents. Money never passes through a binary double on its way
// between the database and the screen: it is parsed from decimal text, kept as cents, and
// written back as decimal text. One rounding rule serves every conversion: half to even at the
// cent, applied to the decimal value (2.345 is 2.34, 2.675 is 2.68).
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // A decimal written with a point and no group separators ("-1234.565"), rounded to the
    // cent; raises an Exception on anything else.
    static Money fromDecimal(const QString& text);
    // The decimal that a double stands for (its shortest exact round-trip text), rounded to the
    // cent: for values that were computed as ratios, never for amounts read or typed.
    static Money fromDouble(double value);
    // What a user typed, in the user's locale ("1.234,56", "R$ 1.234,56", "-3,5"); raises an
    // Exception with a Portuguese message when it is not an amount.
    static Money parse(const QString& text, const QLocale& locale = UserLocale());
    static bool tryParse(const QString& text, Money& value, const QLocale& locale = UserLocale());
    // A scaled integer as the database keeps a NUMERIC: raw × 10^-scale (scale ≥ 0).
    static Money fromScaled(qint64 raw, int scale);

    // The largest amount a numeric(18,2) column holds: 9.999.999.999.999.999,99.
    static constexpr Money columnMax() { return Money(999'999'999'999'999'999); }

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    // For ratios only (a cost per 1K): money itself never goes back through a double.
    double toDouble() const { return double(m_cents) / 100.0; }
    // "1234.56", "-0.05": the SQL literal.
    QString toSql() const;
    // "1.234,56" in the locale, with the group separator and two decimals.
    QString format(const QLocale& locale = UserLocale(), bool groupSeparator = true) const;

    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }
    // The amount times a ratio (a quantity in K, a percentage), rounded as above.
    Money multipliedBy(double factor) const;

    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money& operator+=(Money other) {
        m_cents += other.m_cents;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        m_cents -= other.m_cents;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_cents + b.m_cents); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_cents - b.m_cents); }
    friend constexpr Money operator*(Money a, qint64 times) { return Money(a.m_cents * times); }
    friend constexpr Money operator*(qint64 times, Money a) { return Money(a.m_cents * times); }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

Q_DECLARE_METATYPE(Money)

// A ratio rounded to the given decimals, half to even, on the decimal value it stands for.
double RoundDecimal(double value, int decimals);
