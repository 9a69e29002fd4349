/*
 * Drives the account card screen as a user does, on a card of Ana's whose March invoice of the
 * current year holds two purchases totalling 300,00. It checks the outcome in the database and on
 * the screen: registering a card, closing and reopening an invoice with a difference, and
 * installment purchases entered, changed, moved and deleted. It also checks the year the invoice
 * page opens on, removing an advance, and how the limit is written. The recorder answers
 * confirmations yes unless a test turns that off, and the messages shown are read back from it.
 */
#include "../../registers/MembershipFixture.h"
#include "MessageRecorder.h"
#include "ScreenDriving.h"

#include "cards/AdvanceInvoiceUseCase.h"
#include "cards/InvocePayementModel.h"
#include "screens/DataGrid.h"
#include "screens/qx_edits_dx.h"
#include "ui/cards/AccountCardVW.h"
#include "ui/cards/CardPurchasePanel.h"
#include "ui/cards/InvoicePage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The card screen driven as a user does, on a card that closes on the 1st and is due on the 10th.
class CardScreenTest : public MembershipTest {
protected:
    // Dates come from the current year, so every expected date and invoice is built from year
    // rather than fixed.
    void SetUp() override {
        MembershipTest::SetUp();
        ana = NewAccount("Ana");
        card = newCard(ana, "Visa", 1, 10);
        year = QDate::currentDate().year();
        // this year's March invoice holds 300,00 of purchases
        newCardPurchase(card, M("100.00"), Day(year, 3, 10), "Mercado");
        newCardPurchase(card, M("200.00"), Day(year, 3, 10), "Passagem");
        view = std::make_unique<TAccountCardView>();
        view->resize(1200, 700);
        view->show();
    }

