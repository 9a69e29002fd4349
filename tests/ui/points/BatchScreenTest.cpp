/*
 * Drives the batch movement screen through its widgets as a user would, on top of
 * PointsScreenTest's database, and checks what the panels show while typing and the rows written
 * to batch, batch_payment, financial_forecast and inventory once saved. Each test opens a fresh
 * TBatchView and records the message boxes it raises in messages. The helpers build on one
 * another: typeTransfer calls startTransfer, which calls stockTheSource, so every later step
 * assumes the source membership holds 100 K bought on 01/02/2024. Purchases are typed in buyPanel
 * and transfers in transferPanel, each reached by clicking buyBtn or transferBtn first.
 */
#include "PointsScreenFixture.h"

#include "MessageRecorder.h"
#include "screens/qx_edits_dx.h"
#include "ui/points/BatchBuyPanel.h"
#include "ui/points/BatchTransferPanel.h"
#include "ui/points/BatchVW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <tuple>

namespace {

// The batch screen driven as a user does: João holds points in a bank programme and sends
// them to an airline.
class BatchScreenTest : public PointsScreenTest {
protected:
    // The base set-up runs first. The card it then gives joao closes on the 25th and is due on the
    // 5th, the two days the forecast check in the purchase test depends on.
    void SetUp() override {
        PointsScreenTest::SetUp();
        card = newCard(joao, "Visa", 25, 5);
        view = std::make_unique<TBatchView>();
        view->show();
    }

    // the source's 100 K at 20,00 per 1K, bought before the transfer
    void stockTheSource() {
        purchase(source, 100, At(2024, 2, 1, 9), "2000.00");
        // The refresh reloads the grid, so a test that counts GridDataSet rows sees this purchase
        // as one batch.
        view->refreshBtnClick();
    }

