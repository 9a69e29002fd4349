/*
 * Checks that removing or reversing forecasts, entries, invoice advances, recurrences paid at once
 * and transfers either completes whole or is refused with a message, leaving the books unchanged.
 * SetUp adds a second bank plan and a card with a 300,00 purchase on 10/03/2024, and keeps the id
 * of that card's invoice. The helpers close that invoice, write a free payment, find a plan's
 * entry and make transfers. book() joins every forecast, entry, balance and invoice status into
 * one list, so comparing two snapshots shows whether a refused or undone operation touched
 * anything.
 */
#include "../registers/MembershipFixture.h"

#include "base/Exception.h"
#include "cards/AdvanceInvoiceUseCase.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/FinancialTransferUseCase.h"
#include "cards/InvocePayementModel.h"
#include "cards/RemoveAdvanceUseCase.h"
#include "cards/ReopenInvoiceUseCase.h"
#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/FinancialPair.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/PostFinancialUseCase.h"
#include "finance/RemoveFinancialForecastUseCase.h"
#include "finance/ReopenForeCastUseCase.h"

namespace {

// Nothing is removed by halves: a paid forecast, an advance, a recurrence paid at once and a
// transfer are undone whole or refused, and what is refused stays as it was.
class RemovalsTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        second = newPlan("Banco Brisa", kCashOrBank);
        card = newCard(NewAccount("Ana"), "Visa", 1, 10);
        purchase = newCardPurchase(card, M("300.00"), Day(2024, 3, 10), "Passagem");
        // The first invoice row of the card is the one the tests close, reopen and advance against
        // as March's.
        march = rows(QString("select id from invoice_card where accountcardid = '%1'").arg(card))
                    .value(0);
    }

    // every row the removals may touch, to compare before and after
    QStringList book() {
        // Each query is ordered by id, so two snapshots compare row by row. Because the lists are
        // concatenated, any changed, added or removed row in any table breaks equality.
        return rows("select id, direction, planid, amount, dueat, status, paidat, closeid, "
                    "pairid from financial_forecast order by id") +
               rows("select id, direction, planid, amount, paidat, closeid, pairid from "
                    "financial order by id") +
               balances() + rows("select id, status from invoice_card order by id");
    }
    // amount is what the bank pays and invoiceAmount is what the invoice shows, so an advance can
    // pay 100,00 of 300,00. The payment is dated 09/03 for a due day of 10/03.
    TInvocePayementModel invoicePayment(const char* amount, const char* shown) const {
        TInvocePayementModel model;
        model.invoiceId = march;
        model.accountCardId = card;
        model.dueAt = Day(2024, 3, 10);
        model.paidAt = Day(2024, 3, 9);
        model.bankPlanId = bank;
        model.historic = "Fatura 03/2024 Visa";
        model.amount = M(amount);
        model.invoiceAmount = M(shown);
        model.expensePlanId = otherIn;
        return model;
    }
    // A failed ASSERT inside this helper only ends the helper. The calling test goes on.
    void closeMarch(const char* amount, const char* shown) {
        TCloseInvoiceUseCase close;
        ASSERT_TRUE(close.Run(invoicePayment(amount, shown))) << close.lastError.toStdString();
    }
    // a free payment of 100,00 from the bank: its settled forecast's id
    QString paidForecast() {
        // No foreCastId is set, so the payment writes its own settled forecast together with the
        // bank entry. The forecast is then found by its historic.
        TFinancialPaymentModel payment;
        payment.direction = qint16(goOut);
        payment.planId = expense;
        payment.eventDay = Day(2024, 6, 10);
        payment.paidAt = Day(2024, 6, 10);
        payment.amount = M("100.00");
        payment.bankPlanId = bank;
        payment.historic = "Tarifa";
        TFinancialPaymentUseCase pay;
        EXPECT_TRUE(pay.Run(payment)) << pay.lastError.toStdString();
        return rows("select id from financial_forecast where historic = 'Tarifa'").value(0);
    }
    // Only the first entry on the plan is returned. Callers rely on the plan having at most one
    // entry at that moment.
    QString entryOf(const QString& planId) {
        return rows(QString("select id from financial where planid = '%1'").arg(planId)).value(0);
    }
    // a transfer of 250,00 from the bank to the second bank, or through the card
    void transfer(EnumTransferType type) {
        // visa stays alive until Run returns, since the model keeps only its raw pointer.
        const auto visa = cards().GetAccountCard(card);
        TFinancialTransferModel model;
        model.eventDay = Day(2024, 3, 20);
        model.amount = M("250.00");
        model.type_ = type;
        // Through the card, the money leaves otherOut and the card id is set. Otherwise it leaves
        // the bank with no card.
        model.sourceId = type == EnumTransferType::Card ? otherOut : bank;
        model.destinyId = second;
        model.accountCardId = type == EnumTransferType::Card ? card : QString();
        model.card = visa.get();
        model.historic = "Transferência";
        TFinancialTransferUseCase transfers;
        ASSERT_TRUE(transfers.Run(model)) << transfers.lastError.toStdString();
    }

    QString second, card, purchase, march;
};

