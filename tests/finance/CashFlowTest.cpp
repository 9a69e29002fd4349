/*
 * Tests the cash flow views and the writing and removal of bank entries, on top of the FinanceTest
 * fixture. Cash flow is checked through the repo singleton in monthly, ten-day and daily views,
 * and the expected-balance column through the cash_flow database procedure. The remaining tests
 * cover transfers by PIX and card, hand entries, and the rules for removing entries. Data is
 * seeded either through fixture helpers or through raw SQL followed by a commit, and results are
 * compared as rows joined with '|'. refuse(...) makes the database reject a write, to prove that a
 * failed operation leaves nothing behind. The MessageRecorder catches the message that Valid()
 * without arguments shows.
 */
#include "FinanceFixture.h"

#include "MessageRecorder.h"
#include "cards/AccountCardRepo.h"
#include "cards/FinancialTransferUseCase.h"
#include "finance/CashFlowRepo.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/PostFinancialUseCase.h"
#include "finance/ReopenForeCastUseCase.h"

#include <algorithm>

namespace {

class CashFlowTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        // A second cash-or-bank plan, so transfers have a source and a destination that differ.
        second = newPlan("Banco Brisa", kCashOrBank);
    }
    // "day|in|out|balance|forecast in|out|recurrence in|out" per row, as the grid holds them
    // (the balance expected is checked on its own)
    static QStringList flowRows(TBaseData* data) {
        QStringList lines;
        for (int row = 0; row < data->Count(); ++row) {
            QStringList cells;
            // std::min guards a dataset with fewer than eight fields.
            for (int column = 0; column < std::min(8, data->FieldCount()); ++column) {
                const QVariant value = data->Value(row, column);
                cells << (column == 0 ? value.toDate().toString("MM-dd")
                                      : value.value<Money>().toSql());
            }
            lines << cells.join('|');
        }
        return lines;
    }
    // Every call returns the same repo, so GetCashFlow calls within a test reuse one repo and, as
    // checked below, one dataset pointer.
    TCashFlowRepo& cashFlow() { return *TSingleton<TCashFlowRepo>::GetInstance(); }
    QString second;
    MessageRecorder messages{true};
};

// March: 1000.00 in and 250.00 out give 750.00. April carries that forward: 750 + 300 − 120 =
// 930.00. May has no entries, so it keeps 930.00 and shows only the 90.00 recurrence still
// expected.
TEST_F(CashFlowTest, TheThreeViewsListTheirPeriodsWithTheNineColumnsAndTheCarriedBalance) {
    smallBook();
    TBaseData* monthly = cashFlow().GetCashFlow(cfMonthly);
    QStringList titles;
    for (int column = 0; column < monthly->FieldCount(); ++column)
        titles << monthly->Field(column).DisplayLabel;
    EXPECT_EQ(titles, QStringList({"Data", "Entrada", "Saída", "Saldo", "Entradas previstas",
                                   "Saídas previstas", "Entradas recorrentes", "Saídas recorrentes",
                                   "Saldo previsto"}));
    EXPECT_EQ(flowRows(monthly), QStringList({
                                     "03-01|1000.00|250.00|750.00|0.00|0.00|0.00|0.00",
                                     "04-01|300.00|120.00|930.00|0.00|400.00|0.00|90.00",
                                     "05-01|0.00|0.00|930.00|0.00|0.00|0.00|90.00",
                                 }));
    // The display text uses the Brazilian format, while flowRows compares SQL text.
    EXPECT_EQ(monthly->DisplayText(0, 1), "1.000,00");

    // the same dataset, reopened on the ten-day view: cut at the 1st, 11th and 21st
    TBaseData* tenDays = cashFlow().GetCashFlow(cfTenDays);
    // The view switch reopens the same dataset object rather than returning a new one, and
    // TableName then names the ten-day table.
    EXPECT_EQ(tenDays, monthly);
    EXPECT_EQ(cashFlow().TableName(), "cash_flow_tendays");
    // March's 250.00 out splits into 200.00 in the 11–20 period and 50.00 in the 21–31 period, so
    // the balance steps 1000 → 800 → 750, matching the monthly total.
    EXPECT_EQ(flowRows(tenDays), QStringList({
                                     "03-01|1000.00|0.00|1000.00|0.00|0.00|0.00|0.00",
                                     "03-11|0.00|200.00|800.00|0.00|0.00|0.00|0.00",
                                     "03-21|0.00|50.00|750.00|0.00|0.00|0.00|0.00",
                                     "04-01|300.00|0.00|1050.00|0.00|0.00|0.00|0.00",
                                     "04-11|0.00|120.00|930.00|0.00|400.00|0.00|0.00",
                                     "04-21|0.00|0.00|930.00|0.00|0.00|0.00|90.00",
                                     "05-21|0.00|0.00|930.00|0.00|0.00|0.00|90.00",
                                 }));

    // the day of 31 falls on the last day of April
    EXPECT_EQ(flowRows(cashFlow().GetCashFlow(cfDaily)),
              QStringList({
                  "03-04|1000.00|0.00|1000.00|0.00|0.00|0.00|0.00",
                  "03-15|0.00|200.00|800.00|0.00|0.00|0.00|0.00",
                  "03-25|0.00|50.00|750.00|0.00|0.00|0.00|0.00",
                  "04-02|300.00|0.00|1050.00|0.00|0.00|0.00|0.00",
                  "04-12|0.00|120.00|930.00|0.00|0.00|0.00|0.00",
                  "04-20|0.00|0.00|930.00|0.00|400.00|0.00|0.00",
                  "04-30|0.00|0.00|930.00|0.00|0.00|0.00|90.00",
                  "05-31|0.00|0.00|930.00|0.00|0.00|0.00|90.00",
              }));

    // April marked as applied: only May is still expected
    context().SqlExec("update financial_recurrence set appliedmonth = '2024-04'");
    // Commits so that the cash flow query run next sees the updated applied month.
    context().Transacao()->commit();
    // mid(1) skips March. April's recurrence column falls from 90.00 to 0.00, and May keeps its
    // 90.00.
    EXPECT_EQ(flowRows(cashFlow().GetCashFlow(cfMonthly)).mid(1),
              QStringList({"04-01|300.00|120.00|930.00|0.00|400.00|0.00|0.00",
                           "05-01|0.00|0.00|930.00|0.00|0.00|0.00|90.00"}));
}

