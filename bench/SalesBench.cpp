// Finishing a sale costs what its own movements cost, not the size of its memberships' ledger:
// a membership of 50,000 movements against one of 1,000, with the sale dated after the last
// movement; dated a month back, the later movements are worked out again, and that is
// reported too. A purchase dated a month back costs again the finished sales after it: how
// many, and what it costs against the same purchase dated after the last movement.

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

// A client, a plan of receipts and one membership of n movements, in a new book at path:
// movements one minute apart from 2020-01-01, every tenth a transfer out, and every hundredth
// a finished sale of 5 K.
void createBook(const QString& path, int movements) {
    TBaseContext db;
    CreateBook(db, path);
    for (const char* sql :
         {"insert into account (id, seq, name) values ('a', 0, 'Ana')",
          "insert into club (id, seq, name, clubtype) values ('c', 0, 'Aurora', 0)",
          "insert into account_club (id, accountid, clubid) values ('m', 'a', 'c')",
          "insert into client (id, seq, name) values ('cl', 0, 'Carla')",
          "insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Vendas', 1)"})
        db.SqlExec(sql);
    db.Transacao()->commit();
    db.SqlExec(
        // clang-format off
        QStringLiteral(
            "execute block as "
            "declare i integer = 0; "
            "declare t timestamp; "
            "begin "
            "while (i < %1) do begin "
            "t = dateadd(:i minute to timestamp '2020-01-01 00:00:00'); "
            "if (mod(i, 100) = 50) then begin "
            "insert into sales (id, seq, clientid, soldat, finishedat, totalcost, total) "
            "values ('s' || :i, :i, 'cl', :t, :t, 0, 300); "
            "insert into sales_miles (id, salesid, quantity, cost, price, totalcost, profit, accountclubid) "
            "values ('l' || :i, 's' || :i, 5, 0, 300, 0, 300, 'm'); "
            "insert into sales_payment (id, salesid, amount, planid) values ('p' || :i, 's' || :i, 300, 'rev'); "
            "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, salesid) "
            "values ('m-' || :i, 'm', 'Venda', :t, -5, 0, 1, 6, 's' || :i); "
            "end else "
            "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype) "
            "values ('m-' || :i, 'm', 'Compra', :t, iif(mod(:i, 10) = 9, -5, 10), 10 + mod(:i, 7), 1, "
            "iif(mod(:i, 10) = 9, 2, 0)); "
            "i = i + 1; "
            "end "
            "end")
            // clang-format on
            .arg(movements));
    db.Transacao()->commit();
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
    std::vector<double> late, early;
    size_t costedAgain = 0;
    for (int round = 0; round < 4; ++round)
        for (const bool monthBack : {false, true}) {
            TInventoryModel bought;
            bought.accountClubId = "m";
            bought.createdAt = monthBack ? back : after;
            bought.quantity = 100;
            bought.totalCost = Money::fromCents(200000);
            bought.pointType = qint16(ptBonusProduct);
            const double ms = millisecondsOf([&] { inventory->PostManual(bought); });
            if (round > 0) // the first round warms up
                (monthBack ? early : late).push_back(ms);
            if (monthBack)
                costedAgain = inventory->TakeSaleCostChanges().size();
            inventory->Remove(bought.id);
        }
    std::printf("a purchase dated a month back costs %zu finished sales again: %8.3f ms against "
                "%8.3f ms dated after the last movement, ratio %.2f\n",
                costedAgain, median(early), median(late), median(early) / median(late));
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