TEST_F(RemovalsTest, APaidForecastIsRefusedAndAnOpenOneGoes) {
    // The paid forecast and the closed March invoice give two removals that must be refused.
    const QString paid = paidForecast();
    closeMarch("300.00", "300.00");
    const QStringList before = book();
    const struct {
        QString id;
        QString message;
    } refused[] = {
        {paid, "Esta conta já foi paga: estorne o pagamento antes de excluí-la."},
        {purchase, "Esta conta é de um cartão: estorne pela fatura, reabrindo-a na tela Cartões."},
        {" ", "Nenhum registro selecionado"},
        {"gone", "Registro não encontrado"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message.toStdString());
        TRemoveFinancialForecastUseCase remove;
        EXPECT_FALSE(remove.Run(c.id));
        EXPECT_EQ(remove.lastError, c.message);
        // Each refusal is checked against the full snapshot, so any partial delete before the
        // error would show here.
        EXPECT_EQ(book(), before);
    }
    // a card's purchase is not reversed here either: the invoice stays closed with its books
    TReopenForeCastUseCase reverse;
    // Reversal refuses the card purchase with the same message as removal.
    EXPECT_FALSE(reverse.Run(purchase));
    EXPECT_EQ(reverse.lastError,
              "Esta conta é de um cartão: estorne pela fatura, reabrindo-a na tela Cartões.");
    EXPECT_EQ(book(), before);

    // reversed, the payment leaves nothing; reopened, the invoice's purchase goes
    ASSERT_TRUE(TReopenForeCastUseCase().Run(paid));
    ASSERT_TRUE(TReopenInvoiceUseCase().Run(march));
    for (const QString& id : {paid, purchase}) {
        TRemoveFinancialForecastUseCase remove;
        EXPECT_TRUE(remove.Run(id)) << remove.lastError.toStdString();
    }
    // With both gone, the books hold no forecast, entry or balance.
    EXPECT_EQ(count("select count(*) from financial_forecast"), 0);
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_TRUE(balances().isEmpty());
}

