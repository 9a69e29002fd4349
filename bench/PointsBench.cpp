// What a point costs must not depend on how long the ledger is. The headline: a transfer dated
// 30 days back and one in the middle of five-year ledgers of 50,000 movements, each against a
// transfer after the last movement in the same round. Then posting a transfer, reading the
// balance of a membership at a day and the stock by club, each in a large book against a small
// one in the same run.

#include "BenchSupport.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseSchema.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/InventoryByAccountRepo.h"
#include "points/InventoryRepo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

namespace {

void useBook(const QString& path) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
}

// n movements of each membership, spread over five years from 2020, every tenth one leaving
void fillMovements(TBaseContext& db, const QString& membership, int n) {
    db.SqlExec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do "
                              "begin insert into inventory (id, accountclubid, historic, "
                              "createdat, quantity, cost, isactive, pointtype) values ('%2-' || "
                              ":i, '%2', 'Compra', dateadd(:i * 2629440 / %1 minute to timestamp "
                              "'2020-01-01 00:00:00'), iif(mod(:i, 10) = 9, -5, 10), 10 + mod(:i, "
                              "7), 1, iif(mod(:i, 10) = 9, 2, 0)); i = i + 1; end end")
                   .arg(n)
                   .arg(membership));
}

// memberships memberships of one account in two clubs, each with n movements
void createBook(const QString& path, const QStringList& memberships, int n) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('air', 0, 'Aérea', 0)");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('bank', 0, 'Banco', 1)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    for (qsizetype i = 0; i < memberships.size(); ++i) {
        db.SqlExec(QStringLiteral("insert into account_club (id, accountid, clubid) values "
                                  "('%1', 'a', '%2')")
                       .arg(memberships[i], i % 2 ? "air" : "bank"));
        fillMovements(db, memberships[i], n);
    }
    db.Transacao()->commit();
    db.desconectar();
}

// A transfer of 20 K (5 K bought) from one membership to another on the day, credited the
// next day, the bonuses 20 and 21 days later.
double postTransfer(const QString& from, const QString& to, const QDate& day) {
    auto batch = TBatchModelHelper::NewTransferBatch();
    batch->accountClubSourceId = from;
    batch->accountClubId = to;
    batch->quantity = 20;
    batch->quantityBuy = 5;
    batch->bonusDestiny = 80;
    batch->bonusSource = 10;
    batch->historic = "Transferencia";
    batch->createdAt = TDateTime::fromDate(day);
    batch->creditAt = TDateTime::fromDate(day.addDays(1));
    batch->creditBonusDestinyAt = TDateTime::fromDate(day.addDays(20));
    batch->creditBonusSourceAt = TDateTime::fromDate(day.addDays(21));
    auto payment = std::make_unique<TBatchPaymentModel>();
    payment->amount = Money::fromDecimal("150.00");
    payment->installments = 3;
    payment->planId = "exp";
    payment->firstInstallment = batch->createdAt;
    batch->payments.push_back(std::move(payment));
    return millisecondsOf([&] { TSingleton<TBatchRepo>::GetInstance()->Post(*batch); });
}

// after the last movement of every ledger of the book
QDate appendedDay(int serial) {
    return QDate(2030, 1, 1).addDays(serial);
}

