/*
 * Exercises the three card-invoice operations (closing, advancing and reopening) against the rows
 * the fixture seeds. Each test builds a request with payment(), the way the panels fill a
 * TInvocePayementModel, then runs a use case. It reads the outcome through the use case's
 * lastError and through SQL on the forecast, financial and invoice tables. book() takes a snapshot
 * of every row these operations may touch, so a reopening or a refusal can be compared with the
 * exact state before it. Order matters: reopening needs a closed invoice, and an advance has to be
 * made before the closing that counts it.
 */
#include "../registers/MembershipFixture.h"

#include "cards/AdvanceInvoiceUseCase.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/InvocePayementModel.h"
#include "cards/ReopenInvoiceUseCase.h"

namespace {

// A card due on the 10th with a March invoice of 300,00 in expenses and 50,00 in income.
class InvoiceOperationsTest : public MembershipTest {
protected:
    // Three purchases fall on March 10 and one on April 10. The March invoice therefore gathers
    // 100 + 200 out and 50 in, a total of 250, and April stays a separate open invoice. The March
    // invoice id is looked up by card, year and month, and the assertion stops the test if the
    // purchases did not create that invoice.
    void SetUp() override {
        MembershipTest::SetUp();
        card = newCard(NewAccount("Ana"), "Visa", 1, 10);
        newCardPurchase(card, M("100.00"), Day(2024, 3, 10), "Mercado");
        newCardPurchase(card, M("200.00"), Day(2024, 3, 10), "Passagem");
        newCardPurchase(card, M("50.00"), Day(2024, 3, 10), "Estorno", goIn);
        newCardPurchase(card, M("40.00"), Day(2024, 4, 10), "Abril");
        march = rows(QString("select id from invoice_card where accountcardid = '%1' and "
                             "year_ = 2024 and month_ = 3")
                         .arg(card))
                    .value(0);
        ASSERT_FALSE(march.isEmpty());
    }

    // what the panels send; a closing with the invoice's total it showed
    TInvocePayementModel payment(const char* amount, const char* shown = "250.00") const {
        TInvocePayementModel model;
        // invoiceAmount is the total the panel showed. A closing refuses when it no longer matches
        // the invoice, as the last test shows.
        model.invoiceAmount = M(shown);
        model.invoiceId = march;
        model.accountCardId = card;
        // The invoice is paid on March 9, the day before it is due; the closing test expects this
        // paid date on every purchase it settles.
        model.dueAt = Day(2024, 3, 10);
        model.paidAt = Day(2024, 3, 9);
        model.bankPlanId = bank;
        model.historic = "Fatura 03/2024 Visa";
        model.amount = M(amount);
        // A closing books any difference between the amount paid and the total against this plan;
        // the advance cases put otherIn here instead.
        model.expensePlanId = expense;
        model.expenseHistoric = "Diferença fatura 03/2024 Visa";
        return model;
    }
    // count() returns the single value the select gives, so this yields the status itself: 0 while
    // the invoice is open and 1 once it is closed.
    int invoiceStatus() {
        return count(QString("select status from invoice_card where id = '%1'").arg(march));
    }
    // everything the operations may touch, to compare before and after
    QStringList book() {
        // Each part is ordered by id so that two snapshots line up row by row. Any change in an
        // amount, a status, a date or a close id then shows up as a differing string.
        return rows("select id, direction, planid, amount, dueat, status, paidat, historic, "
                    "closeid, origincloseid from financial_forecast order by id") +
               rows("select id, direction, planid, amount, paidat, closeid from financial "
                    "order by id") +
               balances() + rows("select id, status from invoice_card order by id");
    }

