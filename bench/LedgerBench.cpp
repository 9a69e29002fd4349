// The upkeep the database does for the points ledger (running balance and average cost) and
// for the daily balances of bank accounts must not grow with the size of the book.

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
    db.SqlExec(QStringLiteral(
                   "execute block as declare i integer = 0; begin while (i < %1) do begin "
                   "insert into financial (id, seq, direction, planid, amount, paidat, historic) "
                   "values ('%2-' || :i, 0, mod(:i, 2), '%2', 10 + mod(:i, 13), "
                   "dateadd(:i * 1826 / %1 day to timestamp '2020-01-01 00:00:00'), 'Lançamento'); "
                   "i = i + 1; end end")
                   .arg(n)
                   .arg(plan));
    db.Transacao()->commit();
}

double appendMovement(TBaseContext& db, const QString& membership, int serial) {
    return millisecondsOf([&] {
        db.SqlExec(
            QStringLiteral(
                "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                "isactive, pointtype) values ('%1-new%2', '%1', 'Compra', "
                "dateadd(%2 minute to timestamp '2030-01-01 00:00:00'), 10, 12, 1, 0)")
                .arg(membership)
                .arg(serial));
        db.Transacao()->commit();
    });
}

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

    std::vector<double> creations;
    for (int i = 0; i < 3; ++i)
        creations.push_back(millisecondsOf([&] {
            DatabaseSchema::CreateDatabase(folder.path() + QStringLiteral("/c%1.fdb").arg(i));
        }));
    std::printf("create a new database:                        %.0f ms (goal < 2000 ms)\n",
                median(creations));

    const QString path = folder.path() + "/ledger.fdb";
    DatabaseSchema::CreateDatabase(path);
    TBaseContext db;
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c', 0, 'Clube', 0)");
    db.SqlExec("insert into account_club (id, accountid, clubid) values ('small', 'a', 'c')");
    db.SqlExec("insert into account_club (id, accountid, clubid) values ('large', 'a', 'c')");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank1k', 0, 'Banco A', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank20k', 0, 'Banco B', 0)");
    db.Transacao()->commit();

    const double fillSmall = millisecondsOf([&] { FillInventory(db, "small", 1000); });
    const double fillLarge = millisecondsOf([&] { FillInventory(db, "large", 50000); });
    std::printf("fill ledgers of 1,000 and 50,000 movements:   %.0f ms, %.0f ms\n", fillSmall,
                fillLarge);

    std::vector<double> small, large;
    for (int i = 0; i < 21; ++i) {
        small.push_back(appendMovement(db, "small", i));
        large.push_back(appendMovement(db, "large", i));
    }
    std::printf("append a movement, 1,000-movement ledger:      %.3f ms\n", median(small));
    std::printf("append a movement, 50,000-movement ledger:     %.3f ms\n", median(large));
    std::printf("ratio 50,000 / 1,000:                          %.2f (goal <= 1.5)\n",
                median(large) / median(small));

    // back-dated into the middle of the large ledger: the later half is recomputed
    const int later = db.SqlScalar("select count(*) from inventory where accountclubid = 'large' "
                                   "and createdat > timestamp '2020-01-18 08:00:00'")
                          .AsInteger;
    const double backDated = millisecondsOf([&] {
        db.SqlExec("insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                   "isactive, pointtype) "
                   "values ('back', 'large', 'Compra', '2020-01-18 08:00:30', 100, 30, 1, 0)");
        db.Transacao()->commit();
    });
    std::printf("back-dated movement: %.0f ms for %d later movements, %.1f us each\n", backDated,
                later, backDated * 1000 / later);

    fillFinancial(db, "bank1k", 1000);
    fillFinancial(db, "bank20k", 20000);
    std::vector<double> few, many;
    for (int i = 0; i < 21; ++i) {
        few.push_back(appendEntry(db, "bank1k", i));
        many.push_back(appendEntry(db, "bank20k", i));
    }
    std::printf("append an entry, 1,000-entry account:          %.3f ms\n", median(few));
    std::printf("append an entry, 20,000-entry account:         %.3f ms\n", median(many));
    std::printf("ratio 20,000 / 1,000:                          %.2f (goal <= 1.5)\n",
                median(many) / median(few));
    const int laterDays = db.SqlScalar("select count(*) from plan_balance where planid = 'bank20k' "
                                       "and factday > date '2022-07-01'")
                              .AsInteger;
    const double backEntry = millisecondsOf([&] {
        db.SqlExec("insert into financial (id, seq, direction, planid, amount, paidat, historic) "
                   "values ('back', 0, 0, 'bank20k', 50, '2022-07-01 00:00:00', 'Retroativo')");
        db.Transacao()->commit();
    });
    std::printf("back-dated entry: %.1f ms for %d later days, %.1f us each\n", backEntry, laterDays,
                backEntry * 1000 / std::max(laterDays, 1));
    return 0;
}