    // Collects the item texts in order, so a whole combo or list can be compared in a single
    // expectation.
    static QStringList items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    static QStringList items(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Each call adds one row to pay_list. The card and the plan are both chosen first because
    // pay_addBtn refuses without either one, as the refused-purchase test shows.
    void addBuyPayment(const QString& amount, const QString& installments) {
        Choose(view->buyPanel->pay_accountcardid, "Visa");
        Choose(view->buyPanel->pay_planid, "Compras de pontos");
        view->buyPanel->pay_amount->setText(amount);
        view->buyPanel->pay_installments->setText(installments);
        view->buyPanel->pay_addBtn->click();
    }

    // 50 K from the source's 100 K to the airline on 01/03/2024 at 10:00
    void startTransfer() {
        // The order matters: the destination combo is filled from the chosen source, so the source
        // is picked before the destination.
        stockTheSource();
        view->transferBtn->click();
        TypeAndLeave(view->transferPanel->trpg_createdat, "01/03/2024 10:00:00");
        TypeAndLeave(view->transferPanel->trpg_quantity, "50");
        Choose(view->transferPanel->trpg_accountClubSourceId, "Clube Origem - João");
        Choose(view->transferPanel->trpg_accountClubId, "Clube Destino");
    }

    // a boomerang on top of it: 10 K of the 50 K bought for 350,00, bonuses 80 % at the
    // destination and 10 % back
    void typeTransfer() {
        startTransfer();
        // For 50 K, index 2 is "40.000 pts + R$ ". That means 40 K leave the source and 10 K are
        // bought, and the bought part is paid by the 350,00 entered below.
        view->transferPanel->cartBuyQuantity->setCurrentIndex(2);
        TypeAndLeave(view->transferPanel->trpg_bonusDestiny, "80");
        TypeAndLeave(view->transferPanel->trpg_bonusSource, "10");
        view->transferPanel->newSaleMiles->click();
        Choose(view->transferPanel->trpg_accountcardid, "Visa");
        Choose(view->transferPanel->trpg_planid, "Compras de pontos");
        view->transferPanel->trpg_amount->setText("350,00");
        view->transferPanel->trpg_installments->setText("2");
        // milesPostBtn adds the typed payment to trpg_list, which the boomerang test reads back as
        // one row.
        view->transferPanel->milesPostBtn->click();
    }

    // card holds the id newCard returned. messages collects every message shown, and tests read
    // messages.last() or clear it between steps.
    QString card;
    std::unique_ptr<TBatchView> view;
    MessageRecorder messages{true};
};

TEST_F(BatchScreenTest, APurchaseShowsItsCostWhileTypedAndIsPosted) {
    EXPECT_EQ(view->windowTitle(), "Lote Movimento");
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaGrid)), "Movimento de pontos");
    EXPECT_FALSE(view->addBtn->isVisible());
    EXPECT_FALSE(view->updateBtn->isVisible());
    EXPECT_FALSE(view->searchBtn->isVisible());
    EXPECT_EQ(view->buyBtn->toolTip(), "Compra de pontos");
    EXPECT_EQ(view->transferBtn->toolTip(), "Transferência de pontos");

    // buyBtn opens the register tab in edit mode with only the purchase panel shown and today at
    // midnight as the date. Cost and total read "?" until there is a payment.
    view->buyBtn->click();
    ASSERT_TRUE(Editing(*view));
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaCadastro)), "Compra de pontos");
    EXPECT_TRUE(view->buyPanel->isVisible());
    EXPECT_FALSE(view->transferPanel->isVisible());
    EXPECT_EQ(view->buyPanel->buy_createdat->text(),
              QDate::currentDate().toString("dd/MM/yyyy") + " 00:00:00");
    EXPECT_EQ(view->buyPanel->buy_cost1k->text(), "?");
    EXPECT_EQ(view->buyPanel->buy_totalCost->text(), "?");

    TypeAndLeave(view->buyPanel->buy_createdat, "10/03/2024 14:30:00");
    Choose(view->buyPanel->buy_accountClubId, "Clube Destino - João");
    TypeAndLeave(view->buyPanel->buy_quantity, "100");
    // no payment yet: nothing to cost
    EXPECT_EQ(view->buyPanel->buy_cost1k->text(), "?");
    EXPECT_EQ(view->buyPanel->buy_historic->text(), "Compra Clube Destino - João 100K Custo ?");

    // 1500,00 over 100 K gives 15,000 per 1K. The second payment of 300,00 makes 1800 / 100 =
    // 18,000 and a total of 1.800,00.
    addBuyPayment("1500,00", "3");
    EXPECT_EQ(view->buyPanel->buy_cost1k->text(), "15,000");
    addBuyPayment("300,00", "1");
    EXPECT_EQ(items(view->buyPanel->pay_list),
              QStringList({"      1500 3X- Visa                            ",
                           "       300 1X- Visa                            "}));
    EXPECT_EQ(view->buyPanel->buy_cost1k->text(), "18,000");
    EXPECT_EQ(view->buyPanel->buy_totalCost->text(), "1.800,00");
    EXPECT_EQ(view->buyPanel->buy_historic->text(),
              "Compra Clube Destino - João 100K Custo 18,000");

    // Adding 10 K rebuilds the historic: 1800 / 110 = 16,3636… is shown as 16,364.
    view->buyPanel->SpeedButton1->click(); // +10K
    EXPECT_EQ(view->buyPanel->buy_historic->text(),
              "Compra Clube Destino - João 110K Custo 16,364");
    // Removing the 300,00 row leaves 1500 / 110 = 13,636. Adding it back returns the cost to
    // 16,364, the figure that is saved.
    view->buyPanel->pay_list->setCurrentRow(1);
    view->buyPanel->pay_removeBtn->click();
    EXPECT_EQ(view->buyPanel->buy_cost1k->text(), "13,636");
    addBuyPayment("300,00", "1");

    // Saving with no message leaves edit mode and writes one batch of typeoperation 0 carrying the
    // historic as last shown.
    view->buyPanel->saveBuyBtn->click();
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(rows("select cast(quantity as integer), typeoperation, historic, "
                   "cast(createdat as varchar(24)) from batch"),
              QStringList({"110|0|Compra Clube Destino - João 110K Custo 16,364|"
                           "2024-03-10 14:30:00.0000"}));
    // purchased on the 10th, the card closing on the 25th and due on the 5th
    EXPECT_EQ(rows("select amount, installments from batch_payment order by amount"),
              QStringList({"300.00|1", "1500.00|3"}));
    // The earliest due date expected is 05/04/2024, the first 5th after the card closes on 25/03.
    EXPECT_EQ(
        rows("select min(cast(dueat as varchar(24))) from financial_forecast").value(0).left(10),
        "2024-04-05");
    // One active lot of 110 K at pointtype 0, its cost per 1K stored so that cost × 1000 truncates
    // to 16364.
    EXPECT_EQ(rows("select cast(quantity as integer), cast(cost * 1000 as integer), pointtype "
                   "from inventory where isactive = 1"),
              QStringList({"110|16364|0"}));
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
}