    // the cursor on the first row whose column holds value
    static bool locate(TBaseData* data, const char* column, const QString& value) {
        for (data->First(); !data->Eof(); data->Next())
            if (data->fstr(column) == value)
                return true;
        return false;
    }
    // The card must be current in the grid before the invoice button is pressed; a failed
    // assertion ends only this helper, so the calling test goes on.
    void openInvoices() {
        ASSERT_TRUE(locate(view->GridDataSet(), "id", card));
        view->invoiceCardBtn->click();
        ASSERT_EQ(view->page->currentWidget(), view->abaFatura);
    }
    TBaseData* invoiceList() { return invoices().DataClient(); }
    // Works like locate: the invoice list's current row becomes that month, which the invoice page
    // acts on. A missing month is recorded as a failure and leaves the cursor at the end.
    void selectMonth(int month) {
        TBaseData* list = invoiceList();
        for (list->First(); !list->Eof(); list->Next())
            if (list->fint("month_") == month)
                return;
        ADD_FAILURE() << "no invoice for month " << month;
    }
    static void choose(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    template <typename T> T* panelControl(const char* name) { return Control<T>(view.get(), name); }
    // Gives one row per Hotel installment, ordered by due date, as
    // date|amount|installment|installments|direction|status; in these tests direction is 1 for an
    // expense and 0 for an income.
    QStringList purchases() {
        return rows(QString("select cast(dueat as date), amount, installment, "
                            "quantityinstallments, direction, status from financial_forecast "
                            "where accountcardid = '%1' and historic = 'Hotel' order by dueat")
                        .arg(card));
    }

    // Declared before view, so it is destroyed after the view and its handler is in place for the
    // view's whole life; true answers every confirmation yes.
    MessageRecorder messages{true};
    std::unique_ptr<TAccountCardView> view;
    QString ana, card;
    int year = 0;
};

// A close day of 40 is outside 1 to 31, so saving is refused with a message and the cursor goes
// back to that field. With 5 the card is written, and the limit typed as 2.500,00 is stored as
// 2500.00.
TEST_F(CardScreenTest, ACardIsRegisteredAndItsDaysAreChecked) {
    EXPECT_EQ(view->windowTitle(), "Cartões das contas");
    EXPECT_EQ(view->invoiceCardBtn->toolTip(), "Fatura do cartão");
    view->addBtn->click();
    ASSERT_TRUE(Editing(*view));
    choose(Control<QComboBox>(view.get(), "accountid"), "Ana");
    TypeInto(Control<QLineEdit>(view.get(), "name"), "Master Ana");
    TypeInto(Control<TEditQx>(view.get(), "closeday"), "40");
    TypeInto(Control<TEditQx>(view.get(), "dueDay"), "15");
    TypeInto(Control<TEditQx>(view.get(), "creditLimit"), "2.500,00");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Dia de fechamento da fatura deve estar entre 1 e 31");
    EXPECT_EQ(view->focusWidget(), Control<TEditQx>(view.get(), "closeday"));
    TypeInto(Control<TEditQx>(view.get(), "closeday"), "5");
    view->saveBtn->click();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(rows("select closeday, dueday, creditlimit from account_card where name = "
                   "'Master Ana'"),
              QStringList({"5|15|2500.00"}));
}

// Closing March with 310,00 against purchases of 300,00 leaves 10,00 to book as an expense. The
// confirm button checks the bank and then the difference account, writing nothing until both are
// chosen; after that, one financial row of 310,00 is written and the panel gives way to the
// invoice grid.
TEST_F(CardScreenTest, AnInvoiceIsClosedWithItsDifferenceAndReopened) {
    openInvoices();
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaFatura)), "Fatura Visa");
    EXPECT_EQ(view->abaFatura->cbInoviceYear->currentText(), QString::number(year));
    selectMonth(3);
    ASSERT_EQ(invoices().dataPurchases()->Count(), 2);

    view->abaFatura->ToolButton1->click();
    ASSERT_EQ(view->abaFatura->invoiceColumn->currentWidget(), view->abaFatura->closeInvoicePanel);
    EXPECT_EQ(panelControl<QLineEdit>("pay_historic")->text(),
              QString("Fatura 03/%1 Visa").arg(year));
    EXPECT_EQ(panelControl<TEditQx>("pay_amount")->AsMoney(), M("300.00"));
    // Equal to the purchases, the amount leaves no difference, so no account is asked for it.
    EXPECT_FALSE(panelControl<QComboBox>("pay_expensePlanId")->isEnabled());

    // 10,00 more than the purchases: an expense to book
    TypeInto(panelControl<TEditQx>("pay_amount"), "310,00");
    // Called directly, as leaving the field would, so the difference and its history are worked
    // out now.
    view->abaFatura->pay_amountExit();
    EXPECT_TRUE(panelControl<QComboBox>("pay_expensePlanId")->isEnabled());
    EXPECT_EQ(panelControl<TEditQx>("pay_expense")->AsMoney(), M("10.00"));
    EXPECT_EQ(panelControl<QLineEdit>("pay_expenseHistoric")->text(),
              QString("Demais despesas fatura 03/%1 Visa").arg(year));

    // nothing is written until the panel is complete; the cursor goes where it is missing
    view->findChild<QPushButton*>("closeInvoiceConfirmBtn")->click();
    EXPECT_EQ(messages.last().text, "Banco de pagamento precisa ser selecionado");
    EXPECT_EQ(view->focusWidget(), panelControl<QComboBox>("pay_bankPlanId"));
    choose(panelControl<QComboBox>("pay_bankPlanId"), "Banco Aurora");
    view->findChild<QPushButton*>("closeInvoiceConfirmBtn")->click();
    EXPECT_EQ(messages.last().text, "Lançar diferença como precisa ser ser selecionado");
    EXPECT_EQ(count("select count(*) from financial"), 0);
    choose(panelControl<QComboBox>("pay_expensePlanId"), "Compras de pontos");
    view->findChild<QPushButton*>("closeInvoiceConfirmBtn")->click();
    EXPECT_EQ(view->abaFatura->invoiceColumn->currentWidget(), view->abaFatura->gridFaturas);
    EXPECT_EQ(rows("select amount from financial"), QStringList({"310.00"}));
    EXPECT_EQ(count(QString("select status from invoice_card where accountcardid = '%1' and "
                            "month_ = 3 and year_ = %2")
                        .arg(card)
                        .arg(year)),
              1);

    // reopening needs no panel, and leaves the month as it was
    selectMonth(3);
    view->abaFatura->ToolButton3->click();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(count("select count(*) from financial_forecast where status = 1"), 0);
}

