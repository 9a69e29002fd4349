/*
 * Tests paying forecasts with TFinancialPaymentUseCase and undoing payments with
 * TReopenForeCastUseCase. paymentOf turns a stored forecast into a payment model the way the
 * forecast screen does. The checks read financial_forecast, where the paid forecast and any
 * difference share one close key, and financial, where the bank entries are, plus the running
 * balances. A payment closes the forecast, writes one bank entry for the amount that moved, and
 * books any difference as a second settled forecast. A reversal started from either forecast is
 * expected to bring every row and balance back.
 */
#include "FinanceFixture.h"

#include "MessageRecorder.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/HelperConverter.h"
#include "finance/ReopenForeCastUseCase.h"

namespace {

// Adds helpers that build, run and read back payments on the FinanceTest database.
class PaymentsTest : public FinanceTest {
protected:
    // the payment of a forecast as the forecast screen makes it
    TFinancialPaymentModel paymentOf(const QString& forecastId, Money paid) {
        const auto forecast = forecasts().GetModel(forecastId);
        // The converter copies the forecast's fields into a new payment model; the lines after it
        // add what the payment screen would fill in.
        auto payment = Converter::Convert<TFinancialPaymentModel>(*forecast);
        payment->foreCastId = forecastId;
        payment->paidAt = Day(2024, 6, 10);
        payment->amount = paid;
        payment->bankPlanId = bank;
        // Signed: paying 95.00 on a 100.00 forecast gives -5.00.
        payment->difAmount = paid - forecast->amount;
        // DifPlanKinds is read after difAmount is set, so the plan it allows can follow the sign
        // of the difference as well as the direction.
        payment->difPlanId = payment->DifPlanKinds().contains(kRevenue) ? otherIn : otherOut;
        payment->difHistoric = "Diferença";
        return *payment;
    }
    void pay(const TFinancialPaymentModel& payment) {
        TFinancialPaymentUseCase useCase;
        ASSERT_TRUE(useCase.Run(payment)) << useCase.lastError.toStdString();
    }

    // what the book says of one close key: "direction|plan|amount|status|paid day" per forecast
    QStringList forecastsOf(const QString& closeId) {
        // "nulls first" puts the paid forecast before its difference, which carries an
        // origincloseid.
        return rows(QString("select direction, planid, cast(amount as varchar(20)), status, "
                            "cast(cast(paidat as date) as varchar(10)) from financial_forecast "
                            "where closeid = '%1' order by origincloseid nulls first")
                        .arg(closeId));
    }
    QStringList entriesOf(const QString& closeId) {
        return rows(QString("select direction, planid, cast(amount as varchar(20)), "
                            "cast(cast(paidat as date) as varchar(10)) from financial where "
                            "closeid = '%1'")
                        .arg(closeId));
    }
    // the net of a forecast and its difference: what the book shows on the forecast's side
    QString net(const QString& closeId, EnumPlanDirection side) {
        // Rows on the forecast's side add and the others subtract. Worked, paying out 95.00 on
        // 100.00: 100.00 out minus the 5.00 gain booked as in gives 95.00, the amount that left
        // the bank.
        return rows(QString("select cast(sum(iif(direction = %2, amount, -amount)) as "
                            "varchar(20)) from financial_forecast where closeid = '%1'")
                        .arg(closeId)
                        .arg(int(side)))
            .value(0);
    }
};

// In the expected strings goIn prints as 0 and goOut as 1. An exact payment books no difference;
// otherwise the difference goes in or out as the comments beside each case say.
TEST_F(PaymentsTest, PaysAPayableOrReceivableWithTheDifferenceBookedItsWay) {
    const struct {
        EnumPlanDirection direction;
        const char* paid;
        QString difference; // "direction|plan" of the difference forecast; empty for none
    } cases[] = {
        {goOut, "100.00", ""},         {goOut, "103.50", "1|otherOut"}, // paid more: more expense
        {goOut, "95.00", "0|otherIn"},                                  // paid less: a gain
        {goIn, "100.00", ""},          {goIn, "103.50", "0|otherIn"}, // received more: more income
        {goIn, "95.00", "1|otherOut"},                                // received less: an expense
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.direction).arg(c.paid).toStdString());
        // Each direction uses its own plan, so income and expense forecasts are both covered.
        const QString side = c.direction == goIn ? revenue : expense;
        const QString id = newForecast(c.direction, side, M("100.00"), Day(2024, 6, 1));
        pay(paymentOf(id, M(c.paid)));

