#pragma once

#include "base/DateTime.h"

#include <QString>

// A recurrence's months are typed and shown as the user writes them, "MM/AAAA", and kept as
// "YYYY-MM", which sorts.
namespace RecurrenceMonths {

// the mask of a month's edit
QString Mask();
// "2027-01" → "01/2027"; empty for a text that names no month
QString Shown(const QString& stored);
// "01/2027" → "2027-01"; empty for an edit left blank or half typed
QString Stored(const QString& typed);
// the box that records the month of day as applied
QString ApplyCaption(TDateTime day);

} // namespace RecurrenceMonths