// The balance expected, on 15/05/2025: what the banks hold, then every open payable and
// receivable and every month of rent still expected, those overdue counted on the day; realised
// balances before it.
TEST_F(CashFlowTest, TheBalanceExpectedFollowsTheOpenForecastsAndRecurrencesFromToday) {
    // A second cash plan, so the realised balance sums both plans: 1500 on 05-01, plus 100 cash
    // gives 1600 on 05-02, minus 500 gives 1100 on 05-05.
    const QString cash = newPlan("Caixa", kCashOrBank);
    const QString entries[][4] = {
        {"0", bank, "1500.00", "2025-05-01"},
        {"1", bank, "500.00", "2025-05-05"},
        {"0", cash, "100.00", "2025-05-02"},
    };
    for (const auto& entry : entries)
        context().SqlExec(QString("insert into financial (id, direction, planid, amount, paidat) "
                                  "values (uuid_to_char(gen_uuid()), %1, '%2', %3, '%4')")
                              .arg(entry[0], entry[1], entry[2], entry[3]));
    // direction, amount, due day, status
    const QString forecasts[][4] = {
        {"1", "300.00", "2025-05-10", "0"},  {"1", "200.00", "2025-05-15", "0"},
        {"1", "150.00", "2025-05-22", "0"},  {"1", "400.00", "2025-05-23", "0"},
        {"1", "1000.00", "2025-06-14", "0"}, {"1", "500.00", "2025-06-15", "0"},
        {"1", "999.00", "2025-05-12", "1"},  {"0", "800.00", "2025-05-20", "0"},
        {"0", "2000.00", "2025-06-10", "0"},
    };
    for (const auto& forecast : forecasts)
        context().SqlExec(
            QString("insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
                    "status, installment, quantityinstallments, historic, eventday) values "
                    "(uuid_to_char(gen_uuid()), 0, %1, '%2', %3, '%4', %5, 1, 1, 'Previsão', "
                    "'2025-01-01')")
                .arg(forecast[0], forecast[0] == "0" ? revenue : expense, forecast[1], forecast[2],
                     forecast[3]));
    // Rent of 600.00 on day 25, with April already applied, so each month from May to December
    // still expects it: 05-25 is 850 − 600 = 250, 06-25 is 750 − 600 = 150, 07-25 is 150 − 600 =
    // −450.
    context().SqlExec("insert into financial_recurrence (id, direction, planid, amount, "
                      "dayrecurrence, historic, validitystarts, validityends, appliedmonth) "
                      "values ('rent', 1, '" +
                      expense + "', 600.00, 25, 'Aluguel', '2025-01', '2025-12', '2025-04')");
    context().Transacao()->commit();

    // periodType is passed straight to cash_flow: 2 gives the daily rows and 0 the monthly ones
    // used below. Both columns are cast to text so the rows compare as strings.
    const auto expected = [&](int periodType) {
        return rows(QString("select cast(daybalance as varchar(10)), "
                            "cast(forecast_balance as varchar(20)) "
                            "from cash_flow(%1, '2025-05-15') order by daybalance")
                        .arg(periodType));
    };
    const QStringList daily = expected(2);
    // The overdue 300.00 (due 05-10) leaves 05-10 at 1100. It is taken on the day itself together
    // with the 200.00 due then: 1100 − 300 − 200 = 600 on 05-15. After that, 800 in gives 1400,
    // then 150 out gives 1250.
    EXPECT_EQ(daily.mid(0, 14),
              QStringList({"2025-05-01|1500.00", "2025-05-02|1600.00", "2025-05-05|1100.00",
                           "2025-05-10|1100.00", "2025-05-15|600.00", "2025-05-20|1400.00",
                           "2025-05-22|1250.00", "2025-05-23|850.00", "2025-05-25|250.00",
                           "2025-06-10|2250.00", "2025-06-14|1250.00", "2025-06-15|750.00",
                           "2025-06-25|150.00", "2025-07-25|-450.00"}));
    // Finds the first day on which the expected balance turns negative.
    const auto firstBelowZero = std::find_if(daily.begin(), daily.end(), [](const QString& row) {
        return row.section('|', 1).startsWith('-');
    });
    ASSERT_NE(firstBelowZero, daily.end());
    EXPECT_EQ(*firstBelowZero, "2025-07-25|-450.00");

    // a month sums its days: May ends at 250,00, June at 150,00
    EXPECT_EQ(expected(0).mid(0, 3),
              QStringList({"2025-05-01|250.00", "2025-06-01|150.00", "2025-07-01|-450.00"}));

    // paying the overdue 300,00 from the bank on the day changes nothing from that day on
    context().SqlExec("update financial_forecast set status = 1 where amount = 300.00");
    // The forecast closed and the bank entry written cancel out: 1100 − 300 realised leaves 800,
    // less the 200 still expected gives 600 on 05-15 again.
    context().SqlExec("insert into financial (id, direction, planid, amount, paidat) values "
                      "(uuid_to_char(gen_uuid()), 1, '" +
                      bank + "', 300.00, '2025-05-15')");
    context().Transacao()->commit();
    // Slices each list from the 05-15 row; the ASSERT below makes sure that row exists before the
    // slices are compared.
    const auto fromTheDay = [](const QStringList& rows) {
        return rows.mid(rows.indexOf("2025-05-15|600.00"));
    };
    const QStringList paid = expected(2);
    ASSERT_TRUE(paid.contains("2025-05-15|600.00"));
    EXPECT_EQ(fromTheDay(paid), fromTheDay(daily));
}

