#include "../../sales/SalesFixture.h"
#include "MessageRecorder.h"
#include "ScreenDriving.h"

#include "data/EnumTypes.h"
#include "points/InventoryRepo.h"
#include "registers/ClubQuoteRepo.h"
#include "screens/qx_edits_dx.h"
#include "ui/sales/SaleVW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The sale screen driven as a user does: a client, a membership holding 100 K at 20,00 per 1K.
class SaleScreenTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        view = std::make_unique<TSaleView>();
        view->resize(1100, 750);
        view->show();
    }
    template <typename T> T* control(const char* name) { return Control<T>(view.get(), name); }
    void choose(const char* combo, const QString& text) {
        auto* list = control<QComboBox>(combo);
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void click(const char* button) {
        auto* found = view->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }
    MessageRecorder messages{true};
    std::unique_ptr<TSaleView> view;
};

TEST_F(SaleScreenTest, ASaleIsEnteredFinishedAndReopened) {
    EXPECT_EQ(view->windowTitle(), "Vendas");
    view->addBtn->click();
    ASSERT_TRUE(Editing(*view));
    choose("clientId", "Carla Dias");
    TypeInto(control<QLineEdit>("soldAt"), "10032024");

    // a line of 30 K: its cost on the sale's day shows as the fields are left
    click("newSaleMiles");
    ASSERT_EQ(view->milesPages->currentIndex(), 1);
    choose("miles_accountClubId", "Aurora - Ana");
    click("SpeedButton1");
    click("SpeedButton1");
    TypeInto(control<TEditQx>("miles_quantity"), "30");
    TypeInto(control<TEditQx>("miles_price"), "1,00");
    view->milesFiguresExit();
    EXPECT_EQ(view->miles_cost->text(), "20,000");
    EXPECT_EQ(view->miles_totalCost->text(), "600,00");
    click("milesPostBtn");
    EXPECT_EQ(view->milesPages->currentIndex(), 0);
    EXPECT_EQ(view->mileList->topLevelItemCount(), 1);

    // a receipt in 3 installments: the card list is for fees only
    click("finanAddBtn");
    choose("pay_planid", "Vendas de milhas");
    EXPECT_FALSE(control<QComboBox>("pay_accountcardid")->isEnabled());
    EXPECT_TRUE(view->pay_accountcardidLabel->text().isEmpty());
    TypeInto(control<TEditQx>("pay_amount"), "900,00");
    TypeInto(control<QLineEdit>("pay_daysToPay"), "10");
    TypeInto(control<QLineEdit>("pay_installments"), "3");
    view->paymentTermsExit(true);
    EXPECT_EQ(control<QLineEdit>("pay_daysToPay")->text(), "0");
    EXPECT_EQ(view->pay_firstDate->text(), "09/04/2024");
    click("payPostBtn");
    EXPECT_EQ(view->financialList->topLevelItemCount(), 1);
    EXPECT_EQ(control<TEditQx>("total")->AsMoney(), M("900.00"));
    EXPECT_EQ(control<TEditQx>("totalCost")->AsMoney(), M("600.00"));
    EXPECT_EQ(view->profit->AsMoney(), M("300.00"));

    view->saveBtn->click();
    ASSERT_FALSE(Editing(*view)) << messages.last().text.toStdString();
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    EXPECT_DOUBLE_EQ(stock(), 100); // open: the points are still there

    // finished: the closing date follows the sale's, and the points leave the stock
    view->updateBtn->click();
    view->finished->click();
    EXPECT_EQ(control<QLineEdit>("finishedAt")->text(), "10/03/2024");
    view->saveBtn->click();
    ASSERT_FALSE(Editing(*view)) << messages.last().text.toStdString();
    EXPECT_DOUBLE_EQ(stock(), 70);
    EXPECT_EQ(count("select count(*) from financial_forecast where salespaymentid is not null"), 3);

    // a finished sale opens read only
    view->updateBtn->click();
    EXPECT_FALSE(view->finished->isEnabled());
    EXPECT_FALSE(view->saveBtn->isEnabled());
    EXPECT_FALSE(control<QToolButton>("newSaleMiles")->isEnabled());
    view->page->setCurrentWidget(view->abaGrid);

    view->ToolButton1->click();
    EXPECT_DOUBLE_EQ(stock(), 100);
    EXPECT_EQ(count("select count(*) from financial_forecast where salespaymentid is not null"), 0);
    view->ToolButton1->click(); // already open
    EXPECT_EQ(messages.last().text, "Registro não finalizado ou inexistente");
}

