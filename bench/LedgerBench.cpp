// The upkeep the database does for the points ledger (running balance and average cost) and
// for the daily balances of bank accounts must not grow with the size of the book. A movement
// dated before later ones costs what its later days cost: 30 days back in a five-year ledger
// and in the middle of one of 50,000 movements a minute apart, each against a movement
// appended to the same ledger in the same round; the finished sales after it are costed again.

#include "BenchSupport.h"
#include "data/BaseContext.h"
#include "data/database/DatabaseSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// n entries of one bank account over five years
void fillFinancial(TBaseContext& db, const QString& plan, int n) {
    // Entry i is paid i * 1826 / n days after 2020-01-01, so every entry falls before 2025-01-01;
    // with n = 1000, entry 500 lands on day 913. The plan id also prefixes each id, so two plans'
    // entries never collide.
    db.SqlExec(QStringLiteral(
                   "execute block as declare i integer = 0; begin while (i < %1) do begin "
                   "insert into financial (id, seq, direction, planid, amount, paidat, historic) "
                   "values ('%2-' || :i, 0, mod(:i, 2), '%2', 10 + mod(:i, 13), "
                   "dateadd(:i * 1826 / %1 day to timestamp '2020-01-01 00:00:00'), 'Lançamento'); "
                   "i = i + 1; end end")
                   .arg(n)
                   .arg(plan));
    // Committed here so the bulk fill stays out of the timed appends that follow.
    db.Transacao()->commit();
}

// Times one 10-point purchase at cost 12 together with its commit, so the figure covers the write
// through to its commit. The moment is pasted into the SQL as written, so callers pass either a
// quoted literal or a dateadd expression.
double insertMovement(TBaseContext& db, const QString& membership, const QString& id,
                      const QString& at) {
    return millisecondsOf([&] {
        db.SqlExec(QStringLiteral("insert into inventory (id, accountclubid, historic, createdat, "
                                  "quantity, cost, isactive, pointtype) values ('%1', '%2', "
                                  "'Compra', %3, 10, 12, 1, 0)")
                       .arg(id, membership, at));
        db.Transacao()->commit();
    });
}

// Dated serial minutes after 2030-01-01, for example "large-new3" at 00:03; the later-movements
// count stops at 2030 so that these appended rows are left out of it.
double appendMovement(TBaseContext& db, const QString& membership, int serial) {
    return insertMovement(
        db, membership, QStringLiteral("%1-new%2").arg(membership).arg(serial),
        QStringLiteral("dateadd(%1 minute to timestamp '2030-01-01 00:00:00')").arg(serial));
}

// The goal is printed as text, since the caller only shows it beside the spread and does not test
// it.
void reportRatios(const char* what, const std::vector<double>& ratios, const char* goal) {
    const TRatios r = RatiosOf(ratios);
    std::printf("%s: median %.1f (min %.1f, max %.1f; goal <= %s)\n", what, r.median, r.min, r.max,
                goal);
}

