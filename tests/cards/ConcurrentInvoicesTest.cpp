#include "../registers/MembershipFixture.h"
#include "ServerFixture.h"

#include "cards/AdvanceInvoiceUseCase.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/InvocePayementModel.h"
#include "finance/PostFinancialForecastUseCase.h"

namespace {

// Two users on one card's March invoice (purchases of 100,00 and 200,00, a credit of 50,00) on a
// server. The other user acts first and holds the invoice's lock; this one comes while it does,
// waits, and sees what the other did: the invoice's books add up whoever goes first.
class ConcurrentInvoicesTest : public OnTestServer<MembershipTest> {
protected:
    void SetUp() override {
        OnTestServer::SetUp();
        if (IsSkipped())
            return;
        bank = newPlan("Banco Aurora", kCashOrBank);
        otherBank = newPlan("Banco Boreal", kCashOrBank);
        expense = newPlan("Compras de pontos", kExpense);
        otherIn = newPlan("Juros recebidos", kOuthersIn);
        card = newCard(NewAccount("Ana"), "Visa", 1, 10);
        newCardPurchase(card, M("100.00"), Day(2024, 3, 10), "Mercado");
        newCardPurchase(card, M("200.00"), Day(2024, 3, 10), "Passagem");
        newCardPurchase(card, M("50.00"), Day(2024, 3, 10), "Estorno", goIn);
        march = rows(QString("select id from invoice_card where accountcardid = '%1'").arg(card))
                    .value(0);
    }

    // what the panels send, the closing with the 250,00 it showed
    TInvocePayementModel payment(const QString& bankId, const char* amount) const {
        TInvocePayementModel model;
        model.invoiceId = march;
        model.accountCardId = card;
        model.dueAt = Day(2024, 3, 10);
        model.paidAt = Day(2024, 3, 9);
        model.bankPlanId = bankId;
        model.historic = "Fatura 03/2024 Visa";
        model.amount = M(amount);
        model.invoiceAmount = M("250.00");
        model.expensePlanId = otherIn;
        return model;
    }
    // the other user's advance of 100,00, as the program writes it
    std::function<void(TBaseContext&)> advance(const QString& bankId) const {
        return [this, bankId](TBaseContext& other) {
            other.SqlExec(QString("insert into financial_forecast (id, seq, direction, planid, "
                                  "amount, dueat, status, historic, eventday, invoicecardid, "
                                  "accountcardid, pairid) values ('credit', 0, 0, '%1', 100, "
                                  "'2024-03-10', 0, 'Adiantamento', '2024-03-05', '%2', '%3', "
                                  "'adv')")
                              .arg(otherIn, march, card));
            other.SqlExec(QString("insert into financial (id, seq, direction, planid, amount, "
                                  "paidat, historic, closeid, pairid) values ('sent', 0, 1, "
                                  "'%1', 100, '2024-03-05', 'Adiantamento', '', 'adv')")
                              .arg(bankId));
        };
    }
    // the other user's closing with 250,00, as the program writes it
    std::function<void(TBaseContext&)> closing(const QString& bankId) const {
        return [this, bankId](TBaseContext& other) {
            other.SqlExec(QString("update financial_forecast set status = 1, paidat = "
                                  "'2024-03-09', closeid = '%1' where accountcardid = '%2' and "
                                  "status = 0")
                              .arg(march, card));
            other.SqlExec(QString("insert into financial (id, seq, direction, planid, amount, "
                                  "paidat, historic, closeid) values ('paid', 0, 1, '%1', 250, "
                                  "'2024-03-09', 'Fatura', '%2')")
                              .arg(bankId, march));
            other.SqlExec(QString("update invoice_card set status = 1 where id = '%1'").arg(march));
        };
    }

    // The invoice's books: closed, every purchase settled by the closing and the payments equal
    // to what it settled; open, nothing settled and nothing paid on it. No forecast is settled
    // twice and no bank is debited twice.
    void expectBooksAddUp() {
        const int status =
            count(QString("select status from invoice_card where id = '%1'").arg(march));
        const int open = count(QString("select count(*) from financial_forecast where "
                                       "accountcardid = '%1' and status = 0")
                                   .arg(card));
        const QString settled = rows(QString("select coalesce(sum(iif(direction = 1, amount, "
                                             "-amount)), 0) from financial_forecast where "
                                             "closeid = '%1'")
                                         .arg(march))
                                    .value(0);
        const QString paid =
            rows(QString("select coalesce(sum(amount), 0) from financial where closeid = '%1'")
                     .arg(march))
                .value(0);
        if (status == 1) {
            EXPECT_EQ(open, 0) << "a forecast stays open inside the closed invoice";
            EXPECT_EQ(paid, settled);
            EXPECT_EQ(
                count(QString("select count(*) from financial where closeid = '%1'").arg(march)),
                1);
        } else {
            EXPECT_EQ(settled, "0.00");
            EXPECT_EQ(paid, "0.00");
        }
    }