TEST_F(SaleScreenTest, AnIncompleteLineOrPaymentIsRefused) {
    view->addBtn->click();
    click("newSaleMiles");
    click("milesPostBtn");
    EXPECT_EQ(messages.last().text, "Nenhum clube selecionado");
    EXPECT_EQ(view->mileList->topLevelItemCount(), 0);
    click("finanAddBtn");
    click("payPostBtn");
    EXPECT_EQ(messages.last().text, "Nenhum plano de contas selecionado");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Nenhum cliente selecionado");
    EXPECT_EQ(count("select count(*) from sales"), 0);
}

// Fees keep their card and their due day, a line's derived figures wait for the receipts, a
// line the membership cannot cover is told at once, only a ticked box finishes a sale and the
// remove button says why sales are not removed.
TEST_F(SaleScreenTest, TheSaleScreenDoesWhatItShows) {
    const QString visa = newCard(NewAccount("Bia"), "Visa", 3, 10);
    view->addBtn->click();
    choose("clientId", "Carla Dias");
    TypeInto(control<QLineEdit>("soldAt"), "10032024");
    click("newSaleMiles");
    choose("miles_accountClubId", "Aurora - Ana");
    TypeInto(control<TEditQx>("miles_quantity"), "30");
    TypeInto(control<TEditQx>("miles_price"), "1,00");
    click("milesPostBtn");
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    const auto lineColumns = [&] {
        QStringList shown;
        QTreeWidgetItem* line = view->mileList->topLevelItem(0);
        for (int column = 1; column < view->mileList->columnCount(); ++column)
            shown << view->mileList->headerItem()->text(column) + "=" + line->text(column);
        return shown.join(' ');
    };
    // no receipt yet: no price and no profit, and the hint says where they come from
    EXPECT_EQ(lineColumns(),
              "Quantidade=30,000 Custo=20,000 Preço= Custo total=600,00 Lucro= Passageiros=0");
    EXPECT_EQ(view->mileList->topLevelItem(0)->toolTip(3),
              "Inclua os recebimentos na aba Financeiro para ver preço e lucro");

    const auto addPayment = [&](const QString& plan, const char* amount, const char* installments,
                                const char* days, const QString& card) {
        click("finanAddBtn");
        choose("pay_planid", plan);
        TypeInto(control<TEditQx>("pay_amount"), amount);
        TypeInto(control<QLineEdit>("pay_installments"), installments);
        TypeInto(control<QLineEdit>("pay_daysToPay"), days);
        if (!card.isEmpty())
            choose("pay_accountcardid", card);
        view->paymentTermsExit(false);
        const QString due = view->pay_firstDate->text();
        click("payPostBtn");
        return due;
    };
    // a fee of 45,00 on a card that closes on the 3rd and falls due on the 10th
    EXPECT_EQ(addPayment("Compras de pontos", "45,00", "1", "0", "Visa"), "10/04/2024");
    // a fee without a card, due 5 days after the sale
    EXPECT_EQ(addPayment("Compras de pontos", "10,00", "0", "5", ""), "15/03/2024");
    addPayment("Vendas de milhas", "900,00", "0", "0", "");
    EXPECT_EQ(lineColumns(), "Quantidade=30,000 Custo=20,000 Preço=774,05 Custo total=600,00 "
                             "Lucro=174,05 Passageiros=0");

    // the card fee changed through its form keeps its card
    view->financialList->setCurrentItem(view->financialList->topLevelItem(0));
    click("ToolButton3");
    EXPECT_TRUE(control<QComboBox>("pay_accountcardid")->isEnabled());
    view->paymentTermsExit(false);
    EXPECT_EQ(view->pay_firstDate->text(), "10/04/2024");
    click("payPostBtn");
    EXPECT_EQ(view->financialList->topLevelItem(0)->text(view->financialList->columnCount() - 1),
              "Visa");

    view->finished->click();
    view->saveBtn->click();
    ASSERT_FALSE(Editing(*view)) << messages.last().text.toStdString();
    EXPECT_EQ(rows("select amount, cast(dueat as date), coalesce(accountcardid, '-') from "
                   "financial_forecast where direction = 1 order by amount"),
              QStringList({"10.00|2024-03-15|-", "45.00|2024-04-10|" + visa}));

    // the next sale starts with the box unticked and the closing date closed
    view->addBtn->click();
    EXPECT_FALSE(view->finished->isChecked());
    EXPECT_FALSE(control<QLineEdit>("finishedAt")->isEnabled());

    // a line the membership cannot cover on the sale's day is told as it is included
    choose("clientId", "Carla Dias");
    TypeInto(control<QLineEdit>("soldAt"), "01012024");
    click("newSaleMiles");
    choose("miles_accountClubId", "Aurora - Ana");
    TypeInto(control<TEditQx>("miles_quantity"), "30");
    TypeInto(control<TEditQx>("miles_price"), "1,00");
    click("milesPostBtn");
    EXPECT_EQ(messages.last().text,
              "Em 01/01/2024 a conta Aurora - Ana tem 0,000 K e a operação precisa de 30,000 K. "
              "Os pontos chegam em 02/01/2024: date a venda a partir desse dia.");
    EXPECT_EQ(view->mileList->topLevelItemCount(), 1);
    view->cancelEdit();

    // removing a sale is not offered as if it could be done
    messages.clear();
    view->page->setCurrentWidget(view->abaGrid);
    view->removeBtn->click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
    EXPECT_EQ(messages.last().text, "Vendas não são excluídas: reabra a venda para alterá-la.");
    EXPECT_EQ(count("select count(*) from sales"), 1);
}

