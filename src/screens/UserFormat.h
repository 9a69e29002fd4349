#pragma once

#include "base/DateTime.h"

#include <QString>

class QLineEdit;

// Dates, times and numbers as the user reads and types them, in the program's locale.

// Reads "dd/MM/yyyy", "dd/MM/yyyy hh:mm[:ss]" or "hh:mm[:ss]" (day, month and year in the
// order of the locale's short date format); false when the text is none of them.
bool TryStrToDateTime(const QString& text, TDateTime& value);

// The same for a masked edit, which must also be filled as its mask asks.
bool TryMaskedDateTime(const QLineEdit* edit, TDateTime& value);
// The date of a masked edit; raises "Existe um campo de data e/ou hora preenchido
// incorretamente" naming the edit when it holds none.
TDateTime MaskedDateTime(const QLineEdit* edit);
extern const QString kBadDateMessage;

// The date in the locale's short format, followed by " hh:mm:ss" when it has a time; a time
// without a date shows only the time; no date shows nothing.
QString DateTimeToStr(TDateTime value);

// A number with the locale's decimal separator and no thousand separators ("1234,5").
QString FloatToStr(double value);

// A number with thousand separators and the given decimals ("1.234,50").
QString FormatNumber(double value, int decimals);
