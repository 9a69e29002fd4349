#include "../../sales/SalesFixture.h"
#include "MessageRecorder.h"
#include "ScreenDriving.h"

#include "data/EnumTypes.h"
#include "points/InventoryRepo.h"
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

} // namespace
