#pragma once

#include <QString>
#include <QStringList>

// Which tables a statement changes, as the open screens need to know.
namespace ChangedTables {

// The table an insert, update, update-or-insert, merge or delete names, followed by the tables
// the database keeps from it by its triggers (the daily balances from the entries, the invoices
// from the card forecasts, the plan dates from the movements); empty for any other statement.
QStringList Of(const QString& statement);

// Whether a select reads one of the tables (named anywhere in its text).
bool Reads(const QString& select, const QStringList& tables);

} // namespace ChangedTables