TEST_F(RemovalsTest, AnAdvanceGoesWholeFromItsInvoiceOnlyWhileTheInvoiceIsOpen) {
    // 100,00 is advanced against an invoice that shows 300,00.
    TInvocePayementModel ahead = invoicePayment("100.00", "300.00");
    ahead.historic = "Adiantamento Fatura 03/2024 Visa";
    ASSERT_TRUE(TAdvanceInvoiceUseCase().Run(ahead));
    // The advance's credit is the forecast tied to the invoice. Its bank entry carries the same
    // pairid, which binds the two.
    const QString credit =
        rows("select id from financial_forecast where invoicecardid is not null").value(0);
    const QString sent = entryOf(bank);
    EXPECT_EQ(rows("select pairid from financial_forecast where id = '" + credit + "'"),
              rows("select pairid from financial where id = '" + sent + "'"));
    const QStringList advanced = book();

    // neither row alone
    const QString alone = "Este lançamento é parte de um adiantamento de fatura: exclua-o em "
                          "Cartões, na fatura (Excluir adiantamento).";
    TRemoveFinancialUseCase removeEntry;
    // Each half is refused alone with the same message, which points to the advance removal.
    EXPECT_FALSE(removeEntry.Run(sent));
    EXPECT_EQ(removeEntry.lastError, alone);
    TRemoveFinancialForecastUseCase removeCredit;
    EXPECT_FALSE(removeCredit.Run(credit));
    EXPECT_EQ(removeCredit.lastError, alone);
    EXPECT_EQ(book(), advanced);

    // The question names the amount, the payment day 09/03/2024 and the bank of the entry that
    // goes with it.
    EXPECT_EQ(TRemoveAdvanceUseCase::Question(credit),
              "Excluir o adiantamento de R$ 100,00 de 09/03/2024? O lançamento no banco Banco "
              "Aurora também será excluído.");
    try {
        // Question throws for a record that is not an advance, here the card purchase.
        TRemoveAdvanceUseCase::Question(purchase);
        ADD_FAILURE() << "a purchase was taken for an advance";
    } catch (const Exception& refusal) {
        EXPECT_EQ(refusal.message(), "O registro selecionado não é um adiantamento de fatura.");
    }

    // closing and reopening leave the advance as it is; a closed invoice keeps it
    closeMarch("200.00", "200.00");
    TRemoveAdvanceUseCase whileClosed;
    EXPECT_FALSE(whileClosed.Run(credit));
    EXPECT_EQ(whileClosed.lastError,
              "Fatura já está fechada: reabra a fatura para excluir o adiantamento.");
    // Reopening brings back exactly the snapshot taken right after the advance.
    ASSERT_TRUE(TReopenInvoiceUseCase().Run(march));
    EXPECT_EQ(book(), advanced);

    TRemoveAdvanceUseCase remove;
    // Removing by the credit also takes the bank entry. Only the purchase forecast remains, and
    // the invoice is back to 300,00.
    ASSERT_TRUE(remove.Run(credit)) << remove.lastError.toStdString();
    EXPECT_EQ(rows("select id from financial_forecast"), QStringList({purchase}));
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_TRUE(balances().isEmpty());
    EXPECT_EQ(rows(QString("select amount from invoice_card_vw where id = '%1'").arg(march)),
              QStringList({"300.00"}));
}

TEST_F(RemovalsTest, ARecurrencePaidAtOnceIsReversedLikeAnyPayment) {
    TFinancialRecurrence rent;
    rent.direction = qint16(goOut);
    rent.planId = expense;
    rent.amount = M("1500.00");
    rent.dayRecurrence = 5;
    rent.historic = "Aluguel";
    rent.validityStarts = "2024-01";
    rent.validityEnds = "2024-12";
    // The recurrence is posted with a commit so the use case below finds it.
    recurrences().Post(rent, true);
    TApplyFinanciaRecurrenceModel payload;
    payload.recurrenceId = rent.id;
    payload.eventDay = Day(2024, 1, 5);
    payload.dueAt = Day(2024, 1, 5);
    payload.planId = expense;
    payload.bankPlanId = bank;
    payload.historic = "Aluguel janeiro";
    payload.amount = M("1500.00");
    // itsPaid makes the application settle the forecast at once from bank.
    payload.itsPaid = true;
    TApplyFinancialRecurrenceUseCase apply;
    ASSERT_TRUE(apply.Run(payload)) << apply.lastError.toStdString();
    const QString forecast = rows("select id from financial_forecast where historic = "
                                  "'Aluguel janeiro'")
                                 .value(0);
    // The forecast's closeid comes first and the single entry's second. Both must be the same
    // 36-character key that ties the payment together.
    const QStringList keys = rows("select closeid from financial_forecast where id = '" + forecast +
                                  "' union all select closeid from financial");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].size(), 36);
    EXPECT_EQ(keys[0], keys[1]);

    TRemoveFinancialUseCase removeEntry;
    // The bank entry alone is refused with the payment's message, and the paid forecast cannot be
    // removed either.
    EXPECT_FALSE(removeEntry.Run(entryOf(bank)));
    EXPECT_EQ(removeEntry.lastError, TRemoveFinancialUseCase::WrittenByPayment());
    TRemoveFinancialForecastUseCase removeForecast;
    EXPECT_FALSE(removeForecast.Run(forecast));

    TReopenForeCastUseCase reverse;
    // Reversing deletes the entry and reopens the forecast: status 0 and no closeid, shown as "-"
    // by coalesce, with rows joining columns by "|".
    ASSERT_TRUE(reverse.Run(forecast)) << reverse.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(rows("select status, coalesce(closeid, '-') from financial_forecast where id = '" +
                   forecast + "'"),
              QStringList({"0|-"}));
}