// Worked example: 300,00 in 3 installments from the March invoice gives 100,00 each, due on the
// 10th of March, April and May, as installments 1/3 to 3/3.
TEST_F(CardScreenTest, PurchasesAreEnteredChangedDeletedAndMoved) {
    openInvoices();
    selectMonth(3);
    view->abaFatura->ToolButton6->click(); // a new expense on the March invoice
    ASSERT_EQ(view->abaFatura->invoiceColumn->currentWidget(), view->abaFatura->billsInvoicePanel);
    EXPECT_EQ(view->abaFatura->billsInvoicePanel->billsPlanLb->text(), "Conta de saída");
    TypeInto(panelControl<TEditQx>("bills_amount"), "300,00");
    TypeInto(panelControl<QLineEdit>("bills_splitInstallmentsQuantity"), "3");
    choose(panelControl<QComboBox>("bills_planid"), "Compras de pontos");
    TypeInto(panelControl<QLineEdit>("bills_historic"), "Hotel");
    view->findChild<QPushButton*>("billsInvoiceConfirmBtn")->click();
    EXPECT_EQ(purchases(), QStringList({QString("%1-03-10|100.00|1|3|1|0").arg(year),
                                        QString("%1-04-10|100.00|2|3|1|0").arg(year),
                                        QString("%1-05-10|100.00|3|3|1|0").arg(year)}));

    // changing the April installment shows its place in the series and splits nothing
    selectMonth(4);
    TBaseData* list = invoices().dataPurchases();
    ASSERT_EQ(list->Count(), 1);
    // An existing installment shows its place as 2/3 and its count cannot be changed, so editing
    // its amount to 120,00 rewrites only that row and keeps three.
    view->abaFatura->ToolButton9->click();
    auto* installments = panelControl<QLineEdit>("bills_splitInstallmentsQuantity");
    EXPECT_EQ(installments->text(), "2/3");
    EXPECT_FALSE(installments->isEnabled());
    TypeInto(panelControl<TEditQx>("bills_amount"), "120,00");
    view->findChild<QPushButton*>("billsInvoiceConfirmBtn")->click();
    EXPECT_EQ(purchases().size(), 3);
    EXPECT_EQ(purchases()[1], QString("%1-04-10|120.00|2|3|1|0").arg(year));

    // moved to the next invoice, it leaves April's list
    view->abaFatura->Ajustarvencimentoparaomesseguinte1Click();
    EXPECT_EQ(invoices().dataPurchases()->Count(), 0);
    EXPECT_EQ(purchases()[1], QString("%1-05-10|120.00|2|3|1|0").arg(year));

    // deleting one installment deletes only that one
    selectMonth(3);
    ASSERT_TRUE(locate(invoices().dataPurchases(), "historic", "Hotel"));
    // The recorder answers the confirmation yes, so the first Hotel installment found in March is
    // deleted and two remain.
    view->abaFatura->ToolButton11->click();
    EXPECT_EQ(messages.last().text, "Deseja mesmo excluir o registro selecionado?");
    EXPECT_EQ(purchases().size(), 2);

    // an income account makes a credit, which lowers the invoice
    view->abaFatura->ToolButton6->click();
    // Switches the panel from expense to income accounts; the credit is written as a single
    // installment with direction 0.
    view->abaFatura->billsInvoicePanel->billChangePlanBtn->click();
    EXPECT_EQ(view->abaFatura->billsInvoicePanel->billsPlanLb->text(), "Conta de entrada");
    TypeInto(panelControl<TEditQx>("bills_amount"), "50,00");
    choose(panelControl<QComboBox>("bills_planid"), "Juros recebidos");
    TypeInto(panelControl<QLineEdit>("bills_historic"), "Hotel");
    view->findChild<QPushButton*>("billsInvoiceConfirmBtn")->click();
    EXPECT_TRUE(purchases().contains(QString("%1-03-10|50.00|1|1|0|0").arg(year)));

    // another year: the lists follow
    view->abaFatura->cbInoviceYear->setCurrentText(QString::number(year - 1));
    EXPECT_EQ(invoiceList()->Count(), 0);
    EXPECT_EQ(invoices().dataPurchases()->Count(), 0);
}

