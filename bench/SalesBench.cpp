// Finishing a sale costs what its own movements cost, not the size of its memberships' ledger:
// a membership of 50,000 movements against one of 1,000, with the sale dated after the last
// movement; dated a month back, the later movements are worked out again, and that is
// reported too.

#include "BenchSupport.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "points/InventoryRepo.h"
#include "sales/SalesRepo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A client, a plan of receipts and one membership of n movements, in a new book at path.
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
    FillInventory(db, "m", movements);
    db.desconectar();
}

// The day after the book's last movement, or a month before it.
TDateTime saleDay(const QString& path, bool monthBack) {
    TBaseContext db;
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    db.conectar();
    const QDateTime last = db.SqlScalar("select max(createdat) from inventory").Value.toDateTime();
    db.desconectar();
    return TDateTime::fromDateTime(last.addDays(monthBack ? -30 : 1).date(), QTime(12, 0));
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
    return 0;
}