        const auto paid = forecasts().GetModel(id);
        EXPECT_EQ(paid->status, fsClosed);
        EXPECT_EQ(paid->paidAt, Day(2024, 6, 10));
        // The forecast keeps its own amount, and the difference is kept in a separate row.
        EXPECT_EQ(paid->amount, M("100.00"));
        // A payment gives the forecast a close key 36 characters long.
        EXPECT_EQ(paid->closeId.size(), 36);
        QStringList expected{QString("%1|%2|100.00|1|2024-06-10").arg(c.direction).arg(side)};
        if (!c.difference.isEmpty()) {
            // The difference row stores the amount without a sign; its direction carries the sign.
            const Money difference = (M(c.paid) - M("100.00")).abs();
            expected
                << QString(c.difference).replace("otherOut", otherOut).replace("otherIn", otherIn) +
                       "|" + difference.toSql() + "|1|2024-06-10";
        }
        EXPECT_EQ(forecastsOf(paid->closeId), expected);
        // Exactly one bank entry, in the forecast's direction, for the amount paid and not the
        // forecast's amount.
        EXPECT_EQ(
            entriesOf(paid->closeId),
            QStringList{QString("%1|%2|%3|2024-06-10").arg(c.direction).arg(bank).arg(c.paid)});
        // the book shows on the forecast's side what actually moved
        EXPECT_EQ(net(paid->closeId, c.direction), QString(c.paid));
    }
}

// A payment with no foreCastId has no forecast to close, so the use case writes a settled forecast
// of its own. That forecast is due on the paid day (June 10, not the event day June 9) and keeps
// the historic, apostrophe included.
TEST_F(PaymentsTest, AFreePaymentWritesItsOwnSettledForecast) {
    TFinancialPaymentModel payment;
    payment.direction = goOut;
    payment.planId = otherOut;
    payment.eventDay = Day(2024, 6, 9);
    payment.paidAt = Day(2024, 6, 10);
    payment.amount = M("42.42");
    payment.bankPlanId = bank;
    payment.historic = "Tarifa d'agência";
    pay(payment);
    const QString closeId = rows("select closeid from financial").value(0);
    EXPECT_EQ(forecastsOf(closeId), QStringList{QString("1|%1|42.42|1|2024-06-10").arg(otherOut)});
    EXPECT_EQ(rows("select cast(cast(dueat as date) as varchar(10)), historic from "
                   "financial_forecast"),
              QStringList{"2024-06-10|Tarifa d'agência"});
    EXPECT_EQ(entriesOf(closeId), QStringList{QString("1|%1|42.42|2024-06-10").arg(bank)});
}

// A second payment of a forecast that is already closed is refused with nothing changed: same
// close key, still one entry, same balances.
TEST_F(PaymentsTest, AForecastIsPaidOnlyOnce) {
    const QString id = newForecast(goOut, expense, M("100.00"), Day(2024, 6, 1));
    pay(paymentOf(id, M("100.00")));
    const QString closeId = forecasts().GetModel(id)->closeId;
    const QStringList before = balances();

    TFinancialPaymentModel again = paymentOf(id, M("100.00"));
    TFinancialPaymentUseCase useCase;
    EXPECT_FALSE(useCase.Run(again));
    EXPECT_EQ(useCase.lastError, "Registro não está em aberto");
    EXPECT_TRUE(errorLog().contains("TFinancialPaymentUseCase.Run - Registro não está em aberto"));
    EXPECT_EQ(forecasts().GetModel(id)->closeId, closeId);
    EXPECT_EQ(count("select count(*) from financial"), 1);
    EXPECT_EQ(balances(), before);
}

// Valid reports through the message display, so MessageRecorder collects what would be shown. The
// checks come in this order: event day, amount, paid day, direction, plan (named by direction),
// bank, and then, for any difference that is not zero, a difference plan and a difference
// historic.
TEST_F(PaymentsTest, ValidShowsTheFirstFailingCheck) {
    const auto valid = [this] {
        TFinancialPaymentModel payment;
        payment.eventDay = Day(2024, 6, 1);
        payment.paidAt = Day(2024, 6, 2);
        payment.amount = M("10.00");
        payment.direction = goOut;
        payment.planId = expense;
        payment.bankPlanId = bank;
        return payment;
    };
    const struct {
        std::function<void(TFinancialPaymentModel&)> change;
        QString message;
    } cases[] = {
        {[](auto& p) { p.eventDay = TDateTime(), p.amount = Money(); },
         "Data do evento precisa ser preenchida"},
        {[](auto& p) { p.amount = Money(), p.paidAt = TDateTime(); },
         "Valor deve ser maior que zero"},
        {[](auto& p) { p.paidAt = TDateTime(), p.direction = -1; },
         "Data do pagamento precisa ser preenchida"},
        {[](auto& p) { p.direction = -1; }, "Entrada ou saída precisa ser selecionada"},
        {[](auto& p) { p.planId = " "; }, "Despesas/Outras saídas precisa ser selecionada"},
        {[](auto& p) { p.planId.clear(), p.direction = goIn; },
         "Receitas/Outras entradas precisa ser selecionada"},
        {[](auto& p) { p.bankPlanId.clear(); }, "Banco de pagamento precisa ser selecionado"},
        {[](auto& p) { p.difAmount = M("-0.01"), p.difHistoric = "x"; },
         "Lançar diferença como precisa ser ser selecionado"},
        {[](auto& p) { p.difAmount = M("0.01"), p.difPlanId = "x"; },
         "Histórico precisa ser preenchido"},
    };
    MessageRecorder shown;
    for (const auto& c : cases) {
        TFinancialPaymentModel payment = valid();
        c.change(payment);
        shown.clear();
        EXPECT_FALSE(payment.Valid());
        // Each failure shows exactly one error message, not one per broken field.
        ASSERT_EQ(shown.messages().size(), 1);
        EXPECT_EQ(shown.last().kind, TMessageKind::Error);
        EXPECT_EQ(shown.last().text, c.message);
    }
    shown.clear();
    EXPECT_TRUE(valid().Valid());
    EXPECT_TRUE(shown.empty());
}