// One transfer writes two entries of the same amount and text: direction 1 on the source and
// direction 0 on the destination. It writes no forecast.
TEST_F(CashFlowTest, APixWritesAnEntryOutOfTheSourceAndOneIntoTheDestination) {
    TFinancialTransferModel pix;
    pix.eventDay = Day(2024, 3, 10);
    pix.amount = M("250.00");
    pix.sourceId = bank;
    pix.destinyId = second;
    pix.type_ = EnumTransferType::PIX;
    pix.historic = "PIX Banco Aurora Banco Brisa";
    ASSERT_TRUE(pix.Valid());
    TFinancialTransferUseCase transfer;
    ASSERT_TRUE(transfer.Run(pix)) << transfer.lastError.toStdString();
    EXPECT_EQ(entryRows(),
              QStringList({"1|" + bank + "|250.00|2024-03-10|PIX Banco Aurora Banco Brisa|[]",
                           "0|" + second + "|250.00|2024-03-10|PIX Banco Aurora Banco Brisa|[]"}));
    // The bank shows 250.00 in its out column and ends at −250.00, and the second plan mirrors it
    // with 250.00 in.
    EXPECT_EQ(balances(bank), QStringList({"2024-03-10|0.00|0.00|250.00|-250.00"}));
    EXPECT_EQ(balances(second), QStringList({"2024-03-10|0.00|250.00|0.00|250.00"}));
    EXPECT_EQ(count("select count(*) from financial_forecast"), 0);
}

