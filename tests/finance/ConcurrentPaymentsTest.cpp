#include "FinanceFixture.h"

#include "data/TransactionGuard.h"
#include "finance/FinancialPaymentUseCase.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QElapsedTimer>
#include <QThread>
#include <thread>

namespace {

// Two users paying from one bank account at the same instant on a server: the second waits for
// the first, and the daily balances add up whichever commits first.
class ConcurrentPaymentsTest : public FinanceTest {
protected:
    void SetUp() override {
        server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
        if (server.isEmpty())
            GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
        FinanceTest::SetUp();
        location = ";databaseName=" + server + ":" + freshDatabase("shared.fdb") +
                   ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
        TSingletons::ReleaseAll();
        TBaseContext::SetConnectionSource([this] { return location; });
        bank = newPlan("Banco Aurora", kCashOrBank);
        expense = newPlan("Compras de pontos", kExpense);
    }
    void TearDown() override {
        TTransactionGuard::AfterLock = nullptr;
        if (!server.isEmpty())
            FinanceTest::TearDown();
    }

    // Whether a statement on the lock table of another attachment is running (waiting).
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
};

TEST_F(ConcurrentPaymentsTest, ASecondPaymentFromTheSameBankWaitsAndBothBalancesAddUp) {
    // the other user pays 10,00 on day 3 while this one, having locked the bank, pays on day 5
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
                    TTransactionGuard::LockOwners(&second, {bank});
                    second.SqlExec(QString("insert into financial (id, direction, planid, "
                                           "amount, paidat, historic, closeid) values ('other', "
                                           "1, '%1', 10, timestamp '2024-06-03 00:00:00', "
                                           "'Outro', 'other')")
                                       .arg(bank));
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
    TFinancialPaymentModel payment;
    payment.direction = qint16(goOut);
    payment.planId = expense;
    payment.bankPlanId = bank;
    payment.amount = M("10.00");
    payment.paidAt = Day(2024, 6, 5);
    payment.historic = "Livre";
    TFinancialPaymentUseCase useCase;
    const bool paid = useCase.Run(payment);
    if (other.joinable())
        other.join();
    ASSERT_TRUE(paid) << useCase.lastError.toStdString();
    EXPECT_TRUE(sawWaiting) << "the other payment never waited for the bank's lock";
    EXPECT_EQ(otherError, "");
    EXPECT_EQ(rows(QString("select cast(factday as varchar(10)), cast(previous_balance as "
                           "varchar(20)), cast(balance as varchar(20)) from plan_balance where "
                           "planid = '%1' order by factday")
                       .arg(bank)),
              QStringList({"2024-06-03|0.00|-10.00", "2024-06-05|-10.00|-20.00"}));
}

} // namespace