void report(const char* what, const char* small, const std::vector<double>& a, const char* large,
            const std::vector<double>& b) {
    std::printf("%-26s %s %8.3f ms  %s %8.3f ms  ratio %.2f (goal <= 1.5)\n", what, small,
                median(a), large, median(b), median(b) / median(a));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;

    const QString ledgers = folder.path() + "/ledgers.fdb";
    std::printf("create two memberships of 1,000 and two of 50,000 movements: %.0f ms\n",
                millisecondsOf([&] {
                    createBook(ledgers, {"small-src", "small-dst"}, 1000);
                    TBaseContext db;
                    db.ConfigureStr(";databaseName=127.0.0.1:" + ledgers);
                    db.conectar();
                    for (const char* id : {"large-src", "large-dst"}) {
                        db.SqlExec(QStringLiteral("insert into account_club (id, accountid, "
                                                  "clubid) values ('%1', 'a', 'air')")
                                       .arg(id));
                        fillMovements(db, id, 50000);
                    }
                    db.Transacao()->commit();
                    db.desconectar();
                }));
    useBook(ledgers);
    TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
    std::vector<double> postSmall, postLarge, lastSmall, lastLarge;
    for (int i = 0; i < 3; ++i) { // warm-up
        postTransfer("small-src", "small-dst", appendedDay(100 + i));
        postTransfer("large-src", "large-dst", appendedDay(100 + i));
    }
    for (int i = 0; i < 31; ++i) {
        postSmall.push_back(postTransfer("small-src", "small-dst", appendedDay(i * 2)));
        postLarge.push_back(postTransfer("large-src", "large-dst", appendedDay(i * 2 + 1)));
    }
    // each round: after the last movement (after those above), 30 days before it, in the middle
    std::vector<double> monthBack, middle;
    for (int round = 0; round < 12; ++round) {
        const double appended = postTransfer("large-src", "large-dst", appendedDay(200 + round));
        monthBack.push_back(postTransfer("large-src", "large-dst", QDate(2024, 12, 1)) / appended);
        middle.push_back(postTransfer("large-src", "large-dst", QDate(2022, 7, 1)) / appended);
    }
    for (const auto& [what, ratios, goal] : {std::tuple{"30 days back", &monthBack, "8"},
                                             std::tuple{"in the middle", &middle, "170"}}) {
        const TRatios r = RatiosOf(*ratios);
        std::printf("a transfer dated %s against one after the last movement (50,000 movements "
                    "over five years): median %.1f (min %.1f, max %.1f; goal <= %s)\n",
                    what, r.median, r.min, r.max, goal);
    }
    // a day in the middle of the ledgers, the last day, and a day before them
    const TDateTime days[] = {TDateTime::fromDate(QDate(2022, 7, 1)),
                              TDateTime::fromDate(QDate(2031, 1, 1)),
                              TDateTime::fromDate(QDate(2019, 1, 1))};
    for (int i = 0; i < 63; ++i) {
        const TDateTime day = days[i % 3];
        lastSmall.push_back(millisecondsOf([&] { inventory->GetLastByDate("small-src", day); }));
        lastLarge.push_back(millisecondsOf([&] { inventory->GetLastByDate("large-src", day); }));
    }
    report("post a transfer", "1,000:", postSmall, "50,000:", postLarge);
    report("GetLastByDate", "1,000:", lastSmall, "50,000:", lastLarge);

    if (argc > 1 && QByteArray(argv[1]) == "ledger")
        return 0;
    QStringList memberships;
    for (int i = 0; i < 200; ++i)
        memberships << QStringLiteral("m%1").arg(i);
    const QString few = folder.path() + "/few.fdb";
    const QString many = folder.path() + "/many.fdb";
    std::printf("create 200 memberships of 25 and of 250 movements: %.0f ms, %.0f ms\n",
                millisecondsOf([&] { createBook(few, memberships, 25); }),
                millisecondsOf([&] { createBook(many, memberships, 250); }));
    std::vector<double> stockFew, stockMany;
    int rows = 0;
    const auto measure = [&](const QString& path, std::vector<double>& timings) {
        useBook(path);
        TInventoryByAccountRepo* stock = TSingleton<TInventoryByAccountRepo>::GetInstance();
        stock->GetDataSetActivesByClub(TDateTime()); // warm-up
        for (int i = 0; i < 11; ++i)
            timings.push_back(millisecondsOf(
                [&] { rows = stock->GetDataSetActivesByClub(TDateTime())->Count(); }));
    };
    // alternating halves spread the machine's noise over both books
    for (int half = 0; half < 2; ++half) {
        measure(few, stockFew);
        measure(many, stockMany);
    }
    if (rows != 2) {
        std::fprintf(stderr, "unexpected stock: %d clubs\n", rows);
        return 1;
    }
    report("stock by club, 200 m.", "25 each:", stockFew, "250 each:", stockMany);
    TSingletons::ReleaseAll();
    return 0;
}
