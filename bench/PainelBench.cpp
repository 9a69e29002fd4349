// The Painel's read over a reseller's five-year book: against a plain summed scan of the ledger
// of points and of the forecasts in the same run, since it reads only what is open, recent, or
// the last row per owner; and against the same monthly activity over one tenth of the history.

#include "BenchSupport.h"
#include "data/BaseSingleton.h"
#include "painel/PainelRepo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

const QDate kDay(2025, 1, 1);
constexpr int kMemberships = 200;

// A book whose history ends on kDay and spans days: 200 memberships (50 holders in four clubs,
// two with a limit of passengers restarting by year and by 365 days) with movements each, every
// tenth a sale; sales finished and entries on three banks over the history; forecasts over as
// many days centred on kDay, the past ones paid but 2 % (receivable and payable), the future ones
// open; 50 recurrences.
void createBook(const QString& path, int days, int movements, int sales, int entries,
                int forecasts) {
    TBaseContext db;
    CreateBook(db, path);
    const QString start = kDay.addDays(-days).toString("yyyy-MM-dd");
    db.SqlExec("insert into client (id, seq, name) values ('cl', 0, 'Carla')");
    for (const char* bank : {"b1", "b2", "b3"})
        db.SqlExec(QString("insert into plan_type (id, seq, name, kind, iscashorbank) values "
                           "('%1', 0, 'Banco %1', 0, 1)")
                       .arg(bank));
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Receita', 1)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    // club, type, limit of passengers, restart (2 by year, 3 by 365 days)
    db.SqlExec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
               "('c0', 0, 'Aérea Um', 0, 25, 2)");
    db.SqlExec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
               "('c1', 0, 'Aérea Dois', 0, 25, 3)");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c2', 0, 'Banco Um', 1)");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c3', 0, 'Banco Dois', 1)");
    db.SqlExec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "if (mod(i, 4) = 0) then insert into account (id, seq, name) values "
                       "('a' || (:i / 4), 0, 'Titular ' || (:i / 4)); "
                       "insert into account_club (id, accountid, clubid) values ('m' || :i, "
                       "'a' || (:i / 4), 'c' || mod(:i, 4)); i = i + 1; end end")
            .arg(kMemberships));
    db.Transacao()->commit();
    for (int membership = 0; membership < kMemberships; ++membership) {
        db.SqlExec(
            // clang-format off
            QStringLiteral(
                "execute block as declare i integer = 0; begin while (i < %1) do begin "
                "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                "isactive, pointtype, passagercount) values ('m%2-' || :i, 'm%2', 'Movimento', "
                "dateadd(cast(:i as bigint) * %3 * 1440 / %1 minute to timestamp '%4'), "
                "iif(mod(:i, 10) = 9, -5, 10), 10 + mod(:i, 7), 1, iif(mod(:i, 10) = 9, 6, 0), "
                "iif(mod(:i, 10) = 9, 1 + mod(:i, 3), 0)); "
                "i = i + 1; end end")
                // clang-format on
                .arg(movements)
                .arg(membership)
                .arg(days)
                .arg(start));
        db.Transacao()->commit();
    }
    db.SqlExec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do "
                              "begin insert into sales (id, seq, clientid, soldat, finishedat, "
                              "totalcost, total) values ('s' || :i, 0, 'cl', "
                              "dateadd(:i * %2 / %1 day to date '%3'), "
                              "dateadd(:i * %2 / %1 day to date '%3'), 200, 260 + mod(:i, 40)); "
                              "i = i + 1; end end")
                   .arg(sales)
                   .arg(days)
                   .arg(start));
    db.SqlExec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do "
                              "begin insert into financial (id, seq, direction, planid, amount, "
                              "paidat, historic, closeid) values ('e' || :i, 0, mod(:i, 2), "
                              "'b' || (1 + mod(:i, 3)), 10 + mod(:i, 13), "
                              "dateadd(:i * %2 / %1 day to date '%3'), 'Lançamento', ''); "
                              "i = i + 1; end end")
                   .arg(entries)
                   .arg(days)
                   .arg(start));
    db.SqlExec(
        QStringLiteral(
            "execute block as declare i integer = 0; declare due date; begin "
            "while (i < %1) do begin "
            "due = dateadd(:i * %2 / %1 - %2 / 2 day to date '%3'); "
            "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
            "status, installment, quantityinstallments, historic, eventday) values "
            "('f' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 100, :due, "
            "iif(:due < date '%3' and mod(:i, 100) not in (0, 51), 1, 0), 1, 1, 'Previsão', :due); "
            "i = i + 1; end end")
            .arg(forecasts)
            .arg(days)
            .arg(kDay.toString("yyyy-MM-dd")));
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 50) do begin "
               "insert into financial_recurrence (id, seq, direction, planid, amount, "
               "dayrecurrence, historic, validitystarts, validityends, appliedmonth) values "
               "('r' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 50 + :i, "
               "1 + mod(:i * 7, 28), 'Recorrência', '2024-' || lpad(1 + mod(:i, 12), 2, '0'), "
               "(2025 + mod(:i, 3)) || '-12', '2024-12'); i = i + 1; end end");
    db.Transacao()->commit();
    db.desconectar();
}