// Runs twice, reversing from the paid forecast and then from its difference forecast.
TEST_F(PaymentsTest, AReversalFromAnyForecastOfThePaymentRestoresTheBook) {
    for (const bool fromDifference : {false, true}) {
        SCOPED_TRACE(fromDifference);
        // a book with an entry before and after the payment's day
        for (const TDateTime day : {Day(2024, 6, 5), Day(2024, 6, 20)}) {
            TFinancial entry;
            entry.direction = goIn;
            entry.planId = bank;
            entry.amount = M("500.00");
            entry.paidAt = day;
            entry.historic = "Depósito";
            entries().Post(entry, true);
        }
        const QString id = newForecast(goIn, revenue, M("100.00"), Day(2024, 6, 1));
        const QStringList balancesBefore = balances();
        const QStringList forecastsBefore =
            rows("select id, status, paidat, closeid, amount from financial_forecast order by id");

        pay(paymentOf(id, M("103.50")));
        const QString closeId = forecasts().GetModel(id)->closeId;
        ASSERT_EQ(forecastsOf(closeId).size(), 2);
        EXPECT_NE(balances(), balancesBefore);
        // The difference forecast is found by its origincloseid, which holds the payment's close
        // key.
        const QString target =
            fromDifference
                ? rows(QString("select id from financial_forecast where origincloseid = '%1'")
                           .arg(closeId))
                      .value(0)
                : id;

        TReopenForeCastUseCase reopen;
        ASSERT_TRUE(reopen.Run(target)) << reopen.lastError.toStdString();
        EXPECT_EQ(balances(), balancesBefore);
        EXPECT_EQ(
            rows("select id, status, paidat, closeid, amount from financial_forecast order by id"),
            forecastsBefore);
        // The payment's bank entries are deleted, not reversed by a counter entry.
        EXPECT_TRUE(entriesOf(closeId).isEmpty());

        // paid again after the reversal
        pay(paymentOf(id, M("100.00")));
        EXPECT_EQ(forecasts().GetModel(id)->status, fsClosed);
        ASSERT_TRUE(reopen.Run(id));
        context().SqlExec("delete from financial");
        context().SqlExec("delete from financial_forecast");
        context().Transacao()->commit();
    }
}

// A forecast with a close key but still open covers the last check. The cases follow the checks in
// order: blank id, missing row, no close key, not closed.
TEST_F(PaymentsTest, AReversalNeedsAPaidForecastWithItsCloseKey) {
    const QString open = newForecast(goOut, expense, M("10.00"), Day(2024, 6, 1));
    const QString keyed = newForecast(goOut, expense, M("10.00"), Day(2024, 6, 1));
    context().SqlExec(
        QString("update financial_forecast set closeid = 'k' where id = '%1'").arg(keyed));
    context().Transacao()->commit();
    const struct {
        QString id;
        QString message;
    } cases[] = {
        {" ", "Nenhum registro selecionado"},
        {"it's gone", "Registro não encontrado"},
        {open, "Registro não tem id de fechamento"},
        {keyed, "Registro não está quitado"},
    };
    for (const auto& c : cases) {
        TReopenForeCastUseCase reopen;
        EXPECT_FALSE(reopen.Run(c.id));
        EXPECT_EQ(reopen.lastError, c.message);
        // Each log line holds the id as well as the reason.
        EXPECT_TRUE(errorLog().contains(
            QString("TReopenForeCastUseCase.Run - Id %1 - %2").arg(c.id, c.message)));
    }
}

} // namespace
