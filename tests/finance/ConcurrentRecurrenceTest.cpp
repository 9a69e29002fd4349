/*
 * Checks that applying one recurrence's month is refused when another connection on the test
 * server applies it first. SetUp makes a bank and an expense account plus a monthly recurrence of
 * 1500.00 out on day 5, valid through 2024 and marked applied for January. Each test first starts
 * the other user's February through otherAppliesFebruary, which holds the recurrence and the bank
 * while writing. It then runs the use case from a screen payload or from a forecast with the read
 * recurrence. Finally expectAppliedOnce checks the refusal message and that February exists once.
 */
#include "FinanceFixture.h"
#include "ServerFixture.h"

#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/FinancialRecurrenceRepo.h"

namespace {

// Two users applying one recurrence's February on a server: the other applies it while this one
// has the application open. This one waits for the other and is refused: February is applied
// once, and paid once.
class ConcurrentRecurrenceTest : public OnTestServer<FinanceTest> {
protected:
    void SetUp() override {
        OnTestServer::SetUp();
        // Without a server the test is skipped, and the fixture is left empty.
        if (IsSkipped())
            return;
        bank = newPlan("Banco Aurora", kCashOrBank);
        expense = newPlan("Aluguel", kExpense);
        TFinancialRecurrence rent;
        rent.direction = qint16(goOut);
        rent.planId = expense;
        rent.amount = M("1500.00");
        rent.dayRecurrence = 5;
        rent.historic = "Aluguel";
        rent.validityStarts = "2024-01";
        rent.validityEnds = "2024-12";
        // Applied through January, so February is the month both users reach for.
        rent.appliedMonth = "2024-01";
        TSingleton<TFinancialRecurrenceRepo>::GetInstance()->Post(rent, true);
        // The id is read after Post, which fills it in.
        recurrence = rent.id;
    }
    // the other user's application of February, paid at once, as the program writes it
    void otherAppliesFebruary() {
        // The other user writes while holding both the recurrence and the bank, so this run must
        // wait on them.
        writers.FirstWriterHolding({recurrence, bank}, [this](TBaseContext& other) {
            other.SqlExec(QString("update financial_recurrence set appliedmonth = '2024-02' "
                                  "where id = '%1'")
                              .arg(recurrence));
            // The month mark, a paid forecast (status 1) and a bank entry sharing closeid c1
            // together stand for a full paid application.
            other.SqlExec(QString("insert into financial_forecast (id, seq, direction, planid, "
                                  "amount, dueat, status, paidat, historic, eventday, closeid) "
                                  "values ('theirs', 0, 1, '%1', 1500, '2024-02-05', 1, "
                                  "'2024-02-05', 'Aluguel', '2024-02-05', 'c1')")
                              .arg(expense));
            other.SqlExec(QString("insert into financial (id, seq, direction, planid, amount, "
                                  "paidat, historic, closeid) values ('paid', 0, 1, '%1', 1500, "
                                  "'2024-02-05', 'Aluguel', 'c1')")
                              .arg(bank));
        });
    }
    void expectAppliedOnce(const std::string& lastError) {
        // Joins the other writer before any check, so its writes are final.
        writers.JoinSecond();
        EXPECT_TRUE(writers.sawWaiting) << "the application never waited for the other one";
        EXPECT_EQ(writers.secondError, "");
        EXPECT_EQ(lastError, "A recorrência \"Aluguel\" já foi aplicada para 02/2024, talvez por "
                             "outro usuário. Atualize a lista.");
        // One forecast and a single bank day of 1500.00 out show nothing from this run stayed.
        EXPECT_EQ(count("select count(*) from financial_forecast"), 1);
        EXPECT_EQ(balances(bank), QStringList({"2024-02-05|0.00|0.00|1500.00|-1500.00"}));
        EXPECT_EQ(
            TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(recurrence)->appliedMonth,
            "2024-02");
    }

    QString recurrence;
};

TEST_F(ConcurrentRecurrenceTest, TheRecurrenceScreensApplicationWaitsAndIsRefused) {
    const auto read = TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(recurrence);
    TApplyFinanciaRecurrenceModel payload;
    payload.recurrenceId = recurrence;
    // The version is taken before the other user writes, so it predates their change.
    payload.recurrenceVersion = read->RecordVersion(recurrence);
    payload.eventDay = Day(2024, 2, 5);
    payload.dueAt = Day(2024, 2, 5);
    payload.planId = expense;
    payload.bankPlanId = bank;
    payload.historic = "Aluguel";
    payload.amount = M("1500.00");
    // Asks for the payment and the month update, the same as the other user's application.
    payload.itsPaid = true;
    payload.updateApplyMonthLanc = true;
    otherAppliesFebruary();
    TApplyFinancialRecurrenceUseCase apply;
    EXPECT_FALSE(apply.Run(payload));
    expectAppliedOnce(apply.lastError.toStdString());
}

TEST_F(ConcurrentRecurrenceTest, TheCashFlowDialogsApplicationWaitsAndIsRefused) {
    const auto read = TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(recurrence);
    TFinancialForecast forecast;
    forecast.direction = qint16(goOut);
    forecast.planId = expense;
    forecast.amount = M("1500.00");
    forecast.historic = "Aluguel";
    forecast.eventDay = Day(2024, 2, 5);
    forecast.dueAt = Day(2024, 2, 5);
    otherAppliesFebruary();
    TApplyFinancialRecurrenceUseCase apply;
    EXPECT_FALSE(apply.Run(forecast, *read, true));
    expectAppliedOnce(apply.lastError.toStdString());
}

} // namespace