    QString otherBank, card, march;
};

// both with the same bank and with banks of their own: the invoice alone must serialise them
const bool kSameBank[] = {true, false};

TEST_F(ConcurrentInvoicesTest, AClosingAfterAnAdvanceOfAnotherUserIsRefusedWithBothTotals) {
    for (const bool sameBank : kSameBank) {
        SCOPED_TRACE(sameBank ? "same bank" : "other bank");
        const QString theirs = sameBank ? bank : otherBank;
        writers.FirstWriterHolding({march, theirs}, advance(theirs));
        TCloseInvoiceUseCase close;
        EXPECT_FALSE(close.Run(payment(bank, "250.00")));
        writers.JoinSecond();
        EXPECT_TRUE(writers.sawWaiting) << "the closing never waited for the invoice";
        EXPECT_EQ(writers.secondError, "");
        EXPECT_EQ(close.lastError,
                  "A fatura mudou depois que foi aberta (de R$ 250,00 para R$ 150,00), talvez "
                  "por outro usuário. Confira o valor e feche de novo.");
        expectBooksAddUp();
        // the advance stays, open, lowering the invoice that is still to be closed
        EXPECT_EQ(rows("select status, closeid from financial_forecast where id = 'credit'"),
                  QStringList({"0|"}));
        exec("delete from financial where pairid = 'adv'");
        exec("delete from financial_forecast where pairid = 'adv'");
    }
}

TEST_F(ConcurrentInvoicesTest, AnAdvanceAfterAClosingOfAnotherUserIsRefused) {
    for (const bool sameBank : kSameBank) {
        SCOPED_TRACE(sameBank ? "same bank" : "other bank");
        const QString theirs = sameBank ? bank : otherBank;
        writers.FirstWriterHolding({march, theirs}, closing(theirs));
        TInvocePayementModel ahead = payment(bank, "100.00");
        ahead.historic = "Adiantamento Fatura 03/2024 Visa";
        TAdvanceInvoiceUseCase advance;
        EXPECT_FALSE(advance.Run(ahead));
        writers.JoinSecond();
        EXPECT_TRUE(writers.sawWaiting) << "the advance never waited for the invoice";
        EXPECT_EQ(writers.secondError, "");
        EXPECT_EQ(advance.lastError,
                  "Fatura já está fechada: reabra a fatura para adiantar um valor nela");
        expectBooksAddUp();
        EXPECT_EQ(count("select count(*) from financial_forecast where invoicecardid is not null"),
                  0);
        EXPECT_EQ(count(QString("select count(*) from financial where planid = '%1' and "
                                "closeid <> '%2'")
                            .arg(bank, march)),
                  0);
        // back to the open invoice for the next case
        exec("delete from financial where id = 'paid'");
        exec(QString("update invoice_card set status = 0 where id = '%1'").arg(march));
        exec("update financial_forecast set status = 0, paidat = null, closeid = null");
    }
}

// A purchase saved while another user closes the invoice is in the closing's total or refused.
TEST_F(ConcurrentInvoicesTest, APurchaseSavedWhileTheInvoiceClosesIsRefused) {
    writers.FirstWriterHolding({march, bank}, closing(bank));
    TFinancialForecastModel purchase;
    purchase.direction = qint16(goOut);
    purchase.planId = expense;
    purchase.amount = M("1000.00");
    purchase.eventDay = Day(2024, 2, 20);
    purchase.dueAt = Day(2024, 3, 10);
    purchase.historic = "Hotel";
    purchase.accountCardId = card;
    TPostFinancialForecastUseCase post;
    EXPECT_FALSE(post.Run(purchase));
    writers.JoinSecond();
    EXPECT_TRUE(writers.sawWaiting) << "the purchase never waited for the invoice";
    EXPECT_EQ(writers.secondError, "");
    EXPECT_EQ(post.lastError, "A fatura 03/2024 do cartão Visa já está fechada: reabra a fatura "
                              "para incluir esta compra.");
    expectBooksAddUp();
    EXPECT_EQ(count("select count(*) from financial_forecast where historic = 'Hotel'"), 0);
}

} // namespace