// Each refusal shows one message, puts the focus on the field at fault and keeps the screen in
// edit mode. The club is checked before the quantity, and a payment needs its card before its
// plan. Nothing reaches pay_list or the batch table.
TEST_F(BatchScreenTest, APurchaseRefusedPutsTheCursorOnItsField) {
    view->buyBtn->click();
    TypeAndLeave(view->buyPanel->buy_quantity, "100");
    view->buyPanel->saveBuyBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Nenhum clube selecionado");
    EXPECT_EQ(view->focusWidget(), view->buyPanel->buy_accountClubId);
    EXPECT_TRUE(Editing(*view));

    Choose(view->buyPanel->buy_accountClubId, "Clube Destino - João");
    TypeAndLeave(view->buyPanel->buy_quantity, "0");
    // A zero quantity leaves nothing to divide the cost by, so it stays "?".
    EXPECT_EQ(view->buyPanel->buy_cost1k->text(), "?");
    view->buyPanel->saveBuyBtn->click();
    EXPECT_EQ(messages.last().text, "Quantidade deve ser maior que zero");
    EXPECT_EQ(view->focusWidget(), view->buyPanel->buy_quantity);

    messages.clear();
    view->buyPanel->pay_addBtn->click();
    EXPECT_EQ(messages.last().text, "Selecione o cartão por favor");
    Choose(view->buyPanel->pay_accountcardid, "Visa");
    view->buyPanel->pay_addBtn->click();
    EXPECT_EQ(messages.last().text, "Selecione o plano de contas por favor");
    EXPECT_EQ(view->buyPanel->pay_list->count(), 0);
    EXPECT_EQ(count("select count(*) from batch"), 0);
}

TEST_F(BatchScreenTest, ABoomerangWithABoughtPartShowsItsFiguresAndHistoryAndIsPosted) {
    typeTransfer();
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaCadastro)),
              "Transferência de pontos");
    // The credit falls on the day after the transfer. Both bonus dates fall 20 days after the
    // transfer's day: 01/03 becomes 21/03.
    EXPECT_EQ(view->transferPanel->trpg_creditat->text(), "02/03/2024");
    EXPECT_EQ(view->transferPanel->trpg_creditbonusdestinyat->text(), "21/03/2024");
    EXPECT_EQ(view->transferPanel->trpg_creditbonussourceat->text(), "21/03/2024");
    EXPECT_EQ(view->transferPanel->trpg_quantitybuy->AsValue(), 10);
    EXPECT_EQ(items(view->transferPanel->trpg_list),
              QStringList({"       350 - 2X - Visa                            "}));
    EXPECT_TRUE(view->transferPanel->tabPagamento->isVisible());

    // Source: 100 K at 20,000; 50 − 10 bought = 40 K leave it and 10 % of 50 = 5 K come back, so
    // 100 − 40 + 5 = 65. Destination: 50 + 80 % of 50 = 90. Cart: 350 / 10 = 35,000. Cost: 40 × 20
    // + 350 = 1150, less the 5 K returned at 23,00 (115), leaves 1035 / 90 = 11,500.
    const std::pair<QLabel*, const char*> figures[] = {
        {view->transferPanel->transf_inventoryAvailable, "100,0 K"},
        {view->transferPanel->transf_inventory_cost1k, "20,000"},
        {view->transferPanel->transf_inventory_back, "5,0 K"},
        {view->transferPanel->transf_inventory_remain, "65,0 K"},
        {view->transferPanel->transf_inventory_destiny_Available, "0 Pontos"},
        {view->transferPanel->transf_cost1k, "11,500"},
        {view->transferPanel->transf_inventory_make, "90,0 K"},
        {view->transferPanel->transf_inventory_final, "90,0 K"},
        {view->transferPanel->cartBuyCost1K, "35,000"},
    };
    for (const auto& [label, text] : figures)
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    // The 100 % equals 1,8 / 0,9 − 1: 90 K received for the 45 K that left for good.
    EXPECT_EQ(view->transferPanel->trpg_historic->text(),
              "Boomerang 100% Clube Origem - João Clube Destino 90,0 Custo 11,500");

    view->transferPanel->BitBtn2->click();
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(rows("select cast(quantity as integer), cast(bonusdestiny as integer), "
                   "cast(bonussource as integer), typeoperation from batch where "
                   "typeoperation = 1"),
              QStringList({"50|80|10|1"}));
    // Four lots: −40 K at 20,00 off the source on the transfer's day; 50 K at 1035 / 50 = 20,70 on
    // the credit day; and on the bonus date 5 K back at 1150 / 50 = 23,00 plus 40 K of bonus at no
    // cost, both pointtype 3.
    EXPECT_EQ(rows("select cast(i.quantity as integer), cast(i.cost * 100 as integer), "
                   "i.pointtype, cast(cast(i.createdat as date) as varchar(10)) from inventory i "
                   "join batch b "
                   "on b.id = i.batchid where b.typeoperation = 1 order by i.createdat, "
                   "i.quantity"),
              QStringList({"-40|2000|2|2024-03-01", "50|2070|2|2024-03-02", "5|2300|3|2024-03-21",
                           "40|0|3|2024-03-21"}));
    // The grid now lists the source's purchase and the transfer.
    EXPECT_EQ(view->GridDataSet()->Count(), 2);
}

