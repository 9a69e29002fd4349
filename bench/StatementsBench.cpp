// Bank statements on a big book: importing 5,000 lines into an account that holds 50,000
// already, against inserting the same rows into a scratch table; proposing matches for 5,000
// pending lines among 20,000 open forecasts, against reading and summing those forecasts.

#include "BenchSupport.h"
#include "data/BaseSingleton.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"
#include "finance/ImportStatementUseCase.h"
#include "finance/StatementMatcher.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int kKnownLines = 50000;
const int kForecasts = 20000;
// Used by both newLines and scratchInsert, so the import and the scratch insert write the same
// number of rows.
const int kNewLines = 5000;
const QDate kFirstDay(2020, 1, 1);

// 50,000 reconciled-looking lines over five years and 20,000 open forecasts over the last year
void createBook(const QString& path) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank', 0, 'Banco', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    // The statement row's acctid '1' is the same account number newLines writes in its ACCTID tag.
    db.SqlExec("insert into bank_statement (id, planid, acctid) values ('old', 'bank', '1')");
    // Each old line is dated as above, costs -(10 + i mod 997) and is marked ignored, with a fitid
    // of its own.
    db.SqlExec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into bank_statement_line (id, statementid, planid, fitid, postedat, "
                       "amount, occurrence, lineno, ignored) values ('old-' || :i, 'old', 'bank', "
                       "'OLD' || :i, dateadd(:i * 1826 / %1 day to date '2020-01-01'), "
                       "-(10 + mod(:i, 997)), 1, :i, 1); i = i + 1; end end")
            .arg(kKnownLines));
    // Forecast i costs 10 + i mod 997 + 0.50 and is due i mod 365 days after 2024-01-01, status 0;
    // forecast 16 is 26.50, due 2024-01-17.
    db.SqlExec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
                       "status, installment, quantityinstallments, historic, eventday) values "
                       "('f-' || :i, 0, 1, 'exp', 10 + mod(:i, 997) + 0.5, "
                       "dateadd(mod(:i, 365) day to timestamp '2024-01-01 00:00:00'), 0, 1, 1, "
                       "'Previsão', timestamp '2024-01-01 00:00:00'); i = i + 1; end end")
            .arg(kForecasts));
    // The same columns the insert in scratchInsert names, with no primary key, index or
    // constraint.
    db.SqlExec("create table scratch_line (id varchar(36), statementid varchar(36), planid "
               "varchar(36), fitid varchar(255) character set octets, postedat date, amount "
               "numeric(18,2), occurrence smallint, lineno integer, name varchar(255), memo "
               "varchar(255))");
    db.Transacao()->commit();
    db.desconectar();
}

// 5,000 lines of 2024 nobody imported yet; every fourth settles a forecast to the cent
QByteArray newLines(int round) {
    QByteArray rows;
    for (int i = 0; i < kNewLines; ++i) {
        const int forecast = i * 4;
        const QDate day = QDate(2024, 1, 1).addDays(forecast % 365);
        const QByteArray amount =
            i % 4 == 0 ? QByteArray::number(-(10 + forecast % 997)) + ".50"
                       : QByteArray::number(-(3 + i % 50)) + "." + QByteArray::number(10 + i % 89);
        rows += "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>" + day.toString("yyyyMMdd").toLatin1() +
                "\n<TRNAMT>" + amount + "\n<FITID>R" + QByteArray::number(round) + "-" +
                QByteArray::number(i) + "\n<MEMO>Pagamento " + QByteArray::number(i) +
                "\n</STMTTRN>\n";
    }
    // The OFX header of the SGML form, whose tags are left unclosed, around the rows built above.
    return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n"
           "<CURDEF>BRL\n<BANKACCTFROM>\n<BANKID>1\n<ACCTID>1\n</BANKACCTFROM>\n"
           "<BANKTRANLIST>\n<DTSTART>20240101\n<DTEND>20241231\n" +
           rows + "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
}

// The process-wide context; main configures it once, and both timed scans and the scratch insert
// share it.
TBaseContext& shared() {
    return *TSingleton<TBaseContext>::GetInstance();
}

// the same rows as the import writes, into a table without keys, in one transaction
double scratchInsert(int round) {
    TBaseContext& db = shared();
    return millisecondsOf([&] {
        // The statement is prepared once; only its parameters change from row to row, and the
        // single commit after the loop is inside the timing.
        FbQuery insert(db.Banco(), db.Transacao());
        insert.setSql("insert into scratch_line (id, statementid, planid, fitid, postedat, "
                      "amount, occurrence, lineno, name, memo) values (:id, :statement, :plan, "
                      ":fitid, :postedat, :amount, :occurrence, :lineno, :name, :memo)");
        for (int i = 0; i < kNewLines; ++i) {
            // The values go by position, in the order of the placeholders above; the amounts run
            // from -10.50 down by one cent a row.
            const QVariantList values{QStringLiteral("s%1-%2").arg(round).arg(i),
                                      QStringLiteral("scratch"),
                                      QStringLiteral("bank"),
                                      QStringLiteral("R%1-%2").arg(round).arg(i),
                                      QDate(2024, 1, 1).addDays(i % 365),
                                      QVariant::fromValue(Money::fromCents(-1050 - i)),
                                      1,
                                      i + 1,
                                      QString(),
                                      QStringLiteral("Pagamento %1").arg(i)};
            for (int p = 0; p < values.size(); ++p)
                insert.setParam(p, values.at(p));
            insert.execute();
        }
        db.Transacao()->commit();
    });
}