// A card transfer writes no entry out of the source. It writes an open forecast on the
// other-outflows plan, due on the card's first installment day, plus one entry into the
// destination.
TEST_F(CashFlowTest, ACardTransferIsAnOpenCardForecastDueByTheCardsRuleAndAnEntry) {
    context().SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
    context().SqlExec("insert into account_card (id, accountid, name, closeday, dueday) "
                      "values ('k1', 'a1', 'Visa Ouro', 1, 9)");
    context().Transacao()->commit();
    const auto card = TSingleton<TAccountCardRepo>::GetInstance()->GetAccountCard("k1");
    TFinancialTransferModel advance;
    advance.eventDay = Day(2024, 3, 10);
    advance.amount = M("500.00");
    advance.accountCardId = "k1";
    advance.sourceId = otherOut;
    advance.destinyId = second;
    advance.type_ = EnumTransferType::Card;
    // The card stays owned by the handle returned from the repo, and the model only holds its
    // pointer, so card must outlive the transfer run.
    advance.card = card.get();
    advance.historic = "Cartão Visa Ouro Banco Brisa";
    ASSERT_TRUE(advance.Valid());
    TFinancialTransferUseCase transfer;
    ASSERT_TRUE(transfer.Run(advance)) << transfer.lastError.toStdString();
    // bought on 10/03 after the closing day of the 1st: the invoice of April, due on 09/04
    EXPECT_EQ(card->firstInstallment(Day(2024, 3, 10)), Day(2024, 4, 9));
    // dueat comes from the card rule (09/04), while eventday keeps the purchase day. closeid shows
    // '-' because coalesce found it null, so the forecast is not yet tied to any invoice.
    EXPECT_EQ(rows("select direction, planid, cast(amount as varchar(20)), status, "
                   "cast(cast(dueat as date) as varchar(10)), cast(cast(eventday as date) as "
                   "varchar(10)), accountcardid, historic, coalesce(closeid, '-') from "
                   "financial_forecast"),
              QStringList({"1|" + otherOut +
                           "|500.00|0|2024-04-09|2024-03-10|k1|Cartão Visa "
                           "Ouro Banco Brisa|-"}));
    EXPECT_EQ(entryRows(),
              QStringList({"0|" + second + "|500.00|2024-03-10|Cartão Visa Ouro Banco Brisa|[]"}));
}