// Quantities are in thousands and read in the Brazilian form, with the points in full beside
// them; the source's figures follow the chosen source at once.
TEST_F(BatchScreenTest, KFieldsShowThePointsInFullAndTheSourceFiguresFollowAtOnce) {
    view->buyBtn->click();
    QStringList captions;
    for (const QLabel* label : view->buyPanel->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("Quantidade (K = mil pontos)"))
        << captions.join('|').toStdString();
    const auto* hint = view->buyPanel->findChild<QLabel*>("buy_quantityPoints");
    ASSERT_NE(hint, nullptr);
    // A dot groups thousands and a comma marks decimals: "100.000" is 100000 K, or 100.000.000
    // points, and "1,5" is 1,5 K, or 1.500 points.
    for (const auto& [typed, thousands, shown] :
         {std::tuple{"100.000", 100000.0, "= 100.000.000 pontos"},
          std::tuple{"100", 100.0, "= 100.000 pontos"}, std::tuple{"1,5", 1.5, "= 1.500 pontos"}}) {
        TypeAndLeave(view->buyPanel->buy_quantity, typed);
        EXPECT_DOUBLE_EQ(view->buyPanel->buy_quantity->AsValue(), thousands) << typed;
        EXPECT_EQ(hint->text(), shown) << typed;
    }
    // The purchase is dropped unsaved before the transfer half of the test.
    view->cancelEdit();

    stockTheSource();
    view->transferBtn->click();
    TypeAndLeave(view->transferPanel->trpg_createdat, "01/03/2024 10:00:00");
    TypeAndLeave(view->transferPanel->trpg_quantity, "50");
    Choose(view->transferPanel->trpg_accountClubSourceId, "Clube Origem - João");
    // With no cart share, all 50 K leave the source, so 100 − 50 = 50 remain. With nothing bought
    // and no bonus, the 50 K arrive at the source's 20,000.
    EXPECT_EQ(view->transferPanel->transf_inventoryAvailable->text(), "100,0 K");
    EXPECT_EQ(view->transferPanel->transf_inventory_remain->text(), "50,0 K");
    EXPECT_EQ(view->transferPanel->transf_cost1k->text(), "20,000");
}

// The cart steps down by 10 % of the quantity: 50 K offers 50, 45 … 10. The quantity bought is the
// index times 10 %: index 2 buys 10 of 50, and after the quantity becomes 100 it buys 20.
TEST_F(BatchScreenTest, TheCartOffersSharesOfTheQuantityToBuy) {
    view->transferBtn->click();
    TypeAndLeave(view->transferPanel->trpg_quantity, "50");
    EXPECT_EQ(items(view->transferPanel->cartBuyQuantity),
              QStringList({"50.000 pts", "45.000 pts + R$ ", "40.000 pts + R$ ", "35.000 pts + R$ ",
                           "30.000 pts + R$ ", "25.000 pts + R$ ", "20.000 pts + R$ ",
                           "15.000 pts + R$ ", "10.000 pts + R$ "}));
    EXPECT_EQ(view->transferPanel->cartBuyQuantity->currentIndex(), 0);
    EXPECT_EQ(view->transferPanel->trpg_quantitybuy->AsValue(), 0);
    view->transferPanel->cartBuyQuantity->setCurrentIndex(2);
    EXPECT_EQ(view->transferPanel->trpg_quantitybuy->AsValue(), 10);
    // the chosen share stays when the quantity changes
    TypeAndLeave(view->transferPanel->trpg_quantity, "100");
    EXPECT_EQ(view->transferPanel->cartBuyQuantity->currentIndex(), 2);
    EXPECT_EQ(view->transferPanel->cartBuyQuantity->itemText(0), "100.000 pts");
    EXPECT_EQ(view->transferPanel->trpg_quantitybuy->AsValue(), 20);
}

