#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TBaseData;

// Rows of a grid for a spreadsheet: the texts as the grid shows them, fields separated by ";"
// and lines by CR LF, in UTF-8 behind a byte-order mark, which is how spreadsheets set up for
// Brazil open a file without asking (a comma there is the decimal separator).
namespace HelperCsv {

inline constexpr QChar Separator = u';';

// The field as written: between double quotes, with its quotes doubled, when it holds the
// separator, a quote or a line break; as it is otherwise.
QString Field(const QString& text);

// The titles of columns and then every row in the dataset's order (filtered and sorted).
QByteArray FromData(const TBaseData& data, const QList<int>& columns);

// Writes FromData to fileName, whole or not at all; raises an Exception naming the file.
void Save(const TBaseData& data, const QList<int>& columns, const QString& fileName);

} // namespace HelperCsv
