/*
 * Stores imported bank statements and their lines, and reads lines and open forecasts for
 * matching. Each read runs on its own short transaction through ReadCommitted and copies the rows
 * into plain structs. Writes such as InsertNew and Reconcile use the context's current transaction
 * and report themselves to TTransactionGuard, while SetIgnored wraps its update in Write. A line
 * becomes reconciled when it holds an entry's close key, and ignored lines stay stored.
 */
#include "BankStatementRepo.h"

#include "data/HelperUtils.h"
#include "data/TransactionGuard.h"

// Empty unless set; InsertNew calls it only when it holds a function.
std::function<void(int written)> TBankStatementRepo::LineWritten;

namespace {

// Texts are cut with left() to these lengths before they are bound, so a long memo is shortened
// rather than refused.
const int kTextColumn = 255;   // the file name, a line's name and memo
const int kAccountColumn = 40; // bankid and acctid

// Runs a select with parameters on a read-committed transaction of its own and hands each row
// over; the rows then read are those committed.
void ReadCommitted(TBaseContext* context, const QString& sql, const QVariantList& params,
                   const std::function<void(FbQuery&)>& row) {
    // The transaction and query are local, so both end when the function returns, even when a row
    // callback raises.
    FbTransaction transaction(context->Banco(), TBaseContext::TransactionParams());
    FbQuery query(context->Banco(), &transaction);
    query.setSql(sql);
    for (int i = 0; i < params.size(); ++i)
        query.setParam(i, params.at(i));
    for (query.open(); !query.eof(); query.next())
        row(query);
    // Closed before commit so the cursor is released by this code rather than by the commit's
    // cursor sweep.
    query.close();
    transaction.commit();
}

// Builds the display text the same way an imported line does, from its name and memo.
QString Historic(const QString& name, const QString& memo) {
    TOfxLine line;
    line.name = name;
    line.memo = memo;
    return line.Historic();
}

} // namespace

TBankStatementRepo::TBankStatementRepo() {
    tableName = QStringLiteral("bank_statement_line");
}

// lines are the bank's record: they are ignored, never removed
bool TBankStatementRepo::Remove(const QString&) {
    // Always false, so a line can only be ignored through SetIgnored.
    return false;
}

QString TBankStatementRepo::EarlierAcctId(const QString& planId) {
    QString acctId;
    // Takes the most recently imported statement of the account whose acctid is not blank; with no
    // such row, acctId stays empty.
    ReadCommitted(context,
                  // clang-format off
                  QStringLiteral(
                      "select first 1 acctid "
                      "from bank_statement "
                      "where planid = :plan and coalesce(acctid, '') <> '' "
                      "order by importedat desc"),
                  // clang-format on
                  {planId}, [&](FbQuery& query) { acctId = query.asString(0).trimmed(); });
    return acctId;
}

int TBankStatementRepo::InsertNew(const QString& planId, const QString& fileName,
                                  const TOfxStatement& statement) {
    const QString statementId = NewId();
    // Runs on the caller's open transaction, so the header and lines commit or roll back together
    // with the caller's work.
    FbQuery query(context->Banco(), context->Transacao());
    query.setSql(
        // clang-format off
        QStringLiteral(
            "insert into bank_statement (id, planid, filename, bankid, acctid, dtstart, dtend) "
            "values (:id, :plan, :filename, :bankid, :acctid, :dtstart, :dtend)"));
    // clang-format on
    const QVariantList header{statementId,
                              planId,
                              fileName.left(kTextColumn),
                              statement.bankId.left(kAccountColumn),
                              statement.acctId.left(kAccountColumn),
                              statement.start,
                              statement.end};
    // Bound by position, so the list order must match the placeholders: id, plan, filename,
    // bankid, acctid, dtstart, dtend.
    for (int i = 0; i < header.size(); ++i)
        query.setParam(i, header.at(i));
    query.execute();

    // each line is looked up by its key as it is written: the cost follows the file, not
    // the account's history
    query.setSql(
        // clang-format off
        QStringLiteral(
            "insert into bank_statement_line (id, statementid, planid, fitid, postedat, amount, "
            "  occurrence, lineno, name, memo) "
            "select cast(:id as varchar(36)), cast(:statement as varchar(36)), "
            "  cast(:plan as varchar(36)), cast(:fitid as varchar(255) character set octets), "
            "  cast(:postedat as date), cast(:amount as numeric(18,2)), "
            "  cast(:occurrence as smallint), next value for seq_bank_statement_line, "
            "  cast(:name as varchar(255)), cast(:memo as varchar(255)) "
            "from rdb$database "
            "where not exists ("
            "  select 1 "
            "  from bank_statement_line known "
            "  where known.planid = :plan and known.fitid = :fitid "
            "    and known.postedat = :postedat and known.amount = :amount "
            "    and known.occurrence = :occurrence)"));
    // clang-format on
    int written = 0;
    // The same prepared text is reused; each pass rebinds every parameter by name.
    for (const TOfxLine& line : statement.lines) {
        query.setParam(QStringLiteral("id"), NewId());
        query.setParam(QStringLiteral("statement"), statementId);
        query.setParam(QStringLiteral("plan"), planId);
        query.setParam(QStringLiteral("fitid"), line.fitId);
        query.setParam(QStringLiteral("postedat"), line.postedAt);
        query.setParam(QStringLiteral("amount"), QVariant::fromValue(line.amount));
        query.setParam(QStringLiteral("occurrence"), line.occurrence);
        query.setParam(QStringLiteral("name"), line.name.left(kTextColumn));
        query.setParam(QStringLiteral("memo"), line.memo.left(kTextColumn));
        query.execute();
        if (query.rowsAffected() == 0)
            continue;
        ++written;
        // The hook receives the running count of new lines, for example 1, 2, 3, skipping lines
        // that were already known.
        if (LineWritten)
            LineWritten(written);
    }
    // The header was already inserted above, so a file made only of known lines removes its own
    // header again.
    if (written == 0) {
        // nothing new: not even the statement stays
        query.setSql(QStringLiteral("delete from bank_statement where id = :id"));
        query.setParam(0, statementId);
        query.execute();
        return 0;
    }
    // The write is noted only when at least one line went in.
    TTransactionGuard::NoteWrite(context->Transacao(),
                                 QStringLiteral("insert into bank_statement_line"));
    return written;
}