TEST_F(RemovalsTest, ATransferGoesWholeFromEitherOfItsRows) {
    const QString question = "Esta transferência de R$ 250,00 de %1 para Banco Brisa será "
                             "excluída por inteiro (as duas partes). Continuar?";
    // These are the rows a removal can start from: the bank's entry, the second bank's entry or,
    // for card transfers, the forecast on the card.
    enum Row { entryOut, entryIn, cardForecast };
    const struct {
        const char* name;
        EnumTransferType type;
        const char* source;
        Row row;
    } cases[] = {
        {"PIX, from the entry out", EnumTransferType::PIX, "Banco Aurora", entryOut},
        {"TED, from the entry in", EnumTransferType::TED, "Banco Aurora", entryIn},
        {"card, from the entry", EnumTransferType::Card, "Visa", entryIn},
        {"card, from the forecast", EnumTransferType::Card, "Visa", cardForecast},
    };
    // Each case must return to this snapshot. That lets the queries below find only the transfer
    // just made.
    const QStringList before = book();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transfer(c.type);
        const bool fromForecast = c.row == cardForecast;
        // A card transfer writes a forecast carrying the pairid, while entries are found by their
        // plan.
        const QString row =
            fromForecast
                ? rows("select id from financial_forecast where pairid is not null").value(0)
                : entryOf(c.row == entryOut ? bank : second);
        // first 1 takes one entry's pairid, which both rows of the transfer share.
        const QString pairId = rows("select first 1 pairid from financial").value(0);
        // The pair and both use cases build the same question, naming the source as the bank or
        // the card.
        EXPECT_EQ(TFinancialPair::Read(pairId).TransferQuestion(), question.arg(c.source));
        EXPECT_EQ(fromForecast ? TRemoveFinancialForecastUseCase::Question(row)
                               : TRemoveFinancialUseCase::TransferQuestion(row),
                  question.arg(c.source));
        bool removed = false;
        if (fromForecast) {
            TRemoveFinancialForecastUseCase remove;
            removed = remove.Run(row);
        } else {
            TRemoveFinancialUseCase remove;
            removed = remove.Run(row);
        }
        EXPECT_TRUE(removed);
        // Removing from either row takes both halves, so the books match the snapshot again.
        EXPECT_EQ(book(), before);
    }

    // a card transfer whose invoice is closed stays, like the invoice's other purchases
    transfer(EnumTransferType::Card);
    // The card transfer of 20/03 is held by the card's April invoice. That invoice and the
    // transfer's forecast are then marked closed by hand.
    const QString april =
        rows(QString("select id from invoice_card where accountcardid = '%1' and month_ = 4")
                 .arg(card))
            .value(0);
    exec(QString("update invoice_card set status = 1 where id = '%1'").arg(april));
    exec("update financial_forecast set status = 1 where pairid is not null");
    const QStringList closed = book();
    TRemoveFinancialUseCase removeEntry;
    // Removing the entry on the second bank is refused like any purchase of a closed invoice, and
    // nothing changes.
    EXPECT_FALSE(removeEntry.Run(entryOf(second)));
    EXPECT_EQ(removeEntry.lastError,
              "Esta conta é de um cartão: estorne pela fatura, reabrindo-a na tela Cartões.");
    EXPECT_EQ(book(), closed);
}

TEST_F(RemovalsTest, RowsOfATransferWrittenBeforeThePairKeyGoOneByOne) {
    // Two entries written separately have no pairid, so nothing ties them together.
    newEntry(goOut, "250.00", Day(2024, 3, 20), bank);
    newEntry(goIn, "250.00", Day(2024, 3, 20), second);
    // With no pair there is no transfer question, and removing one entry leaves the other.
    EXPECT_EQ(TRemoveFinancialUseCase::TransferQuestion(entryOf(bank)), "");
    TRemoveFinancialUseCase remove;
    ASSERT_TRUE(remove.Run(entryOf(bank))) << remove.lastError.toStdString();
    EXPECT_EQ(rows("select planid from financial"), QStringList({second}));
}

} // namespace
