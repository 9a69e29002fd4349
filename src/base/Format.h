#pragma once

#include <QString>
#include <QVariantList>

// printf-like formatting of SQL and messages: %s, %d, %u, %x, %f, %g, %e, %n, %m and %%,
// each with optional "index:", "-", width and ".precision". Numbers always use a decimal
// point, so a formatted SQL text does not depend on the user's locale.
// Raises an Exception when the format and the arguments do not agree.
QString Format(const QString& format, const QVariantList& args);
