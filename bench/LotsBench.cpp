// What the lots add to the points ledger. "Vencimentos" reads 200 memberships of 500 movements
// through their open lots, against a plain summed scan of the ledger. A sale appended to a ledger
// takes the lots that expire first without reading the spent ones: 50,000 movements holding 5,000
// open lots against 1,000 holding 100. A purchase dated a year back walks the later movements and
// makes their takes again: on a ledger with 10 % outgoing movements against the same purchase on
// one with none. Last, the upgrade's walk that makes the lots of a book of 100,000 movements.

#include "BenchSupport.h"
#include "points/ExpiringLotsRepo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// n movements of one membership over five years: of every ten, `in` lots of 10 K and the rest
// sales of `out` K each.
void fillLots(TBaseContext& db, const QString& membership, int n, int in, int out) {
    db.SqlExec(
        // clang-format off
        QStringLiteral(
            "execute block as "
            "declare i integer = 0; "
            "declare t timestamp; "
            "begin "
            "while (i < %1) do begin "
            "t = dateadd(cast(:i as bigint) * %5 / %1 minute to timestamp '2020-01-01 00:00:00'); "
            "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype) "
            "values ('%2-' || :i, '%2', 'Movimento', :t, iif(mod(:i, 10) < %3, 10, -%4), 10 + mod(:i, 7), 1, "
            "iif(mod(:i, 10) < %3, 0, 6)); "
            "i = i + 1; "
            "end "
            "end")
            // clang-format on
            .arg(n)
            .arg(membership)
            .arg(in)
            .arg(out)
            .arg(kFiveYearsInMinutes));
    db.Transacao()->commit();
}

// every row of a query read, in milliseconds
double readAll(TBaseContext& db, const QString& sql) {
    return millisecondsOf([&] {
        for (FbQuery* row = db.SqlOpen(sql); !row->eof(); row->next()) {
        }
        db.Transacao()->commit();
    });
}

double insertMovement(TBaseContext& db, const QString& membership, const QString& id,
                      const QString& at, int quantity) {
    return millisecondsOf([&] {
        db.SqlExec(QStringLiteral("insert into inventory (id, accountclubid, historic, createdat, "
                                  "quantity, cost, isactive, pointtype) values ('%1', '%2', "
                                  "'Bench', %3, %4, 12, 1, %5)")
                       .arg(id, membership, at)
                       .arg(quantity)
                       .arg(quantity > 0 ? 0 : 6));
        db.Transacao()->commit();
    });
}

int openLots(TBaseContext& db, const QString& membership) {
    return db
        .SqlScalar(QStringLiteral("select count(*) from inventory where accountclubid = '%1' and "
                                  "openexpiry >= date '0001-01-01'")
                       .arg(membership))
        .AsInteger;
}