TEST_F(BatchScreenTest, TheHistoryNamesTheOperationByItsBonuses) {
    struct Case {
        const char* source;
        const char* destiny;
        const char* historic;
    };
    // The percentages match (1 + destination) / (1 − source) − 1: 10/80 gives 1,8 / 0,9 − 1 = 100
    // %, 10/0 gives 1 / 0,9 − 1 = 11 %. At a source bonus of 100 or more, 1 − source is zero or
    // negative and no percentage is written.
    const Case cases[] = {
        {"10", "80", "Boomerang 100% ?  ?  "}, {"0", "80", "Transferencia 80% ?  ?  "},
        {"10", "0", "Boomerang 11% ?  ?  "},   {"0", "0", "Transferencia ?  ?  "},
        {"100", "80", "Boomerang ?  ?  "},     {"100", "0", "Boomerang ?  ?  "},
        {"150", "80", "Boomerang ?  ?  "},
    };
    view->transferBtn->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + "/" + c.destiny);
        TypeAndLeave(view->transferPanel->trpg_bonusDestiny, c.destiny);
        TypeAndLeave(view->transferPanel->trpg_bonusSource, c.source);
        EXPECT_TRUE(view->transferPanel->trpg_historic->text().startsWith(c.historic))
            << view->transferPanel->trpg_historic->text().toStdString();
        // No division by zero or by a negative may reach the text as "inf" or "nan".
        EXPECT_FALSE(view->transferPanel->trpg_historic->text().contains("inf"));
        EXPECT_FALSE(view->transferPanel->trpg_historic->text().contains("nan"));
    }
}

TEST_F(BatchScreenTest, ASourceBonusOfAHundredIsRefusedWhenTheFieldIsLeft) {
    startTransfer();
    messages.clear();
    // Leaving the field with 100 is refused at once. Saving repeats the same refusal, puts the
    // focus back on the field and writes no transfer.
    TypeAndLeave(view->transferPanel->trpg_bonusSource, "100");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Bônus de volta deve ser menor que 100%");
    // Every figure label must still read as a number after the refused bonus.
    for (QLabel* label : view->transferPanel->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("inf")) << label->objectName().toStdString();
        EXPECT_FALSE(label->text().contains("nan")) << label->objectName().toStdString();
    }
    view->transferPanel->BitBtn2->click();
    EXPECT_EQ(messages.last().text, "Bônus de volta deve ser menor que 100%");
    EXPECT_EQ(view->focusWidget(), view->transferPanel->trpg_bonusSource);
    EXPECT_EQ(count("select count(*) from batch where typeoperation = 1"), 0);
}

TEST_F(BatchScreenTest, DatesAreProposedWhenEachDateIsLeft) {
    view->transferBtn->click();
    // a credit before the transfer's day, or none, becomes the next day
    TypeAndLeave(view->transferPanel->trpg_creditat, "01/01/2024");
    // A credit date before the transfer's day moves to the next day, across a month end too: 31/03
    // becomes 01/04.
    TypeAndLeave(view->transferPanel->trpg_createdat, "31/03/2024 23:00:00");
    EXPECT_EQ(view->transferPanel->trpg_creditat->text(), "01/04/2024");
    TypeAndLeave(view->transferPanel->trpg_creditat, "10/04/2024");
    // A credit date after the transfer's day is kept.
    TypeAndLeave(view->transferPanel->trpg_createdat, "01/04/2024 08:00:00");
    EXPECT_EQ(view->transferPanel->trpg_creditat->text(), "10/04/2024");

    EXPECT_FALSE(view->transferPanel->trpg_creditbonusdestinyat->isEnabled());
    // The destination bonus date is enabled only while its bonus is above zero. It is proposed 20
    // days after the transfer's day, 01/04 becoming 21/04, and a bonus of 0 disables it and blanks
    // it to the bare "//".
    TypeAndLeave(view->transferPanel->trpg_bonusDestiny, "80");
    EXPECT_TRUE(view->transferPanel->trpg_creditbonusdestinyat->isEnabled());
    EXPECT_EQ(view->transferPanel->trpg_creditbonusdestinyat->text(), "21/04/2024");
    TypeAndLeave(view->transferPanel->trpg_bonusDestiny, "0");
    EXPECT_FALSE(view->transferPanel->trpg_creditbonusdestinyat->isEnabled());
    EXPECT_EQ(view->transferPanel->trpg_creditbonusdestinyat->text(), "//");
    // The source bonus date follows the same 20-day rule.
    TypeAndLeave(view->transferPanel->trpg_bonusSource, "5");
    EXPECT_EQ(view->transferPanel->trpg_creditbonussourceat->text(), "21/04/2024");
}