// the open forecasts the matcher reads, read and summed in the program
double forecastScan() {
    TBaseContext& db = shared();
    return millisecondsOf([&] {
        // A transaction of its own, committed once the rows are read, so the scan does not run
        // inside the shared context's transaction.
        FbTransaction read(db.Banco(), TBaseContext::TransactionParams());
        FbQuery query(db.Banco(), &read);
        query.setSql("select f.id, f.rdb$record_version, f.seq, f.direction, f.planid, p.name, "
                     "f.amount, f.dueat, f.eventday, f.historic from financial_forecast f join "
                     "plan_type p on p.id = f.planid where f.status = 0 and f.accountcardid is "
                     "null and f.invoicecardid is null and f.dueat >= :first and f.dueat < :after");
        // The window covers every due date the forecasts have, from 2024-01-01 to day 364 of 2024.
        query.setParam(0, QDate(2023, 12, 28));
        query.setParam(1, QDate(2025, 1, 5));
        qint64 cents = 0;
        for (query.open(); !query.eof(); query.next())
            cents += query.asMoney(6).cents();
        query.close();
        read.commit();
        // A read that found no forecasts, or only zero amounts, ends the bench instead of passing
        // as a fast scan.
        if (cents == 0)
            std::exit(1);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.path() + "/book.fdb";
    std::printf("create the book (50,000 lines, 20,000 forecasts): %.0f ms\n",
                millisecondsOf([&] { createBook(path); }));
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    // The shared singleton gets the same connection string as the source the use cases open.
    shared().ConfigureStr(";databaseName=127.0.0.1:" + path);

    const int rounds = 5;
    std::vector<double> importRatios, imports, scratches;
    // Each round writes a new file, r0.ofx to r4.ofx, then times the scratch insert before the
    // import, and keeps one ratio per round.
    for (int round = 0; round < rounds; ++round) {
        const QString file = folder.path() + QStringLiteral("/r%1.ofx").arg(round);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(newLines(round)) < 0)
            return 1;
        out.close();
        scratches.push_back(scratchInsert(round));
        TImportStatementUseCase importer;
        bool imported = false;
        // Only the import's own Run is timed; building the use case happens outside.
        imports.push_back(millisecondsOf([&] { imported = importer.Run(file, "bank"); }));
        if (!imported) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(importer.lastError));
            return 1;
        }
        importRatios.push_back(imports.back() / scratches.back());
    }
    // Minimum and maximum of a list of ratios; both lists have five or seven entries by the time
    // it is called.
    const auto spread = [](const std::vector<double>& ratios) {
        return std::make_pair(*std::min_element(ratios.begin(), ratios.end()),
                              *std::max_element(ratios.begin(), ratios.end()));
    };
    auto [importMin, importMax] = spread(importRatios);
    std::printf("import 5,000 lines into 50,000: %7.1f ms  scratch insert: %7.1f ms  ratio "
                "median %.2f (min %.2f, max %.2f; goal <= 3)\n",
                median(imports), median(scratches), median(importRatios), importMin, importMax);

    // the first round's lines stay pending; the others are ignored, so 5,000 are matched
    shared().SqlExec("update bank_statement_line set ignored = 1 where fitid not starting 'R0-'");
    shared().Transacao()->commit();
    std::vector<double> matchRatios, matches, scans;
    size_t proposed = 0;
    // Each round scans before it matches, and the proposal count kept is that of the last round.
    for (int round = 0; round < 7; ++round) {
        scans.push_back(forecastScan());
        matches.push_back(
            millisecondsOf([&] { proposed = TStatementMatcher().Run("bank", 4).size(); }));
        matchRatios.push_back(matches.back() / scans.back());
    }
    auto [matchMin, matchMax] = spread(matchRatios);
    std::printf("match 5,000 lines among 20,000 forecasts: %7.1f ms (%zu proposals)  forecast "
                "scan: %7.1f ms  ratio median %.2f (min %.2f, max %.2f; goal <= 1.5)\n",
                median(matches), proposed, median(scans), median(matchRatios), matchMin, matchMax);
    TSingletons::ReleaseAll();
    return 0;
}
