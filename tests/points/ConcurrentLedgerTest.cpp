#include "../registers/MembershipFixture.h"

#include "data/TransactionGuard.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"
#include "points/InventoryRepo.h"

#include <QElapsedTimer>
#include <QThread>
#include <thread>

namespace {

// Two users moving points of one membership at the same instant on a server: the second waits
// for the first, and the running balance and average cost add up whichever commits first.
class ConcurrentLedgerTest : public MembershipTest {
protected:
    void SetUp() override {
        server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
        if (server.isEmpty())
            GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
        MembershipTest::SetUp();
        location = ";databaseName=" + server + ":" + freshDatabase("ledger.fdb") +
                   ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
        TSingletons::ReleaseAll();
        TBaseContext::SetConnectionSource([this] { return location; });
        membership = newMembership(NewAccount("Ana"), NewClub("Aurora"));
    }
    void TearDown() override {
        TTransactionGuard::AfterLock = nullptr;
        if (!server.isEmpty())
            MembershipTest::TearDown();
    }

    // Whether a statement of another attachment waits on the lock table.
    bool someoneWaits() {
        FbConnection monitor;
        monitor.setParam("user_name", "sysdba");
        monitor.setParam("password", qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD"));
        monitor.databaseName = location.section("databaseName=", 1).section(';', 0, 0);
        FbTransaction read(&monitor, {"concurrency", "read"});
        FbQuery query(&monitor, &read);
        query.setSql("select count(*) from mon$statements s where s.mon$state = 1 and "
                     "s.mon$attachment_id <> current_connection and "
                     "s.mon$sql_text containing 'balance_lock'");
        query.open();
        const bool waiting = query.asInt64(0) > 0;
        query.close();
        read.commit();
        monitor.disconnect();
        return waiting;
    }

    QString server;
    QString location;
    QString membership;
};

TEST_F(ConcurrentLedgerTest, ASecondMovementOfTheSameMembershipWaitsAndTheLedgerAddsUp) {
    // the other user buys 100 K for 2.000,00 dated earlier, while this one, having locked the
    // membership, buys 100 K for 4.000,00
    std::thread other;
    QString otherError;
    bool sawWaiting = false;
    TTransactionGuard::AfterLock = [&] {
        TTransactionGuard::AfterLock = nullptr;
        other = std::thread([&] {
            try {
                TBaseContext second;
                second.ConfigureStr(location);
                second.Banco()->afterConnect = nullptr;
                TTransactionGuard::Run(second.Transacao(), true, [&] {
                    TTransactionGuard::LockOwners(&second, {membership});
                    second.SqlExec(QString("insert into inventory (id, accountclubid, historic, "
                                           "createdat, quantity, cost, isactive, pointtype) "
                                           "values ('other', '%1', 'Outro', "
                                           "timestamp '2024-06-03 00:00:00', 100, 20, 1, 0)")
                                       .arg(membership));
                });
            } catch (const std::exception& e) {
                otherError = QString::fromUtf8(e.what());
            }
        });
        QElapsedTimer waited;
        waited.start();
        while (!(sawWaiting = someoneWaits()) && waited.elapsed() < 10000)
            QThread::msleep(20);
    };
    TInventoryModel bought;
    bought.accountClubId = membership;
    bought.createdAt = Day(2024, 6, 5);
    bought.quantity = 100;
    bought.totalCost = M("4000.00");
    bought.pointType = qint16(ptBonusProduct);
    const bool posted = TSingleton<TInventoryRepo>::GetInstance()->PostManual(bought);
    if (other.joinable())
        other.join();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(sawWaiting) << "the other movement never waited for the membership's lock";
    EXPECT_EQ(otherError, "");
    // in date order: 100 K at 20,00, then 200 K at an average of 30,00
    EXPECT_EQ(rows(QString("select cast(movementday as date), totalquantity, averagecost from "
                           "inventory where accountclubid = '%1' order by createdat")
                       .arg(membership)),
              QStringList({"2024-06-03|100|20", "2024-06-05|200|30"}));
}

} // namespace