// Leaving "Valor Fatura" again refills the difference's accounts and keeps the one chosen
// while it is still offered.
TEST_F(CardScreenTest, TheClosingKeepsTheDifferenceAccountChosen) {
    newPlan("Tarifas bancárias", kExpense);
    openInvoices();
    selectMonth(3);
    view->abaFatura->ToolButton1->click();
    auto* account = panelControl<QComboBox>("pay_expensePlanId");
    TypeInto(panelControl<TEditQx>("pay_amount"), "310,00");
    view->abaFatura->pay_amountExit();
    choose(account, "Tarifas bancárias");
    // Still over the purchases, so expense accounts are offered again and the chosen one stays,
    // with a difference of 320,00 − 300,00 = 20,00.
    TypeInto(panelControl<TEditQx>("pay_amount"), "320,00");
    view->abaFatura->pay_amountExit();
    EXPECT_EQ(account->currentText(), "Tarifas bancárias");
    EXPECT_EQ(panelControl<TEditQx>("pay_expense")->AsMoney(), M("20.00"));
    // paid less: the revenue accounts, where it is not
    TypeInto(panelControl<TEditQx>("pay_amount"), "290,00");
    view->abaFatura->pay_amountExit();
    // Below 300,00 the list holds revenue accounts, which lack the chosen one, so nothing is
    // selected and Vendas de milhas comes first.
    EXPECT_EQ(account->currentIndex(), -1);
    EXPECT_EQ(account->findText("Vendas de milhas"), 0);
}

// The page opens on the year of the card's open invoice, which late in a year is next year's.
TEST_F(CardScreenTest, TheInvoicePageOpensOnTheYearOfTheOpenInvoice) {
    // Master's only purchase is in January of next year, so its page opens on next year. Elo has
    // no purchases, so it opens on this year with no invoice and no current row (-1).
    const QString master = newCard(ana, "Master", 1, 10);
    newCardPurchase(master, M("80.00"), Day(year + 1, 1, 10), "Janeiro");
    const QString none = newCard(ana, "Elo", 1, 10);
    // Refreshed so the grid lists the cards made after the screen opened.
    view->refreshBtn->click();
    const struct {
        QString card;
        int year;
        int invoices;
    } cases[] = {{card, year, 1}, {master, year + 1, 1}, {none, year, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.toStdString());
        ASSERT_TRUE(locate(view->GridDataSet(), "id", c.card));
        view->invoiceCardBtn->click();
        EXPECT_EQ(view->abaFatura->cbInoviceYear->currentText(), QString::number(c.year));
        EXPECT_EQ(invoiceList()->Count(), c.invoices);
        EXPECT_EQ(invoiceList()->CurrentRow(), c.invoices - 1);
    }
}

// A year of invoices, the first five closed: the page stops on the first open one and reads
// the purchases of no invoice on its way there.
TEST_F(CardScreenTest, TheFirstOpenInvoiceIsFoundWithoutReadingTheOthersPurchases) {
    // Twelve monthly purchases of 10,00 make twelve invoices, and months 1 to 5 are then closed,
    // so month 6 is the first open one. Each reset of the purchase model while the page opens
    // counts as one read of purchases, here at most 2.
    const QString master = newCard(ana, "Master", 1, 10);
    for (int month = 1; month <= 12; ++month)
        newCardPurchase(master, M("10.00"), Day(year, month, 10), "Compra");
    exec("update invoice_card set status = 1 where month_ < 6 and accountcardid = '" + master +
         "'");
    view->refreshBtn->click();
    ASSERT_TRUE(locate(view->GridDataSet(), "id", master));
    int purchaseReads = 0;
    const auto watch = QObject::connect(invoices().dataPurchases(), &QAbstractItemModel::modelReset,
                                        [&] { ++purchaseReads; });
    view->invoiceCardBtn->click();
    // Disconnected right after the click, so later reloads are not counted.
    QObject::disconnect(watch);
    ASSERT_EQ(invoiceList()->Count(), 12);
    EXPECT_EQ(invoiceList()->fint("month_"), 6);
    EXPECT_LE(purchaseReads, 2);
}

