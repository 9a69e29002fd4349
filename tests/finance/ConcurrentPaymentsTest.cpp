#include "FinanceFixture.h"

#include "finance/FinancialPaymentUseCase.h"

namespace {

// Two users paying from one bank account at the same instant on a server: the second waits for
// the first, and the daily balances add up whichever commits first.
using ConcurrentPaymentsTest = FinanceOnServerTest;

TEST_F(ConcurrentPaymentsTest, ASecondPaymentFromTheSameBankWaitsAndBothBalancesAddUp) {
    // the other user pays 10,00 on day 3 while this one, having locked the bank, pays on day 5
    writers.SecondWriterOnLock({bank}, [&](TBaseContext& second) {
        second.SqlExec(QString("insert into financial (id, direction, planid, amount, paidat, "
                               "historic, closeid) values ('other', 1, '%1', 10, "
                               "timestamp '2024-06-03 00:00:00', 'Outro', 'other')")
                           .arg(bank));
    });
    TFinancialPaymentModel payment;
    payment.direction = qint16(goOut);
    payment.planId = expense;
    payment.bankPlanId = bank;
    payment.amount = M("10.00");
    payment.paidAt = Day(2024, 6, 5);
    payment.historic = "Livre";
    TFinancialPaymentUseCase useCase;
    const bool paid = useCase.Run(payment);
    writers.JoinSecond();
    ASSERT_TRUE(paid) << useCase.lastError.toStdString();
    EXPECT_TRUE(writers.sawWaiting) << "the other payment never waited for the bank's lock";
    EXPECT_EQ(writers.secondError, "");
    EXPECT_EQ(rows(QString("select cast(factday as varchar(10)), cast(previous_balance as "
                           "varchar(20)), cast(balance as varchar(20)) from plan_balance where "
                           "planid = '%1' order by factday")
                       .arg(bank)),
              QStringList({"2024-06-03|0.00|-10.00", "2024-06-05|-10.00|-20.00"}));
    // the cash flow reads those daily figures: both payments, the balance carried
    EXPECT_EQ(rows("select cast(daybalance as varchar(10)), cast(outcoming as varchar(20)), "
                   "cast(balance as varchar(20)) from cash_flow_daily order by daybalance"),
              QStringList({"2024-06-03|10.00|-10.00", "2024-06-05|10.00|-20.00"}));
}

} // namespace