// Paid serial days after 2030-01-01, which is later than any day the fill can reach, so each timed
// entry is appended after the account's last entry.
double appendEntry(TBaseContext& db, const QString& plan, int serial) {
    return millisecondsOf([&] {
        db.SqlExec(
            QStringLiteral(
                "insert into financial (id, seq, direction, planid, amount, paidat, historic) "
                "values ('%1-new%2', 0, 0, '%1', 25, dateadd(%2 day to timestamp '2030-01-01 "
                "00:00:00'), "
                "'Novo')")
                .arg(plan)
                .arg(serial));
        db.Transacao()->commit();
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;

    // Three fresh databases, reported as a median so that a single slow creation does not set the
    // figure.
    std::vector<double> creations;
    for (int i = 0; i < 3; ++i)
        creations.push_back(millisecondsOf([&] {
            DatabaseSchema::CreateDatabase(folder.path() + QStringLiteral("/c%1.fdb").arg(i));
        }));
    std::printf("create a new database:                        %.0f ms (goal < 2000 ms)\n",
                median(creations));

    // writes forced to the disk, as a user's book has them: the appended movement's baseline
    const QString path = folder.path() + "/ledger.fdb";
    DatabaseSchema::CreateDatabase(path);
    TBaseContext db;
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    // One account joins the same club through three memberships, so each ledger is kept apart only
    // by its accountclubid.
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c', 0, 'Clube', 0)");
    for (const char* membership : {"small", "large", "five"})
        db.SqlExec(QStringLiteral("insert into account_club (id, accountid, clubid) values ('%1', "
                                  "'a', 'c')")
                       .arg(membership));
    AddSalesParties(db);
    // Two bank accounts, kept apart so that the account of 1,000 entries and the account of 20,000
    // entries are compared within the same database.
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank1k', 0, 'Banco A', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank20k', 0, 'Banco B', 0)");
    db.Transacao()->commit();

    // The third argument is the span the movements are spread over: 50,000 movements over 50,000
    // give the ledger a minute apart, while "five" stretches its 50,000 over five years.
    const double fillSmall = millisecondsOf([&] { FillLedger(db, "small", 1000, 1000); });
    const double fillLarge = millisecondsOf([&] { FillLedger(db, "large", 50000, 50000); });
    FillLedger(db, "five", 50000, kFiveYearsInMinutes);
    std::printf("fill ledgers of 1,000 and 50,000 movements:   %.0f ms, %.0f ms\n", fillSmall,
                fillLarge);

    std::vector<double> small, large;
    // Small and large alternate within each round, so drift in the engine or the disk falls on
    // both series alike.
    for (int i = 0; i < 21; ++i) {
        small.push_back(appendMovement(db, "small", i));
        large.push_back(appendMovement(db, "large", i));
    }
    std::printf("append a movement, 1,000-movement ledger:      %.3f ms\n", median(small));
    std::printf("append a movement, 50,000-movement ledger:     %.3f ms\n", median(large));
    std::printf("ratio 50,000 / 1,000:                          %.2f (goal <= 1.5)\n",
                median(large) / median(small));

    // Each round: a movement appended to the ledger, then one dated back into it. The moments
    // back: 30 days before the five-year ledger's last movement, the middle of the 50,000
    // movements a minute apart (25,000 later ones), the middle of the five-year ledger.
    const auto later = [&](const QString& membership, const QString& at) {
        // Counts the filled movements strictly after at and before 2030, which are the ones a
        // movement dated at would precede; appended rows are not counted.
        return db
            .SqlScalar(QStringLiteral("select count(*) from inventory where accountclubid = "
                                      "'%1' and createdat > %2 and createdat < '2030-01-01'")
                           .arg(membership, at))
            .AsInteger;
    };
    // These are quoted literals because insertMovement inserts the moment into the SQL text
    // unchanged.
    const QString monthBack = "'2024-12-01 12:00:00'", middle = "'2020-01-18 08:00:30'",
                  fiveMiddle = "'2022-07-02 12:00:00'";
    std::printf("later movements: 30 days back %d, in the middle of 50,000 %d, in the middle of "
                "five years %d\n",
                later("five", monthBack), later("large", middle), later("five", fiveMiddle));
    std::vector<double> appendedFive, appendedLarge, backMonth, backMiddle, backFive;
    std::vector<double> ratioMonth, ratioMiddle, ratioFive;
    const auto timed = [](std::vector<double>& times, double ms) { times.push_back(ms); };
    // Each back-dated time is divided by an appended time from the same round; ratioFive reuses
    // that round's appendedFive, which was measured first.
    for (int round = 0; round < 12; ++round) {
        // The round number goes into each back-dated id ("month3", "middle3", "five3"), so each
        // round's inserts have ids of their own.
        const QString serial = QString::number(round);
        timed(appendedFive, appendMovement(db, "five", 100 + round));
        timed(backMonth, insertMovement(db, "five", "month" + serial, monthBack));
        ratioMonth.push_back(backMonth.back() / appendedFive.back());
        timed(appendedLarge, appendMovement(db, "large", 100 + round));
        timed(backMiddle, insertMovement(db, "large", "middle" + serial, middle));
        ratioMiddle.push_back(backMiddle.back() / appendedLarge.back());
        timed(backFive, insertMovement(db, "five", "five" + serial, fiveMiddle));
        ratioFive.push_back(backFive.back() / appendedFive.back());
    }
    std::printf("appended: five-year ledger %.3f ms, 50,000 a minute apart %.3f ms\n",
                median(appendedFive), median(appendedLarge));
    std::printf("dated back: 30 days %.1f ms, middle of 50,000 %.1f ms, middle of five years "
                "%.1f ms\n",
                median(backMonth), median(backMiddle), median(backFive));
    reportRatios("30 days back against appended (five-year ledger)", ratioMonth, "8");
    reportRatios("middle of 50,000 against appended", ratioMiddle, "170");
    reportRatios("middle of five years against appended", ratioFive, "170");

    // The bank entries are filled only after the ledger timings, so these inserts do not weigh on
    // the ledger figures.
    fillFinancial(db, "bank1k", 1000);
    fillFinancial(db, "bank20k", 20000);
    std::vector<double> few, many;
    // This alternates as the movement appends do, so both accounts see the same conditions in each
    // round.
    for (int i = 0; i < 21; ++i) {
        few.push_back(appendEntry(db, "bank1k", i));
        many.push_back(appendEntry(db, "bank20k", i));
    }
    std::printf("append an entry, 1,000-entry account:          %.3f ms\n", median(few));
    std::printf("append an entry, 20,000-entry account:         %.3f ms\n", median(many));
    std::printf("ratio 20,000 / 1,000:                          %.2f (goal <= 1.5)\n",
                median(many) / median(few));
    // These are the daily balance rows after the back-dated entry's day, counted before the insert
    // so that the entry's own day is not included.
    const int laterDays = db.SqlScalar("select count(*) from plan_balance where planid = 'bank20k' "
                                       "and factday > date '2022-07-01'")
                              .AsInteger;
    // The entry is dated 2022-07-01, about the middle of the account's five years, so many later
    // daily balances must move with it.
    const double backEntry = millisecondsOf([&] {
        db.SqlExec("insert into financial (id, seq, direction, planid, amount, paidat, historic) "
                   "values ('back', 0, 0, 'bank20k', 50, '2022-07-01 00:00:00', 'Retroativo')");
        db.Transacao()->commit();
    });
    // This gives the cost per later day; for example, 90 ms over 900 days prints 100 us. The max
    // keeps the division away from zero when no later days exist.
    std::printf("back-dated entry: %.1f ms for %d later days, %.1f us each\n", backEntry, laterDays,
                backEntry * 1000 / std::max(laterDays, 1));
    return 0;
}
