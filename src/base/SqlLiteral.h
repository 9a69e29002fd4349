#pragma once

#include "DateTime.h"

#include <QString>

// Values pasted into SQL text, in the forms Firebird reads whatever the user's locale.
namespace SqlLiteral {

// 'text' with its quotes doubled and its control characters but tab and line breaks left out.
QString Quoted(const QString& text);
// YYYY-MM-DD, quoted when asked.
QString Date(TDateTime date, bool quoted = true);
// YYYY-MM-DD hh:mm:ss, quoted when asked.
QString Timestamp(TDateTime dateTime, bool quoted = true);

} // namespace SqlLiteral
