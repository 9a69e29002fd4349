#include "../registers/MembershipFixture.h"
#include "ServerFixture.h"

#include "data/EnumTypes.h"
#include "points/InventoryRepo.h"
#include "points/WriteOffExpiredUseCase.h"
#include "sales/SalesRepo.h"

namespace {

// Two users moving points of one membership at the same instant on a server: the second waits
// for the first, and the running balance and average cost add up whichever commits first.
class ConcurrentLedgerTest : public OnTestServer<MembershipTest> {
protected:
    void SetUp() override {
        OnTestServer::SetUp();
        if (IsSkipped())
            return;
        membership = newMembership(NewAccount("Ana"), NewClub("Aurora"));
    }

    QString membership;
};

TEST_F(ConcurrentLedgerTest, ASecondMovementOfTheSameMembershipWaitsAndTheLedgerAddsUp) {
    // the other user buys 100 K for 2.000,00 dated earlier, while this one, having locked the
    // membership, buys 100 K for 4.000,00
    writers.SecondWriterOnLock({membership}, [&](TBaseContext& second) {
        second.SqlExec(QString("insert into inventory (id, accountclubid, historic, createdat, "
                               "quantity, cost, isactive, pointtype) values ('other', '%1', "
                               "'Outro', timestamp '2024-06-03 00:00:00', 100, 20, 1, 0)")
                           .arg(membership));
    });
    TInventoryModel bought;
    bought.accountClubId = membership;
    bought.createdAt = Day(2024, 6, 5);
    bought.quantity = 100;
    bought.totalCost = M("4000.00");
    bought.pointType = qint16(ptBonusProduct);
    const bool posted = TSingleton<TInventoryRepo>::GetInstance()->PostManual(bought);
    writers.JoinSecond();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(writers.sawWaiting) << "the other movement never waited for the membership's lock";
    EXPECT_EQ(writers.secondError, "");
    // in date order: 100 K at 20,00, then 200 K at an average of 30,00
    EXPECT_EQ(rows(QString("select cast(movementday as date), totalquantity, averagecost from "
                           "inventory where accountclubid = '%1' order by createdat")
                       .arg(membership)),
              QStringList({"2024-06-03|100|20", "2024-06-05|200|30"}));
}

// Two users taking points of one membership's lots at once: the second waits for the lock, and
// no lot gives more than it holds, the one expiring first first.
TEST_F(ConcurrentLedgerTest, TwoOutgoingMovementsTakeTheLotsOneAfterTheOther) {
    exec(QString("update club set validitymonths = 24, bonusvaliditymonths = 12 where id = "
                 "(select clubid from account_club where id = '%1')")
             .arg(membership));
    exec(QString("insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                 "isactive, pointtype) values ('base', '%1', 'Compra', '2024-01-10', 100, 18, 1, "
                 "0)")
             .arg(membership));
    exec(QString("insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                 "isactive, pointtype) values ('bonus', '%1', 'Bônus', '2024-02-10', 50, 0, 1, 3)")
             .arg(membership));
    writers.SecondWriterOnLock({membership}, [&](TBaseContext& second) {
        second.SqlExec(QString("insert into inventory (id, accountclubid, historic, createdat, "
                               "quantity, cost, isactive, pointtype) values ('other', '%1', "
                               "'Outro', timestamp '2024-06-03 00:00:00', -60, 0, 1, 2)")
                           .arg(membership));
    });
    TInventoryModel taken;
    taken.accountClubId = membership;
    taken.createdAt = Day(2024, 6, 5);
    taken.quantity = -60;
    taken.totalCost = M("900.00");
    taken.pointType = qint16(ptChargeBack);
    const bool posted = TSingleton<TInventoryRepo>::GetInstance()->PostManual(taken);
    writers.JoinSecond();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(writers.sawWaiting) << "the other movement never waited for the membership's lock";
    EXPECT_EQ(writers.secondError, "");
    EXPECT_EQ(rows(QString("select cast(createdat as date), quantity, lotleft, uncovered, "
                           "(select coalesce(sum(u.quantity), 0) from inventory_lot_use u where "
                           "u.lotid = i.id or u.outid = i.id) from inventory i where "
                           "accountclubid = '%1' order by createdat")
                       .arg(membership)),
              QStringList({"2024-01-10|100|30|0|70", "2024-02-10|50|0|0|50",
                           "2024-06-03|-60|0|0|60", "2024-06-05|-60|0|0|60"}));
}

// A sale is costed under its membership's lock: a purchase another user commits while the sale
// waits for that lock counts in its cost, whatever the screen showed before.
TEST_F(ConcurrentLedgerTest, ASaleIsCostedAfterThePurchaseItWaitedFor) {
    exec("insert into client (id, seq, name, nickname, isactive) values "
         "('cl1', 1, 'Carla Dias', '', 1)");
    exec("insert into plan_type (id, seq, name, kind) values ('rev', 1, 'Vendas', 1)");
    TInventoryModel stock;
    stock.accountClubId = membership;
    stock.createdAt = Day(2024, 3, 1);
    stock.quantity = 100;
    stock.totalCost = M("2000.00");
    stock.pointType = qint16(ptBonusProduct);
    TSingleton<TInventoryRepo>::GetInstance()->PostManual(stock);

    // the screen costed 50 K at 20,00
    TSalesModel sale;
    sale.clientId = "cl1";
    sale.soldAt = Day(2024, 3, 10);
    sale.finished = true;
    sale.finishedAt = sale.soldAt;
    auto line = std::make_unique<TSaleMilesModel>();
    line->accountClubId = membership;
    line->quantity = 50;
    line->UpdateCost(20);
    sale.miles.push_back(std::move(line));
    auto receipt = std::make_unique<TSalePaymentModel>();
    auto plan = std::make_shared<TPlanTypeModel>();
    plan->id = "rev";
    plan->kind = qint16(kRevenue);
    receipt->setPlan(plan);
    receipt->planId = "rev";
    receipt->amount = M("2000.00");
    sale.payments.push_back(std::move(receipt));

    // meanwhile the other user buys 100 K at 40,00 dated before the sale
    writers.FirstWriterHolding({membership}, [&](TBaseContext& other) {
        other.SqlExec(QString("insert into inventory (id, accountclubid, historic, createdat, "
                              "quantity, cost, isactive, pointtype) values ('other', '%1', "
                              "'Outro', timestamp '2024-03-05 00:00:00', 100, 40, 1, 0)")
                          .arg(membership));
    });
    TSingleton<TSalesRepo>::GetInstance()->Post(sale);
    writers.JoinSecond();
    EXPECT_TRUE(writers.sawWaiting) << "the sale never waited for the membership's lock";
    EXPECT_EQ(writers.secondError, "");
    EXPECT_DOUBLE_EQ(sale.miles[0]->cost, 30);
    EXPECT_EQ(sale.totalCost, M("1500.00"));
    EXPECT_EQ(rows("select s.totalcost, m.cost, m.profit from sales s inner join sales_miles m "
                   "on m.salesid = s.id"),
              QStringList{"1500.00|30|500.00"});
}

// Two users write the expired lots off at once: the second waits for the first one's lock, reads
// the lots again and writes no second loss.
TEST_F(ConcurrentLedgerTest, TwoWriteOffsAtOnceWriteOneLossPerLot) {
    exec("update club set validitymonths = 24");
    exec(QString("insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                 "isactive, pointtype) values ('lot', '%1', 'Compra', timestamp '2024-01-10 "
                 "10:00:00', 100, 18, 1, 0)")
             .arg(membership));
    writers.FirstWriterHolding({membership}, [&](TBaseContext& other) {
        other.SqlExec(QString("insert into inventory (id, accountclubid, historic, createdat, "
                              "quantity, cost, isactive, pointtype, lotid) values ('other', '%1', "
                              "'Vencimento', timestamp '2026-01-10 00:00:00', -100, 18, 1, 10, "
                              "'lot')")
                          .arg(membership));
    });
    TWriteOffExpiredUseCase writeOff;
    const bool ran = writeOff.Run(Day(2026, 1, 11));
    writers.JoinSecond();
    ASSERT_TRUE(ran) << writeOff.lastError.toStdString();
    EXPECT_TRUE(writers.sawWaiting) << "the write-off never waited for the membership's lock";
    EXPECT_EQ(writers.secondError, "");
    EXPECT_EQ(writeOff.written, 0);
    EXPECT_EQ(rows("select id from inventory where pointtype = 10 and isactive = 1"),
              QStringList{"other"});
    EXPECT_EQ(rows("select lotleft from inventory where id = 'lot'"), QStringList{"0"});
}

} // namespace
