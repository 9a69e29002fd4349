#include "../registers/MembershipFixture.h"
#include "ServerFixture.h"

#include "points/InventoryRepo.h"

namespace {

// Two users moving points of one membership at the same instant on a server: the second waits
// for the first, and the running balance and average cost add up whichever commits first.
class ConcurrentLedgerTest : public MembershipTest {
protected:
    void SetUp() override {
        if (!ServerWriters::Available())
            GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
        MembershipTest::SetUp();
        writers.Open(freshDatabase("ledger.fdb"));
        membership = newMembership(NewAccount("Ana"), NewClub("Aurora"));
    }

    void TearDown() override {
        if (ServerWriters::Available()) // skipped before its set-up otherwise
            MembershipTest::TearDown();
    }

    ServerWriters writers;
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

} // namespace
