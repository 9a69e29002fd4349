#pragma once

#include <QLocale>
#include <QString>

// The program is Brazilian: dates are read and written dd/MM/yyyy and numbers with the pt_BR
// separators, whatever the system's locale, so that a screen always reads what it wrote.
const QLocale& UserLocale();

// A number as the user types it ("1.234,5", "-0,25", "1234"): the same number as an SQL
// literal ("1234.5"), digit for digit; false when the text is not such a number (a misplaced
// thousands separator included: "1.5" is neither 1,5 nor 15).
bool UserNumberToSql(const QString& text, QString& literal);
