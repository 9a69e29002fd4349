#pragma once

#include <QDateTime>
#include <QVariant>

// What a QVariant holds, as the SQL formatting, the statement parameters and the settings
// store tell values apart.
enum class TValueKind { Empty, Boolean, Integer, Float, Money, Text, DateTime, Date, Time, Other };

TValueKind ValueKindOf(const QVariant& value);

// A date-time held as QDateTime or as TDateTime.
QDateTime DateTimeOf(const QVariant& value);

class Money;
// An amount held as Money, as a decimal text, or as a number (a double is taken for the
// decimal it stands for).
Money MoneyOf(const QVariant& value);
