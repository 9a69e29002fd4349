#pragma once

#include "DateTime.h"

#include <QString>
#include <initializer_list>

// The days a record may carry. The engine takes years 1 to 9999, but a year typed as 0001 or
// 9999 is a slip of the keyboard, and the rules that count months from a day (installments,
// invoices, recurrences) would fill the books with it.
inline constexpr char kDateOutOfRange[] = "Data fora do intervalo aceito (01/01/1900 a 31/12/2099)";

// Whether a day is set and lies outside 01/01/1900 to 31/12/2099; a missing day is for each
// model's own check.
bool OutOfAcceptedRange(TDateTime day);

// One day a model carries, and the property that holds it.
struct TDayField {
    TDateTime day;
    const char* property;
};
// The property of the first day outside the range; empty when every day lies inside it.
QString FirstDayOutOfRange(std::initializer_list<TDayField> days);
