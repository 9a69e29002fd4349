// Finishing a sale costs what its own movements cost, not the size of its memberships' ledger:
// a membership of 50,000 movements against one of 1,000, both over five years, with the sale
// dated after the last movement; dated a month back, the later days are worked out again, and
// that is reported too. A purchase dated a month back costs again the finished sales after it:
// how many, and what it costs against the same purchase dated after the last movement, round
// by round.

#include "BenchSupport.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "points/InventoryRepo.h"
#include "sales/SalesRepo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A client, a plan of receipts and one membership of n movements over five years in a new
// book at path (FillLedger).
void createBook(const QString& path, int movements) {
    TBaseContext db;
    CreateBook(db, path);
    for (const char* sql :
         {"insert into account (id, seq, name) values ('a', 0, 'Ana')",
          "insert into club (id, seq, name, clubtype) values ('c', 0, 'Aurora', 0)",
          "insert into account_club (id, accountid, clubid) values ('m', 'a', 'c')"})
        db.SqlExec(sql);
    AddSalesParties(db);
    db.Transacao()->commit();
    FillLedger(db, "m", movements, kFiveYearsInMinutes);
    db.desconectar();
}

// The day after the book's last movement, or a month before it but not before the book's
// first day: a sale takes points the membership already holds.
TDateTime saleDay(const QString& path, bool monthBack) {
    TBaseContext db;
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    db.conectar();
    const QDateTime first = db.SqlScalar("select min(createdat) from inventory").Value.toDateTime();
    const QDateTime last = db.SqlScalar("select max(createdat) from inventory").Value.toDateTime();
    db.desconectar();
    const QDate day =
        monthBack ? std::max(last.addDays(-30).date(), first.date()) : last.addDays(1).date();
    return TDateTime::fromDateTime(day, QTime(12, 0));
}

// Finishing a sale of 10 K, once per round; the sale is reopened between rounds, untimed.
void timeFinishing(const QString& path, TDateTime day, int rounds, std::vector<double>& times) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    TSalesRepo* sales = TSingleton<TSalesRepo>::GetInstance();
    auto plan = std::make_shared<TPlanTypeModel>();
    plan->id = "rev";
    plan->kind = qint16(kRevenue);
    TSalesModel sale;
    sale.clientId = "cl";
    sale.soldAt = day;
    auto line = std::make_unique<TSaleMilesModel>();
    line->accountClubId = "m";
    line->quantity = 10;
    line->UpdateCost(
        TSingleton<TInventoryRepo>::GetInstance()->GetLastByDate("m", day)->averageCost);
    sale.miles.push_back(std::move(line));
    auto receipt = std::make_unique<TSalePaymentModel>();
    receipt->setPlan(plan);
    receipt->planId = "rev";
    receipt->amount = Money::fromCents(30000);
    sale.payments.push_back(std::move(receipt));
    sales->Post(sale); // the open sale
    for (int round = 0; round < rounds; ++round) {
        // read again each time: reopening changed the row
        std::unique_ptr<TSalesModel> stored = sales->GetModelById(sale.id);
        for (const auto& payment : stored->payments)
            payment->setPlan(plan);
        stored->finished = true;
        stored->finishedAt = day;
        times.push_back(millisecondsOf([&] { sales->Post(*stored); }));
        sales->Reverse(sale.id);
    }
    TSingletons::ReleaseAll();
}

void compare(const char* what, const QString& small, const QString& large, bool monthBack,
             const char* goal) {
    const TDateTime smallDay = saleDay(small, monthBack), largeDay = saleDay(large, monthBack);
    std::vector<double> few, many;
    timeFinishing(small, smallDay, 2, few); // warm-up
    timeFinishing(large, largeDay, 2, many);
    few.clear();
    many.clear();
    for (int half = 0; half < 3; ++half) {
        timeFinishing(small, smallDay, 5, few);
        timeFinishing(large, largeDay, 5, many);
    }
    std::printf("finishing a sale %s: 1,000 movements %8.3f ms  50,000 movements %8.3f ms  ratio "
                "%.2f%s\n",
                what, median(few), median(many), median(many) / median(few), goal);
}

// 100 K bought for 2.000,00 dated after the last movement, and the same dated a month back:
// each posted and removed again, the posting timed.
void backdatedPurchase(const QString& path) {
    const TDateTime after = saleDay(path, false), back = saleDay(path, true);
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
    std::vector<double> ratios;
    double late = 0, early = 0;
    size_t costedAgain = 0;
    for (int round = 0; round < 9; ++round)
        for (const bool monthBack : {false, true}) {
            TInventoryModel bought;
            bought.accountClubId = "m";
            bought.createdAt = monthBack ? back : after;
            bought.quantity = 100;
            bought.totalCost = Money::fromCents(200000);
            bought.pointType = qint16(ptBonusProduct);
            const double ms = millisecondsOf([&] { inventory->PostManual(bought); });
            (monthBack ? early : late) = ms;
            if (monthBack) {
                costedAgain = inventory->TakeSaleCostChanges().size();
                if (round > 0) // the first round warms up
                    ratios.push_back(early / late);
            }
            inventory->Remove(bought.id);
        }
    const TRatios r = RatiosOf(ratios);
    std::printf("a purchase dated a month back costs %zu finished sales again: against the same "
                "dated after the last movement median %.2f (min %.2f, max %.2f; goal <= 8)\n",
                costedAgain, r.median, r.min, r.max);
    TSingletons::ReleaseAll();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString small = folder.path() + "/small.fdb";
    const QString large = folder.path() + "/large.fdb";
    createBook(small, 1000);
    createBook(large, 50000);
    compare("dated after the last movement", small, large, false, " (goal <= 1.5)");
    compare("dated a month back", small, large, true, "");
    backdatedPurchase(large);
    return 0;
}
