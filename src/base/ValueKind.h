#pragma once

#include <QDateTime>
#include <QVariant>

// What a QVariant holds, as the SQL formatting, the statement parameters and the settings
// store tell values apart.
enum class TValueKind { Empty, Boolean, Integer, Float, Text, DateTime, Date, Time, Other };

TValueKind ValueKindOf(const QVariant& value);

// A date-time held as QDateTime or as TDateTime.
QDateTime DateTimeOf(const QVariant& value);