// Each bad transfer is checked three ways: by Valid with out-parameters, by Valid with a shown
// message, and by running the use case, which must write nothing.
TEST_F(CashFlowTest, ATransferIsRefusedBeforeAnythingIsWrittenAndRolledBackWhole) {
    enum Destiny { none, other, same };
    const struct {
        EnumTransferType type;
        const char* amount;
        const char* card;
        bool source;
        Destiny destiny;
        TDateTime day;
        const char* message;
        const char* property;
    } cases[] = {
        {EnumTransferType::PIX, "0.00", "", true, other, Day(2024, 3, 10),
         "Valor deve ser maior que zero", "amount"},
        {EnumTransferType::PIX, "-10.00", "", true, other, Day(2024, 3, 10),
         "Valor deve ser maior que zero", "amount"},
        {EnumTransferType::PIX, "10.00", "", true, other, TDateTime(),
         "Data do evento precisa ser preenchida", "eventDay"},
        {EnumTransferType::PIX, "10.00", "", true, other, Day(1, 3, 10),
         "Data fora do intervalo aceito (01/01/1900 a 31/12/2099)", "eventDay"},
        {EnumTransferType::TED, "10.00", "", true, other, Day(9999, 3, 10),
         "Data fora do intervalo aceito (01/01/1900 a 31/12/2099)", "eventDay"},
        {EnumTransferType::Card, "10.00", "", true, other, Day(2024, 3, 10),
         "Cartão precisa ser selecionado", "accountCardId"},
        {EnumTransferType::Card, "10.00", "k1", false, other, Day(2024, 3, 10),
         "Outras saídas precisa ser selecionada", "sourceId"},
        {EnumTransferType::TED, "10.00", "", false, other, Day(2024, 3, 10),
         "Origem precisa ser selecionada", "sourceId"},
        {EnumTransferType::DOC, "10.00", "", true, none, Day(2024, 3, 10),
         "Destino precisa ser selecionado", "destinyId"},
        {EnumTransferType::PIX, "10.00", "", true, same, Day(2024, 3, 10),
         "A conta de origem e a de destino são a mesma.", "destinyId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TFinancialTransferModel transfer;
        transfer.eventDay = c.day;
        transfer.amount = M(c.amount);
        transfer.type_ = c.type;
        transfer.accountCardId = c.card;
        transfer.sourceId = c.source ? bank : QString();
        // Maps each case to an empty destination, to the bank itself (same as the source), or to
        // the second plan.
        transfer.destinyId = c.destiny == none ? QString() : c.destiny == same ? bank : second;
        QString error, property;
        EXPECT_FALSE(transfer.Valid(error, property));
        EXPECT_EQ(error, QString::fromUtf8(c.message));
        EXPECT_EQ(property, c.property);
        // Clears the recorder so that last() is the message from this Valid call alone.
        messages.clear();
        EXPECT_FALSE(transfer.Valid());
        EXPECT_EQ(messages.last().caption, "Erro");
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        // written through the operation itself, the transfer is refused alike
        TFinancialTransferUseCase transfers;
        EXPECT_FALSE(transfers.Run(transfer));
        EXPECT_EQ(transfers.lastError, QString::fromUtf8(c.message));
        // No refused case may leave an entry or a forecast behind.
        EXPECT_EQ(count("select count(*) from financial"), 0);
        EXPECT_EQ(count("select count(*) from financial_forecast"), 0);
    }
    // With the amount set but no day, source or destination, the error is about the day, so the
    // day is checked before the accounts.
    TFinancialTransferModel undated;
    undated.amount = M("1.00");
    QString error, property;
    EXPECT_FALSE(undated.Valid(error, property));
    EXPECT_EQ(error, "Data do evento precisa ser preenchida");

    // the destination's entry is refused by the database: the source's is rolled back with it
    refuse("financial", "insert", "new.direction = 0");
    // The database refuses only the destination's insert (direction 0). The source entry written
    // earlier in the same run must be rolled back, leaving no entries and no balances.
    TFinancialTransferModel pix;
    pix.eventDay = Day(2024, 3, 10);
    pix.amount = M("250.00");
    pix.sourceId = bank;
    pix.destinyId = second;
    TFinancialTransferUseCase transfer;
    EXPECT_FALSE(transfer.Run(pix));
    EXPECT_TRUE(transfer.lastError.contains("Recusado pelo banco"))
        << transfer.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_TRUE(balances().isEmpty());
}

// Direction −1 is neither in nor out. Each case breaks one field, and the error must name that
// field through lastField.
TEST_F(CashFlowTest, AHandEntryIsValidatedNamingTheFieldThenWrittenAndRemoved) {
    const struct {
        int direction;
        const char* amount;
        bool bank;
        bool dated;
        const char* message;
        const char* property;
    } cases[] = {
        {-1, "80.00", true, true, "Entrada ou saída precisa ser selecionada", "direction"},
        {0, "0.00", true, true, "Valor deve ser maior que zero", "amount"},
        {0, "-5.00", true, true, "Valor deve ser maior que zero", "amount"},
        {0, "80.00", false, true, "Banco de pagamento precisa ser selecionado", "planId"},
        {1, "80.00", true, false, "Data do pagamento precisa ser preenchida", "paidAt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TFinancialModel entry;
        entry.direction = qint16(c.direction);
        entry.amount = M(c.amount);
        entry.planId = c.bank ? bank : QString();
        entry.paidAt = c.dated ? Day(2024, 3, 10) : TDateTime();
        TPostFinancialUseCase post;
        EXPECT_FALSE(post.Run(entry));
        EXPECT_EQ(post.lastError, QString::fromUtf8(c.message));
        EXPECT_EQ(post.lastField, c.property);
    }
    // No failed run may write an entry.
    EXPECT_EQ(count("select count(*) from financial"), 0);

    TFinancialModel receipt;
    receipt.direction = qint16(goIn);
    receipt.amount = M("80.00");
    receipt.planId = bank;
    receipt.paidAt = Day(2024, 3, 10);
    receipt.historic = "Recebimento avulso";
    TPostFinancialUseCase post;
    ASSERT_TRUE(post.Run(receipt)) << post.lastError.toStdString();
    EXPECT_EQ(entryRows(), QStringList({"0|" + bank + "|80.00|2024-03-10|Recebimento avulso|[]"}));
    EXPECT_EQ(balances(bank), QStringList({"2024-03-10|0.00|80.00|0.00|80.00"}));

    TRemoveFinancialUseCase remove;
    // The successful run filled receipt.id, and that id is what the removal uses.
    ASSERT_TRUE(remove.Run(receipt.id)) << remove.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_TRUE(balances(bank).isEmpty());

    // an entry the database refuses leaves no trace, and its message is the database's
    refuse("financial", "insert");
    // Clears the id so that the retried run tries a fresh insert, which the database then refuses.
    receipt.id.clear();
    EXPECT_FALSE(post.Run(receipt));
    EXPECT_TRUE(post.lastError.contains("Recusado pelo banco")) << post.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_TRUE(balances(bank).isEmpty());
}

// An entry written by settling a payment can only be undone by reopening that payment. An entry
// tied to an invoice cannot be removed by hand, and a removal the database refuses leaves
// everything as it was.
TEST_F(CashFlowTest, AnEntryOfAPaymentIsNotRemovedByHandAndAFailedRemovalRollsBack) {
    TFinancialPaymentModel payment;
    payment.direction = qint16(goIn);
    payment.planId = revenue;
    payment.eventDay = Day(2024, 3, 10);
    payment.paidAt = Day(2024, 3, 10);
    payment.amount = M("80.00");
    payment.bankPlanId = bank;
    payment.historic = "Vendas de milhas";
    TFinancialPaymentUseCase pay;
    ASSERT_TRUE(pay.Run(payment)) << pay.lastError.toStdString();
    const QString paid = rows("select id from financial").value(0);

    TRemoveFinancialUseCase remove;
    EXPECT_FALSE(remove.Run(paid));
    // The refusal text is the one the use case exposes as WrittenByPayment, and it points the user
    // to the payables and receivables screen.
    EXPECT_EQ(remove.lastError, TRemoveFinancialUseCase::WrittenByPayment());
    EXPECT_TRUE(remove.lastError.contains("estorne a conta quitada na tela Contas a receber e "
                                          "pagar"));
    EXPECT_EQ(count("select count(*) from financial"), 1);
    // The entry and its settled forecast are both still there.
    EXPECT_EQ(count("select count(*) from financial_forecast where status = 1"), 1);

    // the reversal on the forecast screen is the way: it removes the entry
    TReopenForeCastUseCase reopen;
    // Reopening by forecast id removes the entry the payment wrote.
    ASSERT_TRUE(reopen.Run(rows("select id from financial_forecast").value(0)));
    EXPECT_EQ(count("select count(*) from financial"), 0);

    // an entry of a card invoice points to the invoice
    newEntry(goOut, "30.00", Day(2024, 3, 12));
    // Creates a card and an invoice so that setting closeid ties the hand entry to invoice inv1.
    context().SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
    context().SqlExec("insert into account_card (id, accountid, name, closeday, dueday) "
                      "values ('k1', 'a1', 'Visa Ouro', 1, 9)");
    context().SqlExec("insert into invoice_card (id, accountcardid, year_, month_, status) "
                      "values ('inv1', 'k1', 2024, 3, 1)");
    context().SqlExec("update financial set closeid = 'inv1'");
    context().Transacao()->commit();
    EXPECT_FALSE(remove.Run(rows("select id from financial").value(0)));
    EXPECT_EQ(remove.lastError, TRemoveFinancialUseCase::WrittenByInvoice());
    // Clears the link, so the removal below is blocked only by the database refusal.
    context().SqlExec("update financial set closeid = ''");
    context().Transacao()->commit();

    // a removal the database refuses leaves the entry and its balance as they were
    refuse("financial", "delete");
    // The balances are captured before the refused delete, so they can be compared unchanged
    // afterwards.
    const QStringList before = balances(bank);
    EXPECT_FALSE(remove.Run(rows("select id from financial").value(0)));
    EXPECT_TRUE(remove.lastError.contains("Recusado pelo banco"));
    EXPECT_EQ(count("select count(*) from financial"), 1);
    EXPECT_EQ(balances(bank), before);
}

} // namespace