void report(const char* what, const std::vector<double>& ratios, const char* goal) {
    const TRatios r = RatiosOf(ratios);
    std::printf("%s: median %.2f (min %.2f, max %.2f; goal <= %s)\n", what, r.median, r.min, r.max,
                goal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    TBaseContext db;
    CreateBook(db, folder.path() + "/lots.fdb");
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    db.SqlExec("insert into club (id, seq, name, clubtype, validitymonths, bonusvaliditymonths) "
               "values ('c', 0, 'Clube', 0, 24, 12)");
    for (const char* membership : {"small", "large", "mixed", "incoming"})
        db.SqlExec(QStringLiteral("insert into account_club (id, accountid, clubid) values ('%1', "
                                  "'a', 'c')")
                       .arg(membership));
    db.Transacao()->commit();

    // five lots of 10 K and five sales of 8 K in every ten movements: a tenth of the lots stays
    // open
    const double fill = millisecondsOf([&] {
        fillLots(db, "small", 1000, 5, 8);
        fillLots(db, "large", 50000, 5, 8);
    });
    std::printf("fill 1,000 and 50,000 movements: %.0f ms; open lots %d and %d\n", fill,
                openLots(db, "small"), openLots(db, "large"));

    std::vector<double> appendSmall, appendLarge, appendRatios;
    for (int round = 0; round < 21; ++round) {
        const QString at =
            QStringLiteral("dateadd(%1 minute to timestamp '2025-01-01 00:00:00')").arg(round);
        appendSmall.push_back(
            insertMovement(db, "small", QStringLiteral("small-sale%1").arg(round), at, -8));
        appendLarge.push_back(
            insertMovement(db, "large", QStringLiteral("large-sale%1").arg(round), at, -8));
        appendRatios.push_back(appendLarge.back() / appendSmall.back());
    }
    std::printf("appended sale taking lots: %.3f ms (100 open lots), %.3f ms (5,000)\n",
                median(appendSmall), median(appendLarge));
    report("appended sale, 5,000 open lots against 100", appendRatios, "1.5");

    // nine lots of 10 K and one transfer out of 5 K in every ten, against lots only
    fillLots(db, "mixed", 50000, 9, 5);
    fillLots(db, "incoming", 50000, 10, 0);
    std::vector<double> backMixed, backIncoming, backRatios;
    for (int round = 0; round < 11; ++round) {
        const QString at =
            QStringLiteral("dateadd(%1 minute to timestamp '2024-01-01 00:00:00')").arg(round);
        const QString id = QStringLiteral("back%1").arg(round);
        backMixed.push_back(insertMovement(db, "mixed", "mixed-" + id, at, 10));
        backIncoming.push_back(insertMovement(db, "incoming", "incoming-" + id, at, 10));
        backRatios.push_back(backMixed.back() / backIncoming.back());
    }
    std::printf("purchase a year back: %.1f ms (10 %% outgoing), %.1f ms (incoming only)\n",
                median(backMixed), median(backIncoming));
    report("purchase a year back, 10 % outgoing against incoming only", backRatios, "2");

    // the upgrade's last phase on the 100,000 movements of the two ledgers above, from the state
    // the step's new columns start in
    const int movements =
        db.SqlScalar("select count(*) from inventory where accountclubid in ('mixed', 'incoming')")
            .AsInteger;
    db.SqlExec(
        // clang-format off
        "execute block as "
        "declare dummy integer; "
        "begin "
        "dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1'); "
        "delete from inventory_lot_use u where u.accountclubid in ('mixed', 'incoming'); "
        "update inventory i set i.lotleft = 0, i.openexpiry = null, i.expiresat = null, "
        "i.uncovered = 0, i.uncoveredat = null "
        "where i.accountclubid in ('mixed', 'incoming'); "
        "end");
    // clang-format on
    db.Transacao()->commit();
    const double upgradeWalk = millisecondsOf([&] {
        db.SqlExec(
            // clang-format off
            "execute block as "
            "declare membership varchar(36); "
            "declare dummy integer; "
            "begin "
            "dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1'); "
            "update inventory i set i.lotleft = i.quantity, i.openexpiry = date '9999-12-31' "
            "where i.accountclubid in ('mixed', 'incoming') and i.isactive = 1 and i.quantity > 0; "
            "for select ac.id from account_club ac where ac.id in ('mixed', 'incoming') "
            "order by ac.id into :membership do "
            "execute procedure inventory_recompute(:membership, timestamp '0001-01-01 00:00'); "
            "end");
        // clang-format on
        db.Transacao()->commit();
    });
    std::printf("the upgrade's walk of %d movements: %.1f s\n", movements, upgradeWalk / 1000);

    // 200 memberships of 500 movements, 50 lots of each still holding points; the index of open
    // lots built again, as a book written over many transactions has it (a lot written and spent
    // in one transaction, as the fill does, leaves its old key behind in the index)
    TBaseContext book;
    CreateBook(book, folder.path() + "/expiring.fdb");
    book.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    book.SqlExec("insert into club (id, seq, name, clubtype, validitymonths, bonusvaliditymonths) "
                 "values ('c', 0, 'Clube', 0, 24, 12)");
    for (int membership = 0; membership < 200; ++membership) {
        const QString id = QStringLiteral("v%1").arg(membership);
        book.SqlExec(
            QStringLiteral("insert into account_club (id, accountid, clubid) values ('%1', "
                           "'a', 'c')")
                .arg(id));
        fillLots(book, id, 500, 5, 8);
    }
    book.SqlExec("alter index ix_inventory_open inactive");
    book.Transacao()->commit();
    book.SqlExec("alter index ix_inventory_open active");
    book.Transacao()->commit();
    const QString expiring =
        TExpiringLotsRepo::ByMembershipSql(TDateTime::fromDate(QDate(2025, 1, 1)));
    const QString scan =
        "select accountclubid, sum(quantity) from inventory group by accountclubid";
    std::vector<double> expiringRatios;
    for (int round = 0; round < 11; ++round) {
        const double read = readAll(book, expiring);
        expiringRatios.push_back(read / readAll(book, scan));
    }
    std::printf(
        "Vencimentos: %d open lots of %d memberships\n",
        book.SqlScalar("select count(*) from inventory where openexpiry >= date '0001-01-01'")
            .AsInteger,
        200);
    report("Vencimentos against a plain summed scan of the ledger", expiringRatios, "0.3");

    return 0;
}
