#include "BankStatementRepo.h"

#include "base/Exception.h"
#include "data/HelperUtils.h"
#include "data/TransactionGuard.h"

#include <QHashFunctions>

std::function<void(int written)> TBankStatementRepo::LineWritten;

namespace {

const int kTextColumn = 255; // name, memo and fitid hold this much

// Runs a select with parameters on a read-committed transaction of its own and hands each row
// over; the rows then read are those committed.
void ReadCommitted(TBaseContext* context, const QString& sql, const QVariantList& params,
                   const std::function<void(FbQuery&)>& row) {
    FbTransaction transaction(context->Banco(), TBaseContext::TransactionParams());
    FbQuery query(context->Banco(), &transaction);
    query.setSql(sql);
    for (int i = 0; i < params.size(); ++i)
        query.setParam(i, params.at(i));
    for (query.open(); !query.eof(); query.next())
        row(query);
    query.close();
    transaction.commit();
}

QString Historic(const QString& name, const QString& memo) {
    TOfxLine line;
    line.name = name;
    line.memo = memo;
    return line.Historic();
}

} // namespace

size_t qHash(const TStatementLineKey& key, size_t seed) {
    return qHashMulti(seed, key.fitId, key.postedAt, key.cents, key.occurrence);
}

TBankStatementRepo::TBankStatementRepo() {
    tableName = QStringLiteral("bank_statement_line");
}

// lines are the bank's record: they are ignored, never removed
bool TBankStatementRepo::Remove(const QString&) {
    return false;
}

QString TBankStatementRepo::EarlierAcctId(const QString& planId) {
    QString acctId;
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

QSet<TStatementLineKey> TBankStatementRepo::KeysBetween(const QString& planId, const QDate& from,
                                                        const QDate& to) {
    FbQuery query(context->Banco(), context->Transacao());
    query.setSql(
        // clang-format off
        QStringLiteral(
            "select fitid, postedat, amount, occurrence "
            "from bank_statement_line "
            "where planid = :plan and postedat between :first_day and :last_day"));
    // clang-format on
    query.setParam(0, planId);
    query.setParam(1, from);
    query.setParam(2, to);
    QSet<TStatementLineKey> keys;
    for (query.open(); !query.eof(); query.next())
        keys.insert({QString::fromUtf8(query.asBytes(0)), query.asDateTime(1).date(),
                     query.asMoney(2).cents(), int(query.asInt64(3))});
    query.close();
    return keys;
}

void TBankStatementRepo::Insert(const QString& planId, const QString& fileName,
                                const TOfxStatement& statement,
                                const std::vector<const TOfxLine*>& lines) {
    const QString statementId = NewId();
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
                              statement.bankId.left(40),
                              statement.acctId.left(40),
                              statement.start,
                              statement.end};
    for (int i = 0; i < header.size(); ++i)
        query.setParam(i, header.at(i));
    query.execute();
    TTransactionGuard::NoteWrite(context->Transacao(), query.sql());

    query.setSql(
        // clang-format off
        QStringLiteral(
            "insert into bank_statement_line (id, statementid, planid, fitid, postedat, amount, "
            "occurrence, lineno, name, memo) "
            "values (:id, :statement, :plan, :fitid, :postedat, :amount, :occurrence, :lineno, "
            ":name, :memo)"));
    // clang-format on
    int written = 0;
    for (const TOfxLine* line : lines) {
        const QVariantList values{NewId(),
                                  statementId,
                                  planId,
                                  line->fitId,
                                  line->postedAt,
                                  QVariant::fromValue(line->amount),
                                  line->occurrence,
                                  ++written,
                                  line->name.left(kTextColumn),
                                  line->memo.left(kTextColumn)};
        for (int i = 0; i < values.size(); ++i)
            query.setParam(i, values.at(i));
        query.execute();
        if (LineWritten)
            LineWritten(written);
    }
    TTransactionGuard::NoteWrite(context->Transacao(), query.sql());
}

std::vector<TStatementLineRow> TBankStatementRepo::Lines(const QString& planId) {
    std::vector<TStatementLineRow> lines;
    ReadCommitted(
        context,
        // clang-format off
        QStringLiteral(
            "select l.id, l.postedat, l.amount, l.name, l.memo, l.ignored, "
            "  iif(exists(select 1 from financial f where f.closeid = l.closeid), 1, 0) "
            "from bank_statement_line l "
            "join bank_statement s on s.id = l.statementid "
            "where l.planid = :plan "
            "order by l.postedat desc, s.importedat desc, l.lineno desc"),
        // clang-format on
        {planId}, [&](FbQuery& query) {
            TStatementLineRow row;
            row.id = query.asString(0).trimmed();
            row.postedAt = query.asDateTime(1).date();
            row.amount = query.asMoney(2);
            row.historic = Historic(query.asString(3), query.asString(4));
            row.status = query.asInt64(6) ? slReconciled : query.asInt64(5) ? slIgnored : slPending;
            lines.push_back(row);
        });
    return lines;
}

std::vector<TPendingLine> TBankStatementRepo::PendingLines(const QString& planId) {
    std::vector<TPendingLine> lines;
    ReadCommitted(
        context,
        // clang-format off
                  QStringLiteral(
                      "select l.id, l.postedat, l.amount, l.name, l.memo "
                      "from bank_statement_line l "
                      "join bank_statement s on s.id = l.statementid "
                      "where l.planid = :plan and l.ignored = 0 "
                      "  and not exists (select 1 from financial f where f.closeid = l.closeid) "
                      "order by l.postedat, s.importedat, l.lineno"),
        // clang-format on
        {planId}, [&](FbQuery& query) {
            lines.push_back({query.asString(0).trimmed(), planId, query.asDateTime(1).date(),
                             query.asMoney(2), Historic(query.asString(3), query.asString(4))});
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
            forecast.version = query.asInt64(1);
            forecast.seq = int(query.asInt64(2));
            forecast.direction = qint16(query.asInt64(3));
            forecast.planId = query.asString(4).trimmed();
            forecast.planName = query.asString(5);
            forecast.amount = query.asMoney(6);
            forecast.dueAt = query.asDateTime(7).date();
            forecast.eventDay = query.isNull(8) ? QDate() : query.asDateTime(8).date();
            forecast.historic = query.asString(9);
            forecasts.push_back(forecast);
        });
    return forecasts;
}

bool TBankStatementRepo::Reconcile(const QString& lineId, const QString& closeId) {
    FbQuery query(context->Banco(), context->Transacao());
    query.setSql(
        // clang-format off
        QStringLiteral(
            "update bank_statement_line l "
            "set l.closeid = :closeid "
            "where l.id = :id and l.ignored = 0 "
            "  and not exists (select 1 from financial f where f.closeid = l.closeid)"));
    // clang-format on
    query.setParam(0, closeId);
    query.setParam(1, lineId);
    query.execute();
    TTransactionGuard::NoteWrite(context->Transacao(), query.sql());
    return query.rowsAffected() == 1;
}

void TBankStatementRepo::SetIgnored(const QString& lineId, bool ignored) {
    Write([&] {
        FbQuery query(context->Banco(), context->Transacao());
        query.setSql(
            // clang-format off
            QStringLiteral(
                "update bank_statement_line l "
                "set l.ignored = :ignored "
                "where l.id = :id "
                "  and not exists (select 1 from financial f where f.closeid = l.closeid)"));
        // clang-format on
        query.setParam(0, ignored ? 1 : 0);
        query.setParam(1, lineId);
        query.execute();
        TTransactionGuard::NoteWrite(context->Transacao(), query.sql());
    });
}
