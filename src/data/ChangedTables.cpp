/*
 * Finds the tables a write statement changes and whether a select depends on them. Of returns
 * lowercase names, the form Reads compares against, so its list can be passed straight to Reads.
 */
#include "ChangedTables.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// what the database's triggers write when a table changes, and the view and procedure that read
// the daily figures
const QHash<QString, QStringList>& keptFrom() {
    static const QHash<QString, QStringList> kept{
        {QStringLiteral("financial"),
         {QStringLiteral("plan_balance"), QStringLiteral("plan_balance_day"),
          QStringLiteral("plan_balance_total"), QStringLiteral("plan_balance_of")}},
        {QStringLiteral("financial_forecast"), {QStringLiteral("invoice_card")}},
        {QStringLiteral("inventory"), {QStringLiteral("aclub_signature_point_dates")}},
        {QStringLiteral("aclub_signature_point"), {QStringLiteral("aclub_signature_point_dates")}},
    };
    return kept;
}

} // namespace

namespace ChangedTables {

QStringList Of(const QString& statement) {
    // Update-or-insert comes before plain update in the alternation; otherwise "update or insert
    // into x" would stop at "update" and capture "or" as the table.
    static const QRegularExpression write(
        QStringLiteral(R"(^\s*(?:update\s+or\s+insert\s+into|insert\s+into|merge\s+into|)"
                       R"(delete\s+from|update)\s+"?([a-z_][a-z0-9_$]*))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = write.match(statement);
    if (!match.hasMatch())
        return {};
    // Lowered so that "UPDATE Financial" finds the key financial and comes back with its four
    // balance tables.
    const QString table = match.captured(1).toLower();
    return QStringList{table} + keptFrom().value(table);
}

bool Reads(const QString& select, const QStringList& tables) {
    // The select is lowered first because this pattern, unlike the one in Of, has no
    // case-insensitive option. Each match is a whole word, so plan_balance_day never counts as
    // plan_balance.
    static const QRegularExpression word(QStringLiteral("[a-z_][a-z0-9_$]*"));
    const QString text = select.toLower();
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (tables.contains(it.next().captured()))
            return true;
    return false;
}

} // namespace ChangedTables