std::vector<TStatementLineRow> TBankStatementRepo::Lines(const QString& planId) {
    std::vector<TStatementLineRow> lines;
    ReadCommitted(
        context,
        // clang-format off
        QStringLiteral(
            "select id, postedat, amount, name, memo, ignored, iif(closeid is null, 0, 1) "
            "from bank_statement_line "
            "where planid = :plan "
            "order by postedat desc, lineno desc"),
        // clang-format on
        {planId}, [&](FbQuery& query) {
            TStatementLineRow row;
            row.id = query.asString(0).trimmed();
            row.postedAt = query.asDateTime(1).date();
            row.amount = query.asMoney(2);
            row.historic = Historic(query.asString(3), query.asString(4));
            // A close key wins over the ignored flag, so a line that has closeid and ignored = 1
            // is listed as reconciled.
            row.status = query.asInt64(6) ? slReconciled : query.asInt64(5) ? slIgnored : slPending;
            lines.push_back(row);
        });
    return lines;
}

std::vector<TPendingLine> TBankStatementRepo::PendingLines(const QString& planId) {
    std::vector<TPendingLine> lines;
    ReadCommitted(context,
                  // clang-format off
                  QStringLiteral(
                      "select id, postedat, amount, name, memo "
                      "from bank_statement_line "
                      "where planid = :plan and ignored = 0 and closeid is null "
                      "order by postedat, lineno"),
                  // clang-format on
                  {planId}, [&](FbQuery& query) {
                      // The account comes from the argument rather than the row, since the query
                      // filters on it.
                      lines.push_back({query.asString(0).trimmed(), planId,
                                       query.asDateTime(1).date(), query.asMoney(2),
                                       Historic(query.asString(3), query.asString(4))});
                  });
    return lines;
}

std::vector<TOpenForecast> TBankStatementRepo::OpenForecasts(const QDate& from, const QDate& to) {
    std::vector<TOpenForecast> forecasts;
    ReadCommitted(
        context,
        // clang-format off
        QStringLiteral(
            "select f.id, f.rdb$record_version, f.seq, f.direction, f.planid, p.name, f.amount, "
            "  f.dueat, f.eventday, f.historic "
            "from financial_forecast f "
            "join plan_type p on p.id = f.planid "
            "where f.status = 0 and f.accountcardid is null and f.invoicecardid is null "
            "  and f.dueat >= :first_day and f.dueat < :after_last_day"),
        // clang-format on
        {from, to.addDays(1)}, [&](FbQuery& query) {
            TOpenForecast forecast;
            forecast.id = query.asString(0).trimmed();
            // Kept so a payment can later be refused if the row changed after this read.
            forecast.version = query.asInt64(1);
            forecast.seq = int(query.asInt64(2));
            forecast.direction = qint16(query.asInt64(3));
            forecast.planId = query.asString(4).trimmed();
            forecast.planName = query.asString(5);
            forecast.amount = query.asMoney(6);
            forecast.dueAt = query.asDateTime(7).date();
            // A null event day becomes an invalid QDate instead of a converted value.
            forecast.eventDay = query.isNull(8) ? QDate() : query.asDateTime(8).date();
            forecast.historic = query.asString(9);
            forecasts.push_back(forecast);
        });
    return forecasts;
}

// The where clause is the check: the update matches only a line that is still pending, so an
// ignored or already reconciled line gives 0 rows and false.
bool TBankStatementRepo::Reconcile(const QString& lineId, const QString& closeId) {
    FbQuery query(context->Banco(), context->Transacao());
    query.setSql(
        // clang-format off
        QStringLiteral(
            "update bank_statement_line "
            "set closeid = :closeid "
            "where id = :id and ignored = 0 and closeid is null"));
    // clang-format on
    query.setParam(0, closeId);
    // Bound by position, closeid first and then id, following the placeholders.
    query.setParam(1, lineId);
    query.execute();
    TTransactionGuard::NoteWrite(context->Transacao(), query.sql());
    return query.rowsAffected() == 1;
}

void TBankStatementRepo::SetIgnored(const QString& lineId, bool ignored) {
    // Lines that hold a close key are left as they are, and the call does not report whether a row
    // changed.
    Write([&] {
        FbQuery query(context->Banco(), context->Transacao());
        query.setSql(
            // clang-format off
            QStringLiteral(
                "update bank_statement_line "
                "set ignored = :ignored "
                "where id = :id and closeid is null"));
        // clang-format on
        query.setParam(0, ignored ? 1 : 0);
        query.setParam(1, lineId);
        query.execute();
        TTransactionGuard::NoteWrite(context->Transacao(), query.sql());
    });
}