TEST_F(BatchScreenTest, DestinationsFollowTheSourceAndTheSameClubBox) {
    // Ana also belongs to the source's club, and João joins a second airline club, so both
    // destination lists have two entries.
    const QString ana = NewAccount("Ana");
    newMembership(ana, origem);
    const QString terceiro = NewClub("Clube Terceiro", ctAirline);
    newMembership(joao, terceiro);
    view->transferBtn->click();
    Choose(view->transferPanel->trpg_accountClubSourceId, "Clube Origem - João");
    // João's airline memberships, by club
    EXPECT_EQ(items(view->transferPanel->trpg_accountClubId),
              QStringList({"Clube Destino", "Clube Terceiro"}));
    Choose(view->transferPanel->trpg_accountClubId, "Clube Terceiro");
    // The box lists every membership of the source's club as "account - club", with nothing
    // selected. A second click brings back the club list.
    QTest::mouseClick(view->transferPanel->sameClubCheck, Qt::LeftButton);
    EXPECT_EQ(items(view->transferPanel->trpg_accountClubId),
              QStringList({"Ana - Clube Origem", "João - Clube Origem"}));
    EXPECT_EQ(view->transferPanel->trpg_accountClubId->currentIndex(), -1);
    QTest::mouseClick(view->transferPanel->sameClubCheck, Qt::LeftButton);
    Choose(view->transferPanel->trpg_accountClubId, "Clube Terceiro");
    // choosing the source again keeps the club chosen
    Choose(view->transferPanel->trpg_accountClubSourceId, "Clube Destino - João");
    Choose(view->transferPanel->trpg_accountClubSourceId, "Clube Origem - João");
    EXPECT_EQ(view->transferPanel->trpg_accountClubId->currentText(), "Clube Terceiro");
}

TEST_F(BatchScreenTest, RemovingABatchWithAPaidPayableIsRefused) {
    stockTheSource();
    // Marking each forecast row with status 1 makes a payable paid. The change is committed before
    // the screen tries the removal, which is refused with the batch kept in the grid.
    context().SqlExec("update financial_forecast set status = 1");
    context().Transacao()->commit();
    view->removeBtnClick();
    EXPECT_EQ(messages.last().text,
              "Existem contas já pagas, a operação não pode mais ser desfeita. Faça os ajustes "
              "manualmente por favor");
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    // Back at status 0, the same removal takes the batch out of the grid.
    context().SqlExec("update financial_forecast set status = 0");
    context().Transacao()->commit();
    view->removeBtnClick();
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
}

// Points leaving the source beyond its lots still valid on the transfer's day are asked about;
// "Não" writes nothing and keeps the transfer on screen.
TEST_F(BatchScreenTest, ATransferOfExpiredPointsAsksFirst) {
    // A one-month validity makes the lot bought on 01/02/2024 09:00 expire before the transfer at
    // 10:00 on 01/03, so 0 K are valid and all 50 K go uncovered.
    exec("update club set validitymonths = 1 where id = '" + origem + "'");
    startTransfer(); // the source's lot expired on 01/03/2024
    // false answers "Não": the screen stays in edit mode and writes nothing. Answering true saves
    // one transfer batch.
    messages.setConfirmAnswer(false);
    view->transferPanel->BitBtn2->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Na data da operação, Clube Origem - João tem 0,000 K dentro "
                                    "da validade; 50,000 K ficam a descoberto. Gravar assim "
                                    "mesmo?");
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(count("select count(*) from batch where typeoperation = 1"), 0);
    messages.setConfirmAnswer(true);
    view->transferPanel->BitBtn2->click();
    EXPECT_EQ(count("select count(*) from batch where typeoperation = 1"), 1);
}

} // namespace