void useBook(const QString& path) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    QString error;
    if (!TSingleton<TBaseContext>::GetInstance()->ConnectToSource(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
}

// the ledger of points and the forecasts read whole and summed in the database
double plainScan() {
    TBaseContext* db = TSingleton<TBaseContext>::GetInstance();
    const double sum = db->SqlScalar(
                             // clang-format off
                             "select (select sum(i.quantity * i.cost) from inventory i) + "
                             "(select sum(iif(f.direction = 0, f.amount, -f.amount)) "
                             "from financial_forecast f) "
                             "from rdb$database")
                           // clang-format on
                           .AsFloat;
    db->Transacao()->commit();
    return sum;
}

const char* const kFigures[] = {"stock", "month's sales", "payables", "projection", "CPF slots"};
constexpr int kFigureCount = 5;

// milliseconds of one read of the Painel, after one that warms the engine's cache, and of each
// of its figures in order
double timedRead(const QString& path, TPainelFigures& figures,
                 std::vector<double> (&byFigure)[kFigureCount]) {
    useBook(path);
    TPainelRepo().Read(kDay);
    QElapsedTimer timer;
    std::vector<double> marks;
    TPainelRepo::BetweenFigures = [&] { marks.push_back(timer.nsecsElapsed() / 1e6); };
    timer.start();
    figures = TPainelRepo().Read(kDay);
    const double total = timer.nsecsElapsed() / 1e6;
    TPainelRepo::BetweenFigures = nullptr;
    marks.push_back(total);
    for (int figure = 0; figure < kFigureCount && figure < int(marks.size()); ++figure)
        byFigure[figure].push_back(marks[size_t(figure)] -
                                   (figure == 0 ? 0 : marks[size_t(figure - 1)]));
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder;
    const QString longBook = folder.path() + "/long.fdb";
    const QString shortBook = folder.path() + "/short.fdb";
    std::printf("create the five-year book:  %.0f ms\n",
                millisecondsOf([&] { createBook(longBook, 1826, 500, 10000, 20000, 50000); }));
    std::printf("create the one-tenth book:  %.0f ms\n",
                millisecondsOf([&] { createBook(shortBook, 183, 50, 1000, 2000, 5000); }));

    constexpr int kRounds = 11;
    std::vector<double> reads, scans, shortReads, toScan, toShort;
    std::vector<double> longFigures[kFigureCount], shortFigures[kFigureCount];
    TPainelFigures figures;
    for (int round = 0; round < kRounds; ++round) {
        const double read = timedRead(longBook, figures, longFigures);
        double sum = 0;
        const double scan = millisecondsOf([&] { sum = plainScan(); });
        if (sum == 0 || figures.stock.empty()) {
            std::fprintf(stderr, "the book is empty\n");
            return 1;
        }
        TPainelFigures few;
        const double shortRead = timedRead(shortBook, few, shortFigures);
        reads.push_back(read);
        scans.push_back(scan);
        shortReads.push_back(shortRead);
        toScan.push_back(read / scan);
        toShort.push_back(read / shortRead);
    }
    TSingletons::ReleaseAll();
    std::printf("Read, five years:           %8.2f ms (median of %d)\n", median(reads), kRounds);
    std::printf("plain scan, five years:     %8.2f ms\n", median(scans));
    std::printf("Read, one tenth:            %8.2f ms\n", median(shortReads));
    for (int figure = 0; figure < kFigureCount; ++figure)
        std::printf("  %-14s five years %7.2f ms, one tenth %7.2f ms\n", kFigures[figure],
                    median(longFigures[figure]), median(shortFigures[figure]));
    const TRatios scanRatio = RatiosOf(toScan);
    const TRatios shortRatio = RatiosOf(toShort);
    std::printf("Read / plain scan:          %.2f (min %.2f, max %.2f; goal <= 0.5)\n",
                scanRatio.median, scanRatio.min, scanRatio.max);
    std::printf("five years / one tenth:     %.2f (min %.2f, max %.2f; goal <= 1.5)\n",
                shortRatio.median, shortRatio.min, shortRatio.max);
    std::printf("figures: %zu clubs, %d payables overdue, projection %s on %s, %zu CPF lines\n",
                figures.stock.size(), figures.overdue.count,
                figures.projection.goesNegative ? "negative" : "lowest",
                qPrintable(figures.projection.day.toString("dd/MM/yyyy")), figures.cpfSlots.size());
    return 0;
}