// The line's price per 1K against its club's latest quote on or before the sale's day, told again
// as the membership, the figures or the day change.
TEST_F(SaleScreenTest, ALineShowsItsPricePerThousandAgainstTheQuote) {
    const QString bia = NewAccount("Bia");
    const QString aereaB = NewClub("Aérea B");
    const QString cofre = NewClub("Cofre", ctBank);
    newMembership(bia, aereaB);
    newMembership(bia, cofre);
    const struct {
        QString club;
        TDateTime day;
        const char* price;
    } quotes[] = {{aereaB, Day(2025, 3, 10), "25.00"},
                  {aereaB, Day(2025, 3, 20), "24.00"},
                  {cofre, Day(2025, 4, 1), "9.80"},
                  {cofre, Day(2025, 4, 5), "10.10"}};
    for (const auto& q : quotes) {
        TClubQuote row;
        row.clubId = q.club;
        row.quotedAt = q.day;
        row.price = M(q.price);
        TSingleton<TClubQuoteRepo>::GetInstance()->Post(row);
    }
    view->addBtn->click();
    TypeAndLeave(control<QLineEdit>("soldAt"), "25/03/2025");
    click("newSaleMiles");
    EXPECT_EQ(view->miles_unitPrice->text(), "");
    choose("miles_accountClubId", "Aérea B - Bia");
    TypeAndLeave(control<TEditQx>("miles_quantity"), "40");
    EXPECT_EQ(view->miles_quote->text(), ""); // no price yet
    TypeAndLeave(control<TEditQx>("miles_price"), "940,00");

    const struct {
        const char* membership;
        const char* soldAt;
        const char* quote;
    } cases[] = {
        {"Aérea B - Bia", "25/03/2025", "R$ 24,00 em 20/03/2025 (97,9%)"},
        // the first quote of Cofre comes after the sale
        {"Cofre - Bia", "25/03/2025", "sem cotação"},
        // a quote of the sale's own day counts
        {"Cofre - Bia", "01/04/2025", "R$ 9,80 em 01/04/2025 (239,8%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quote);
        choose("miles_accountClubId", c.membership);
        TypeAndLeave(control<QLineEdit>("soldAt"), c.soldAt);
        EXPECT_EQ(view->miles_unitPrice->text(), "23,500");
        EXPECT_EQ(view->miles_quote->text(), QString::fromUtf8(c.quote));
    }
}

} // namespace