// The use case writes the advance of 100,00 paid on 5 March outside the screen. A purchase cannot
// be removed as an advance. With the confirmation answered no, nothing is deleted; answered yes,
// both the bank entry and the advance's forecast go, leaving the two purchases.
TEST_F(CardScreenTest, AnAdvanceIsRemovedFromItsCreditInThePurchaseList) {
    openInvoices();
    selectMonth(3);
    TInvocePayementModel ahead;
    ahead.invoiceId = invoiceList()->fstr("id");
    ahead.accountCardId = card;
    ahead.dueAt = Day(year, 3, 10);
    ahead.paidAt = Day(year, 3, 5);
    ahead.bankPlanId = bank;
    ahead.historic = "Adiantamento";
    ahead.amount = M("100.00");
    ahead.expensePlanId = otherIn;
    ASSERT_TRUE(TAdvanceInvoiceUseCase().Run(ahead));
    view->abaFatura->ToolButton14->click();

    // a purchase is no advance
    ASSERT_TRUE(locate(invoices().dataPurchases(), "historic", "Mercado"));
    view->abaFatura->removeAdvanceBtn->click();
    EXPECT_EQ(messages.last().text, "O registro selecionado não é um adiantamento de fatura.");
    EXPECT_EQ(view->abaFatura->removeAdvanceBtn->toolTip(), "Excluir adiantamento");

    ASSERT_TRUE(locate(invoices().dataPurchases(), "historic", "Adiantamento"));
    // Answers no to the next confirmation, whose text names the amount, date and bank, so the bank
    // entry stays.
    messages.setConfirmAnswer(false);
    view->abaFatura->removeAdvanceBtn->click();
    EXPECT_EQ(messages.last().text,
              QString("Excluir o adiantamento de R$ 100,00 de 05/03/%1? O lançamento no banco "
                      "Banco Aurora também será excluído.")
                  .arg(year));
    EXPECT_EQ(count("select count(*) from financial"), 1);
    messages.setConfirmAnswer(true);
    view->abaFatura->removeAdvanceBtn->click();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(count("select count(*) from financial_forecast where invoicecardid is not null"), 0);
    EXPECT_EQ(invoices().dataPurchases()->Count(), 2);
}

// The limit is written as every amount is, grouped: when typed and when the card opens again.
TEST_F(CardScreenTest, TheLimitIsWrittenTheBrazilianWay) {
    // The card's limit shows as 1.000,00 when opened for change. The focus-out event, sent as
    // leaving the field would, regroups the typed 10000 as 10.000,00. After saving and reopening
    // the card, the same text comes back.
    ASSERT_TRUE(locate(view->GridDataSet(), "id", card));
    view->updateBtn->click();
    ASSERT_TRUE(Editing(*view));
    auto* limit = Control<TEditQx>(view.get(), "creditLimit");
    EXPECT_EQ(limit->text().trimmed(), "1.000,00");
    TypeInto(limit, "10000");
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(limit, &leaving);
    EXPECT_EQ(limit->text().trimmed(), "10.000,00");
    view->saveBtn->click();
    ASSERT_FALSE(Editing(*view)) << messages.last().text.toStdString();
    ASSERT_TRUE(locate(view->GridDataSet(), "id", card));
    view->updateBtn->click();
    EXPECT_EQ(Control<TEditQx>(view.get(), "creditLimit")->text().trimmed(), "10.000,00");
}

} // namespace