    QString card, march;
};

TEST_F(InvoiceOperationsTest, ClosingSettlesTheMonthAndBooksWhatNoPurchaseExplains) {
    // Each case pays the 250 total differently. Paying 270 adds an outgoing forecast (direction 1)
    // of 270 - 250 = 20. Paying 240 adds an incoming forecast (direction 0) of 250 - 240 = 10.
    const struct {
        const char* paid;
        QStringList difference; // "direction|amount" of the forecast the closing adds
    } cases[] = {
        {"250.00", {}},          // income lowers the invoice: 300 - 50
        {"270.00", {"1|20.00"}}, // paid more: an expense
        {"240.00", {"0|10.00"}}, // paid less: an income
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paid);
        const QStringList before = book();
        TCloseInvoiceUseCase close;
        ASSERT_TRUE(close.Run(payment(c.paid))) << close.lastError.toStdString();
        EXPECT_EQ(invoiceStatus(), 1);
        // The three March purchases become settled, with the paid date and the invoice as their
        // closeid. Rows with an origincloseid are the added differences, and this query leaves
        // them out.
        EXPECT_EQ(
            rows(QString(
                     "select status, cast(paidat as date), closeid from financial_forecast where "
                     "accountcardid = '%1' and dueat = '2024-03-10' and "
                     "origincloseid is null order by historic")
                     .arg(card)),
            QStringList(3, "1|2024-03-09|" + march));
        EXPECT_EQ(rows(QString("select direction, amount from financial_forecast where "
                               "origincloseid = '%1'")
                           .arg(march)),
                  c.difference);
        // A single movement leaves the bank plan, for the amount actually paid rather than for the
        // invoice total.
        EXPECT_EQ(
            rows(QString(
                     "select direction, planid, amount, cast(paidat as date) from financial where "
                     "closeid = '%1'")
                     .arg(march)),
            QStringList({QString("1|%1|%2|2024-03-09").arg(bank, c.paid)}));
        EXPECT_EQ(count(QString("select count(*) from financial_forecast where status = 0 and "
                                "accountcardid = '%1'")
                            .arg(card)),
                  1); // April stays open

        // reopening gives back the book as it was, to the cent
        TReopenInvoiceUseCase reopen;
        // Each case starts from the state the previous reopening left, so the loop only holds if
        // reopening removes the difference and the bank movement and reopens the purchases.
        ASSERT_TRUE(reopen.Run(march)) << reopen.lastError.toStdString();
        EXPECT_EQ(book(), before);
    }
}

// An advance of 100 leaves the invoice open. The snapshot taken after it becomes the state the
// reopening must return to.
TEST_F(InvoiceOperationsTest, AnAdvanceIsCountedByTheClosingAndSurvivesItsReopening) {
    TInvocePayementModel advance = payment("100.00");
    advance.expensePlanId = otherIn;
    advance.historic = "Adiantamento Fatura 03/2024 Visa";
    TAdvanceInvoiceUseCase advanceCase;
    ASSERT_TRUE(advanceCase.Run(advance)) << advanceCase.lastError.toStdString();
    EXPECT_EQ(invoiceStatus(), 0);
    const QStringList advanced = book();

    TCloseInvoiceUseCase close;
    // The total shown is now 150, because the advance already counts against the 250.
    ASSERT_TRUE(close.Run(payment("150.00", "150.00"))) << close.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial_forecast where origincloseid is not null"),
              0); // 250 - 100 paid ahead: nothing left to explain
    // Four forecasts end up closed by the invoice: the three March purchases and the credit the
    // advance created.
    EXPECT_EQ(
        count(QString("select count(*) from financial_forecast where closeid = '%1'").arg(march)),
        4);

    TReopenInvoiceUseCase reopen;
    ASSERT_TRUE(reopen.Run(march)) << reopen.lastError.toStdString();
    EXPECT_EQ(book(), advanced); // the advance's credit is open again, not deleted
}

// The invoice is closed first, so the first cases meet a closed invoice. book() is compared after
// every refusal to show that a failed Run leaves no row behind, not even part of one.
TEST_F(InvoiceOperationsTest, RefusalsWriteNothing) {
    TCloseInvoiceUseCase closed;
    ASSERT_TRUE(closed.Run(payment("250.00")));
    const QStringList before = book();

    // Each variant breaks one field of an otherwise valid request. clear() leaves an empty id,
    // which is reported as nothing selected.
    TInvocePayementModel noInvoice = payment("250.00");
    noInvoice.invoiceId.clear();
    TInvocePayementModel unknown = payment("250.00");
    unknown.invoiceId = "nenhuma";
    TInvocePayementModel noBank = payment("250.00");
    noBank.bankPlanId.clear();
    TInvocePayementModel noDate = payment("250.00");
    noDate.paidAt = TDateTime();
    TInvocePayementModel noHistoric = payment("250.00");
    noHistoric.historic = "  ";

    const struct {
        const char* operation;
        TInvocePayementModel payload;
        const char* message;
    } cases[] = {
        {"close", noInvoice, "Nenhum registro selecionado"},
        {"close", unknown, "Fatura não encontrada"},
        {"close", payment("250.00"),
         "Fatura já está fechada: para pagar compras que chegaram depois, reabra a fatura e "
         "feche-a de novo"},
        {"advance", payment("10.00"),
         "Fatura já está fechada: reabra a fatura para adiantar um "
         "valor nela"},
        {"advance", noInvoice, "Nenhum registro selecionado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QString error;
        if (QString(c.operation) == "close") {
            TCloseInvoiceUseCase close;
            EXPECT_FALSE(close.Run(c.payload));
            error = close.lastError;
        } else {
            TAdvanceInvoiceUseCase advance;
            EXPECT_FALSE(advance.Run(c.payload));
            error = advance.lastError;
        }
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(book(), before);
    }

    // on an open invoice, what the panel asks for is checked before writing
    TReopenInvoiceUseCase reopen;
    ASSERT_TRUE(reopen.Run(march));
    const QStringList open = book();
    // The payment of 260 differs from the 250 total, so a difference has to be booked, and the
    // plan to book it against is missing. nothingAhead tries an advance of zero.
    TInvocePayementModel noDifferenceAccount = payment("260.00");
    noDifferenceAccount.expensePlanId.clear();
    TInvocePayementModel nothingAhead = payment("0.00");
    nothingAhead.expensePlanId = otherIn;
    const struct {
        TInvocePayementModel payload;
        bool advance;
        const char* message;
    } inputs[] = {
        {noBank, false, "Banco de pagamento precisa ser selecionado"},
        {noDate, false, "Data do evento precisa ser preenchida"},
        {noHistoric, false, "Histórico precisa ser preenchido"},
        {noDifferenceAccount, false, "Lançar diferença como precisa ser ser selecionado"},
        {nothingAhead, true, "Valor deve ser maior que zero"},
    };
    for (const auto& c : inputs) {
        SCOPED_TRACE(c.message);
        TCloseInvoiceUseCase close;
        TAdvanceInvoiceUseCase advance;
        // Both use cases are built in each round, and the flag picks which one runs and whose
        // message is read.
        EXPECT_FALSE(c.advance ? advance.Run(c.payload) : close.Run(c.payload));
        EXPECT_EQ(c.advance ? advance.lastError : close.lastError, c.message);
        EXPECT_EQ(book(), open);
    }
    // Reopening refuses an empty id, an unknown id, and the March invoice, which is already open
    // again.
    const QStringList reopenings[] = {{"", "Nenhum registro selecionado"},
                                      {"nenhuma", "Fatura não encontrada"},
                                      {march, "Fatura não está fechada"}};
    for (const QStringList& c : reopenings) {
        TReopenInvoiceUseCase again;
        EXPECT_FALSE(again.Run(c[0]));
        EXPECT_EQ(again.lastError, c[1]);
    }
    EXPECT_EQ(book(), open);
}

// The closing pays what the user was shown and saw paid: another total since, a negative
// amount, or nothing for an invoice that still has something to pay, are refused.
TEST_F(InvoiceOperationsTest, AClosingPaysTheTotalItShowedAndNeverBelowZero) {
    // In the first case the panel showed 200 while the invoice holds 250, and the message quotes
    // both figures. The large negative amount is refused for its sign. Zero is refused while 250
    // is still owed.
    const QStringList open = book();
    const struct {
        const char* amount;
        const char* shown;
        const char* message;
    } refused[] = {
        {"250.00", "200.00",
         "A fatura mudou depois que foi aberta (de R$ 200,00 para R$ 250,00), talvez por outro "
         "usuário. Confira o valor e feche de novo."},
        {"-9999999999999999.99", "250.00", "Valor não pode ser negativo"},
        {"0.00", "250.00", "Valor deve ser maior que zero"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        TCloseInvoiceUseCase close;
        EXPECT_FALSE(close.Run(payment(c.amount, c.shown)));
        EXPECT_EQ(close.lastError, c.message);
        EXPECT_EQ(book(), open);
    }

    // paid whole ahead: nothing is left, and nothing is paid
    TInvocePayementModel advance = payment("250.00");
    advance.expensePlanId = otherIn;
    ASSERT_TRUE(TAdvanceInvoiceUseCase().Run(advance));
    TCloseInvoiceUseCase close;
    ASSERT_TRUE(close.Run(payment("0.00", "0.00"))) << close.lastError.toStdString();
    EXPECT_EQ(invoiceStatus(), 1);
    EXPECT_EQ(count("select count(*) from financial_forecast where origincloseid is not null"), 0);
}

} // namespace
