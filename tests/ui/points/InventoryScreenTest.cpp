#include "PointsScreenFixture.h"

#include "MessageRecorder.h"
#include "base/Exception.h"
#include "points/InventoryRepo.h"
#include "registers/ClubQuoteRepo.h"
#include "screens/DataGrid.h"
#include "screens/FileDialogs.h"
#include "screens/FormControls.h"
#include "screens/SearchPanel.h"
#include "screens/qx_edits_dx.h"
#include "ui/points/ExpiringLotsPage.h"
#include "ui/points/InventoryVW.h"
#include "ui/points/MembershipCostChart.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The ledger screen over João's memberships.
class InventoryScreenTest : public PointsScreenTest {
protected:
    void SetUp() override {
        PointsScreenTest::SetUp();
        // The handler reads answer when the prompt appears, not when it is installed. The handler
        // it replaces is kept so TearDown can put it back.
        previousAnswer = SetTypedPathHandler([this](QWidget*, const QString& caption,
                                                    const QString& label, const QString& proposed) {
            asked << caption + "|" + label + "|" + proposed;
            return answer;
        });
    }
    void TearDown() override {
        // The screen is destroyed first, while the test's handler and the fixture's data still
        // exist, and only then is the previous handler restored.
        view.reset();
        SetTypedPathHandler(previousAnswer);
        PointsScreenTest::TearDown();
    }
    // on "Todos": the fixtures are older than the last 12 months
    void open() {
        view = std::make_unique<TInventoryView>();
        view->show();
        Choose(view->periodo, "Todos");
    }
    // a monthly subscription of 2 K for 49,90 crediting on the 5th
    void subscribe(TDateTime starts, TDateTime ends) {
        // 2 K for 49,90 makes each credit cost 24,95 per 1K. dayPoint 5 places a credit on the 5th
        // of each month from startsAt to endsAt.
        TAcClubSignaturePointModel plan;
        plan.accountClubId = destination;
        plan.pointType = ptSign;
        plan.quantity = 2;
        plan.cost = M("49.90");
        plan.historic = "Assinatura Clube Destino";
        plan.startsAt = starts;
        plan.endsAt = ends;
        plan.dayPoint = 5;
        signatures().Post(plan);
    }
    // True when the given tab is the page's current one.
    bool on(QWidget* tab) const { return view->page->currentWidget() == tab; }
    // one cell of a grid as its delegate paints it on white, 300 pixels wide
    static QImage painted(QTableView* grid, const QModelIndex& cell) {
        // Painting through the grid's own delegate onto a white image lets colours be checked
        // pixel by pixel. Callers read a pixel near the right edge for the cell's background.
        QImage image(300, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        grid->itemDelegate()->paint(&painter, option, cell);
        painter.end();
        return image;
    }

    std::unique_ptr<TInventoryView> view;
    MessageRecorder messages{true};
    // answer is what the prompt returns. asked gains one "caption|label|proposed" entry per
    // prompt.
    QString answer;
    QStringList asked;
    TTypedPathHandler previousAnswer;
};

TEST_F(InventoryScreenTest, ManualMovementsKeepTheirCostPerThousand) {
    open();
    EXPECT_EQ(view->windowTitle(), "Histórico/Estoque de Pontos");
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaGrid)), "Registro de pontos");
    EXPECT_TRUE(view->searchBtn->isVisible());
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaEstoque)));
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaPontosFuturos)));

    // 180,00 over 10 K is 18,00 per 1K, and the −10 K debit stores the same positive cost. "Bonus
    // Compras" is stored as pointtype 4.
    const struct {
        const char* quantity;
        double stored;
    } cases[] = {{"10", 10}, {"-10", -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        // Each run opens a blank form dated today at midnight with the date editable. Saving with
        // no message returns to the grid.
        view->addBtn->click();
        ASSERT_TRUE(on(view->abaCadastro));
        EXPECT_FALSE(view->createdat->isReadOnly());
        EXPECT_EQ(view->createdat->text(),
                  QDate::currentDate().toString("dd/MM/yyyy") + " 00:00:00");
        TypeAndLeave(view->createdat, "10/03/2024 12:00:00");
        Choose(view->accountclubid, "Clube Destino - João");
        Choose(view->pointtype, "Bonus Compras");
        TypeAndLeave(view->quantity, c.quantity);
        view->totalCost->setText("180,00");
        view->historic->setText("Ajuste");
        view->saveBtn->click();
        EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
        EXPECT_TRUE(on(view->abaGrid));
    }
    EXPECT_EQ(rows("select cast(quantity as integer), cast(cost as numeric(9,2)), totalcost, "
                   "pointtype, historic from inventory order by quantity desc"),
              QStringList({"10|18.00|180.00|4|Ajuste", "-10|18.00|180.00|4|Ajuste"}));
    EXPECT_EQ(view->GridDataSet()->Count(), 2);

    // an existing movement keeps its moment
    view->updateBtn->click();
    EXPECT_TRUE(view->createdat->isReadOnly());
    EXPECT_EQ(view->createdat->text(), "10/03/2024 12:00:00");
    view->cancelEdit();

    // The current movement is removed by marking it inactive: the grid drops to one row while the
    // table keeps both.
    view->removeBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    EXPECT_EQ(count("select count(*) from inventory where isactive = 0"), 1);
}

TEST_F(InventoryScreenTest, AManualMovementNeedsItsMembershipAndAQuantity) {
    open();
    // The membership is checked before the quantity. Each refusal focuses the field at fault,
    // stays on the register tab and writes nothing.
    view->addBtn->click();
    TypeAndLeave(view->quantity, "10");
    view->saveBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Selecione a conta por favor");
    EXPECT_EQ(view->focusWidget(), view->accountclubid);

    Choose(view->accountclubid, "Clube Destino - João");
    TypeAndLeave(view->quantity, "0");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Informe a quantidade por favor");
    EXPECT_EQ(view->focusWidget(), view->quantity);
    EXPECT_TRUE(on(view->abaCadastro));
    EXPECT_EQ(count("select count(*) from inventory"), 0);
}

TEST_F(InventoryScreenTest, PassengersAreAskedOnlyForASaleThatTakesPoints) {
    open();
    view->addBtn->click();
    const struct {
        const char* type;
        const char* quantity;
        bool asked;
    } cases[] = {{"Venda", "-10", true}, {"Venda", "10", false}, {"Compra", "-10", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.quantity);
        Choose(view->pointtype, c.type);
        TypeAndLeave(view->quantity, c.quantity);
        EXPECT_EQ(view->passagercount->isEnabled(), c.asked);
    }
    Choose(view->pointtype, "Venda");
    TypeAndLeave(view->quantity, "-10");
    view->passagercount->setText("3");
    // Turning the quantity positive resets the typed 3 passengers to 0.
    TypeAndLeave(view->quantity, "10");
    EXPECT_EQ(view->passagercount->AsInteger(), 0);
}

TEST_F(InventoryScreenTest, TheDayOfACreditRegisteredOnAnotherDayIsReadFromItsDigits) {
    const QDate today(2026, 12, 13);
    const struct {
        const char* answer;
        QDate day;
    } cases[] = {{"5", QDate(2026, 12, 5)},         {"05", QDate(2026, 12, 5)},
                 {"0503", QDate(2026, 3, 5)},       {"050324", QDate(2024, 3, 5)},
                 {"05/03/2024", QDate(2024, 3, 5)}, {"05032024", QDate(2024, 3, 5)}};
    for (const auto& c : cases)
        EXPECT_EQ(TInventoryView::CreditDay(c.answer, today), c.day) << c.answer;
    // Refused: three, five or seven digits, an empty answer, day 0, 31 February and a stray
    // letter. Each raises Exception with "Data inválida".
    for (const char* refused : {"123", "", "0", "3102", "12345", "1234567", "310224x9"}) {
        SCOPED_TRACE(refused);
        try {
            TInventoryView::CreditDay(refused, today);
            // Reached only when CreditDay returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Data inválida");
        }
    }
}

TEST_F(InventoryScreenTest, PendingCreditsAreRegisteredOnTheirDayOrAnother) {
    // From 05/01 to 05/03/2024 the plan yields three pending credits, one per month.
    subscribe(Day(2024, 1, 5), Day(2024, 3, 5));
    open();
    view->pointsFuturesBtn->click();
    ASSERT_TRUE(on(view->abaPontosFuturos));
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaPontosFuturos)), "Pontos futuros");
    ASSERT_EQ(view->DataSetPontosFuturos()->Count(), 3);

    view->DataSetPontosFuturos()->First();
    // The current credit is registered on its own day: one ledger row and two credits still
    // pending.
    view->aceptPointBtn->click();
    EXPECT_EQ(view->DataSetPontosFuturos()->Count(), 2);
    EXPECT_EQ(view->GridDataSet()->Count(), 1);

    // ToolButton1 asks for a day, proposing today. "123" is refused in an "Erro" box and nothing
    // is registered.
    answer = "123";
    view->ToolButton1->click();
    EXPECT_EQ(asked.last(), "Dia de pontuação|Informe o dia da pontuação|" +
                                QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(messages.last().caption, "Erro");
    EXPECT_EQ(messages.last().text, "Data inválida");
    EXPECT_EQ(view->DataSetPontosFuturos()->Count(), 2);

    // A valid day registers the credit on 20/03/2024 at 49,90 / 2 = 24,95 per 1K, pointtype 1.
    answer = "20/03/2024";
    view->ToolButton1->click();
    EXPECT_EQ(view->DataSetPontosFuturos()->Count(), 1);
    EXPECT_EQ(rows("select cast(cast(createdat as date) as varchar(10)), cast(quantity as "
                   "integer), cast(cost as numeric(9,2)), pointtype from inventory order by "
                   "createdat"),
              QStringList({"2024-01-05|2|24.95|1", "2024-03-20|2|24.95|1"}));
}

TEST_F(InventoryScreenTest, ACreditNotDueYetIsNotRegistered) {
    const QDate next = QDate::currentDate().addMonths(1);
    // All credits start from next month, so none is due: accepting writes nothing and ToolButton1
    // does not even ask for a day.
    subscribe(TDateTime::fromDate(QDate(next.year(), next.month(), 5)),
              TDateTime::fromDate(QDate(next.year(), next.month(), 5).addMonths(2)));
    open();
    view->pointsFuturesBtn->click();
    ASSERT_GT(view->DataSetPontosFuturos()->Count(), 0);
    view->DataSetPontosFuturos()->First();
    answer = "05";
    view->aceptPointBtn->click();
    view->ToolButton1->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(count("select count(*) from inventory"), 0);
}

TEST_F(InventoryScreenTest, StockIsShownByMembershipOrByClubNowOrOnADay) {
    purchase(destination, 100, At(2024, 1, 10, 9), "1800.00");
    purchase(source, 50, At(2024, 2, 10, 9), "1000.00");
    open();
    // By membership the stock has one row per membership, with the account column visible.
    // ToolButton12 toggles to stock by club, which hides that column.
    view->invetoryByAccountBtn->click();
    ASSERT_TRUE(on(view->abaEstoque));
    EXPECT_FALSE(view->StockByClub());
    TBaseData* stock = view->gridEstoque->DataSet();
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->Count(), 2);
    EXPECT_TRUE(stock->FieldByName("account").Visible);

    view->ToolButton12->click();
    EXPECT_TRUE(view->StockByClub());
    EXPECT_FALSE(view->gridEstoque->DataSet()->FieldByName("account").Visible);
    view->ToolButton12->click();
    EXPECT_FALSE(view->StockByClub());

    // on a day before the second purchase: only the first membership holds points
    answer = "01/02/2024 00:00:00";
    // The button asks for a day and shows stock by club on it. Clicked again, it proposes the last
    // answer and returns to stock by membership now.
    view->inventoryByDateBtn->click();
    EXPECT_TRUE(asked.last().startsWith("Dia inventário|Informe o dia|"));
    EXPECT_TRUE(view->StockByClub());
    QStringList clubs;
    for (int row = 0; row < view->gridEstoque->DataSet()->Count(); ++row)
        clubs << view->gridEstoque->DataSet()->DisplayText(
            row, view->gridEstoque->DataSet()->FieldIndex("club"));
    EXPECT_EQ(clubs, QStringList({"Clube Destino"}));
    view->inventoryByDateBtn->click();
    EXPECT_EQ(asked.last(), "Dia inventário|Informe o dia|01/02/2024 00:00:00");
    EXPECT_FALSE(view->StockByClub());
    // undoEstoqueBtn leaves the stock tab for the ledger grid.
    view->undoEstoqueBtn->click();
    EXPECT_TRUE(on(view->abaGrid));
}

// The stock at the latest quote: a loss in red, the totals under the grid, the memberships of a
// club without a quote left out and counted.
TEST_F(InventoryScreenTest, StockShowsItsMarketValueAndTheResultNotYetRealized) {
    purchase(destination, 100, At(2024, 1, 10, 9), "1800.00");
    purchase(source, 50, At(2024, 2, 10, 9), "1000.00");
    // A quote of 16,00 per 1K on 15/01/2024 for the destination's club gives 100 × 16 = 1.600,00
    // against a cost of 1.800,00, a result of −200,00. The source's club has no quote, so its row
    // reads "sem cotação" with empty figures and is counted outside the totals.
    TClubQuote quote;
    quote.clubId = destino;
    quote.quotedAt = Day(2024, 1, 15);
    quote.price = M("16.00");
    TSingleton<TClubQuoteRepo>::GetInstance()->Post(quote);
    open();
    const QString totals = "Valor de mercado: R$ 1.600,00 — Custo das contas cotadas: R$ 1.800,00 "
                           "— Resultado não realizado: R$ -200,00 — 1 conta(s) sem cotação fora "
                           "do total";
    // Both groupings show the same rows and the same totals line.
    for (QToolButton* button : {view->invetoryByAccountBtn, view->ToolButton12}) {
        SCOPED_TRACE(button->objectName().toStdString());
        button->click();
        TBaseData* stock = view->gridEstoque->DataSet();
        QStringList shown;
        for (int row = 0; row < stock->Count(); ++row) {
            QStringList cells;
            for (const char* field :
                 {"club", "quoteprice", "quotedat", "marketvalue", "unrealized"})
                cells << stock->DisplayText(row, stock->FieldIndex(field));
            shown << cells.join('|');
        }
        EXPECT_EQ(shown, QStringList({"Clube Destino|16,00|15/01/2024|1.600,00|-200,00",
                                      "Clube Origem|sem cotação|||"}));
        EXPECT_EQ(view->stockTotals->text(), totals);
        EXPECT_TRUE(view->stockTotals->isVisible());
    }

    // the loss is written in red, the other figures in the grid's colour
    TBaseData* stock = view->gridEstoque->DataSet();
    // True as soon as any pixel of the cell has red above 150 with green and blue below 110.
    const auto reddish = [&](int row, const char* field) {
        const QImage image =
            painted(view->gridEstoque, stock->index(row, stock->FieldIndex(field)));
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel(image.pixel(x, y));
                if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(reddish(0, "unrealized"));
    EXPECT_FALSE(reddish(0, "marketvalue"));
}

TEST_F(InventoryScreenTest, TheChartDrawsTheMovementsOfTheSelectedMembership) {
    purchase(destination, 100, At(2024, 1, 10, 9), "1800.00");
    purchase(source, 30, At(2024, 1, 20, 9), "900.00");
    purchase(destination, 50, At(2024, 2, 10, 9), "1200.00");
    open();
    TBaseData* ledger = view->GridDataSet();
    ASSERT_EQ(ledger->Count(), 3);
    // The ledger lists the newest movement first. The chart follows the current row's membership,
    // so the source's 30 K never appear in it.
    ledger->First(); // the newest: the destination's second purchase
    ASSERT_EQ(ledger->fstr("accountclubid"), destination);
    view->chartBtn->click();
    ASSERT_TRUE(on(view->abaGrafico));

    // The chart's x values are milliseconds since the epoch of each movement's moment.
    const auto at = [](int month, int day) {
        return double(At(2024, month, day, 9).toDateTime().toMSecsSinceEpoch());
    };
    // steps: flat from one movement to the next, then straight up or down
    EXPECT_EQ(view->chart->BalancePoints(),
              QList<QPointF>(
                  {QPointF(at(1, 10), 100), QPointF(at(2, 10), 100), QPointF(at(2, 10), 150)}));
    const QList<QPointF> costs = view->chart->CostPoints();
    ASSERT_EQ(costs.size(), 3);
    EXPECT_EQ(costs[0].x(), at(1, 10));
    EXPECT_DOUBLE_EQ(costs[0].y(), 18);
    EXPECT_EQ(costs[1].x(), at(2, 10));
    EXPECT_DOUBLE_EQ(costs[1].y(), 18);
    EXPECT_EQ(costs[2].x(), at(2, 10));
    // Costs per 1K: 1800 / 100 = 18 after the first purchase, then (1800 + 1200) / 150 = 20.
    EXPECT_DOUBLE_EQ(costs[2].y(), 20);
}

// However many movements the membership has, the chart draws at most four of each line's points
// per pixel column, keeping the lowest and the highest balance, and starts and ends with the
// first and the last movement.
TEST_F(InventoryScreenTest, TheChartOfALongLedgerKeepsWhatItsPixelColumnsShow) {
    // 1,500 movements a day apart: +10 K, -25 K every seventh day, and 2,000 K out in the middle
    context().SqlExec(QString("execute block as declare i integer = 0; begin while (i < 1500) do "
                              "begin insert into inventory (id, accountclubid, historic, "
                              "createdat, quantity, cost, isactive, pointtype) values ('m' || "
                              ":i, '%1', 'Compra', dateadd(:i day to timestamp '2010-01-01 "
                              "09:00:00'), iif(:i = 750, -2000, iif(mod(:i, 7) = 6, -25, 10)), "
                              "10 + mod(:i, 3), 1, iif(mod(:i, 7) = 6, 2, 0)); i = i + 1; end "
                              "end")
                          .arg(destination));
    // Movement i is a 2000 K debit at i = 750, a 25 K debit of pointtype 2 when i mod 7 is 6, and
    // a 10 K credit otherwise. Costs cycle through 10, 11 and 12.
    context().Transacao()->commit();
    // RunningFigures gives one entry per movement with the balance after it. The lowest and
    // highest balances are the bounds the thinned chart must still reach.
    const auto figures = TSingleton<TInventoryRepo>::GetInstance()->RunningFigures(destination);
    ASSERT_EQ(figures.size(), 1500u);
    double lowest = figures.front().balance, highest = lowest;
    for (const TRunningFigures& after : figures) {
        lowest = std::min(lowest, after.balance);
        highest = std::max(highest, after.balance);
    }
    open();
    view->resize(600, 500); // fewer pixel columns than half the movements
    view->chartBtn->click();
    // Pending resize and layout events run before the chart's width is used in the bound below.
    QApplication::processEvents();
    const QList<QPointF> drawn = view->chart->BalancePoints();
    // a step per point: twice the points kept, less one
    EXPECT_LE(drawn.size(), 2 * 4 * view->chart->width());
    // Thinning still keeps more than 100 points of the 1,500.
    EXPECT_GT(drawn.size(), 100);
    const auto at = [](const TRunningFigures& after) {
        return double(after.at.toDateTime().toMSecsSinceEpoch());
    };
    // The first and the last movements are drawn at their exact moment and balance.
    EXPECT_EQ(drawn.first(), QPointF(at(figures.front()), figures.front().balance));
    EXPECT_EQ(drawn.last(), QPointF(at(figures.back()), figures.back().balance));
    double drawnLowest = drawn.first().y(), drawnHighest = drawnLowest;
    for (const QPointF& point : drawn) {
        drawnLowest = std::min(drawnLowest, point.y());
        drawnHighest = std::max(drawnHighest, point.y());
    }
    // The extremes survive thinning exactly.
    EXPECT_EQ(drawnLowest, lowest);
    EXPECT_EQ(drawnHighest, highest);
    // the dip of the outflow in the middle
    EXPECT_TRUE(drawn.contains(QPointF(at(figures[750]), figures[750].balance)));
}

TEST_F(InventoryScreenTest, TheSearchOffersPointTypesAndDirectionsAsLists) {
    open();
    view->searchBtn->click();
    QComboBox* fields = view->searchBasePanel->searchBaseFieldList;
    Choose(fields, "E/S");
    // "E/S" offers Entrada and Saída as a single choice. It has a "not empty" condition but no
    // "empty" one.
    TFieldProps* direction = view->SelectedSearchField();
    ASSERT_NE(direction, nullptr);
    EXPECT_TRUE(direction->isEnum);
    EXPECT_FALSE(direction->multSelect);
    EXPECT_EQ(direction->OnGetEnumList(), QStringList({"Entrada", "Saída"}));
    EXPECT_FALSE(direction->condition.contains(TFieldPropsCondition::IsEmpty));
    EXPECT_TRUE(direction->condition.contains(TFieldPropsCondition::IsNotEmpty));
    Choose(fields, "Tipo");
    TFieldProps* type = view->SelectedSearchField();
    EXPECT_TRUE(type->isEnum);
    // In the "Tipo" list, "Venda" is the seventh entry.
    EXPECT_EQ(type->OnGetEnumList().value(6), "Venda");
}

TEST_F(InventoryScreenTest, SearchingOutgoingMovementsListsOnlyThem) {
    purchase(source, 100, At(2024, 2, 1, 9), "2000.00");
    TInventoryModel outflow;
    outflow.accountClubId = source;
    outflow.createdAt = At(2024, 2, 2, 9);
    outflow.quantity = -30;
    outflow.pointType = ptBonusProduct;
    TSingleton<TInventoryRepo>::GetInstance()->PostManual(outflow);
    open();
    ASSERT_EQ(view->GridDataSet()->Count(), 2);
    view->searchBtn->click();
    Choose(view->searchBasePanel->searchBaseFieldList, "E/S");
    // Checking only Saída and applying "=" leaves the −30 K outflow alone in the grid.
    view->searchBasePanel->searchBaseFieldValuesCheckCombo->SetChecked(1, true); // Saída
    view->AddFilter("=");
    ASSERT_EQ(view->GridDataSet()->Count(), 1);
    EXPECT_EQ(view->GridDataSet()->ffloat("quantity"), -30);
}

// A long ledger opens on its last 12 months, each row with the figures the movements before
// the period make; "Todos" lists every movement, and the search in force stays.
TEST_F(InventoryScreenTest, TheLedgerOpensOnTheLastTwelveMonths) {
    const QDate today = QDate::currentDate();
    const auto monthsAgo = [&](int months) {
        // Each movement is placed at 09:00 on the day the given number of months before today.
        return TDateTime::fromDateTime(today.addMonths(-months), QTime(9, 0));
    };
    purchase(destination, 100, monthsAgo(13), "1800.00");
    purchase(destination, 50, monthsAgo(11), "1200.00");
    TInventoryModel outflow;
    outflow.accountClubId = destination;
    outflow.createdAt = monthsAgo(2);
    outflow.quantity = -30;
    outflow.pointType = ptBonusProduct;
    TSingleton<TInventoryRepo>::GetInstance()->PostManual(outflow);

    view = std::make_unique<TInventoryView>();
    view->show();
    EXPECT_EQ(view->periodo->currentText(), "Últimos 12 meses");
    const auto shown = [this] {
        QStringList rows;
        TBaseData* ledger = view->GridDataSet();
        for (ledger->First(); !ledger->Eof(); ledger->Next())
            rows << QString("%1|%2|%3")
                        .arg(ledger->ffloat("quantity"))
                        .arg(ledger->ffloat("totalquantity"))
                        .arg(ledger->ffloat("averagecost"));
        return rows;
    };
    // newest first: 150 K at 20,00 before the outflow
    EXPECT_EQ(shown(), QStringList({"-30|120|20", "50|150|20"}));

    Choose(view->periodo, "Todos");
    EXPECT_EQ(shown(), QStringList({"-30|120|20", "50|150|20", "100|100|18"}));

    view->searchBtn->click();
    Choose(view->searchBasePanel->searchBaseFieldList, "E/S");
    // The Entrada filter drops the debit, and it stays in force when the period changes back.
    view->searchBasePanel->searchBaseFieldValuesCheckCombo->SetChecked(0, true); // Entrada
    view->AddFilter("=");
    EXPECT_EQ(shown(), QStringList({"50|150|20", "100|100|18"}));
    Choose(view->periodo, "Últimos 12 meses");
    EXPECT_EQ(shown(), QStringList({"50|150|20"}));
}

// The ledger, the stock and a credit registered on another day are read under the wait cursor.
TEST_F(InventoryScreenTest, LongWorkShowsTheWaitCursor) {
    purchase(destination, 100, At(2024, 1, 10, 9), "1800.00");
    subscribe(Day(2024, 1, 5), Day(2024, 3, 5));
    QList<Qt::CursorShape> shapes;
    // Records the cursor shape at each reset of the given data, with Arrow standing for no
    // override.
    const auto watch = [&](TBaseData* data) {
        QObject::connect(data, &QAbstractItemModel::modelReset, data, [&] {
            shapes << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                      : Qt::ArrowCursor);
        });
    };
    open();
    watch(view->GridDataSet());
    view->searchBasePanel->Search({});
    // A search resets the ledger once, under the wait cursor.
    EXPECT_EQ(shapes, QList<Qt::CursorShape>({Qt::WaitCursor}));

    view->invetoryByAccountBtn->click();
    watch(view->gridEstoque->DataSet());
    shapes.clear();
    view->ToolButton12->click();
    // Switching to stock by club reloads it once, under the wait cursor.
    EXPECT_EQ(shapes, QList<Qt::CursorShape>({Qt::WaitCursor}));

    view->pointsFuturesBtn->click();
    view->DataSetPontosFuturos()->First();
    shapes.clear();
    answer = "20/03/2024";
    // Every reset while the credit is registered on another day happens under the wait cursor, and
    // the override is removed afterwards.
    view->ToolButton1->click();
    EXPECT_FALSE(shapes.isEmpty());
    EXPECT_FALSE(shapes.contains(Qt::ArrowCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // and given back
}

// Due credits are painted money green; later ones keep the grid's colours.
TEST_F(InventoryScreenTest, DueCreditsArePaintedMoneyGreen) {
    const QDate today = QDate::currentDate();
    // The plan runs from a month ago to two months ahead, so the first credit is due and the last
    // is still to come.
    subscribe(TDateTime::fromDate(today.addMonths(-1)), TDateTime::fromDate(today.addMonths(2)));
    open();
    view->pointsFuturesBtn->click();
    TBaseData* credits = view->DataSetPontosFuturos();
    ASSERT_GE(credits->Count(), 2);
    const int column = credits->FieldIndex("historic");
    // Reads a pixel near the right edge of the row's historic cell, away from the text.
    const auto background = [&](int row) {
        return QColor(painted(view->gridPontosFuturos, credits->index(row, column)).pixel(295, 3));
    };
    const int last = credits->Count() - 1;
    ASSERT_FALSE(credits->fdatet("createdat") > TDateTime::now());
    EXPECT_EQ(background(0), QColor(192, 220, 192));
    credits->Last();
    ASSERT_TRUE(credits->fdatet("createdat") > TDateTime::now());
    EXPECT_NE(background(last), QColor(192, 220, 192));
}

// The cost's axis writes a cost per 1K with three decimals, as the ledger does.
TEST_F(InventoryScreenTest, TheChartsCostAxisReadsAsTheLedgersCost) {
    // 4000 over 100 K is 40 per 1K, written "40,000" on the axis.
    purchase(destination, 100, At(2024, 1, 10, 9), "4000.00");
    open();
    view->resize(1100, 700);
    view->chartBtn->click();
    ASSERT_TRUE(on(view->abaGrafico));
    const QStringList texts = ChartTexts(view->chart);
    EXPECT_TRUE(texts.contains("Custo médio 1K (R$)")) << texts.join('|').toStdString();
    // At least three labels have one to three digits, a comma and three decimals.
    EXPECT_GE(texts.filter(QRegularExpression(QStringLiteral("^\\d{1,3},\\d{3}$"))).size(), 3)
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("40,000")) << texts.join('|').toStdString();
}

// A lot typed on the ledger may carry its own expiry, never before its entry; a debit has none.
TEST_F(InventoryScreenTest, TheManualFormTakesALotsExpiryOnlyForIncomingPoints) {
    open();
    view->addBtn->click();
    // Expiry is enabled only once the quantity is positive.
    EXPECT_FALSE(view->expiresat->isEnabled()); // no quantity yet
    TypeAndLeave(view->createdat, "10/03/2024 12:00:00");
    Choose(view->accountclubid, "Clube Destino - João");
    TypeAndLeave(view->quantity, "-10");
    EXPECT_FALSE(view->expiresat->isEnabled());
    TypeAndLeave(view->quantity, "10");
    ASSERT_TRUE(view->expiresat->isEnabled());
    view->totalCost->setText("180,00");
    const struct {
        const char* typed;
        const char* refusal;
    } refused[] = {
        {"09/03/2024", "A data de vencimento não pode ser anterior à data de entrada do lote."},
        {"31/02/2025", "Existe um campo de data e/ou hora preenchido incorretamente"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        view->expiresat->setText(c.typed);
        view->saveBtn->click();
        EXPECT_TRUE(on(view->abaCadastro));
        EXPECT_EQ(messages.last().text, c.refusal);
        EXPECT_EQ(view->focusWidget(), view->expiresat);
    }
    EXPECT_EQ(count("select count(*) from inventory"), 0);
    view->expiresat->setText("05/06/2025");
    view->saveBtn->click();
    EXPECT_TRUE(on(view->abaGrid));
    // blank: the club keeps the points for ever
    view->addBtn->click();
    TypeAndLeave(view->createdat, "11/03/2024 12:00:00");
    Choose(view->accountclubid, "Clube Destino - João");
    TypeAndLeave(view->quantity, "5");
    view->saveBtn->click();
    // A lot saved with a blank expiry stores null, read here as "-".
    EXPECT_EQ(rows("select coalesce(cast(expiresat as varchar(10)), '-') from inventory order by "
                   "createdat"),
              QStringList({"2025-06-05", "-"}));
    // the ledger shows each lot's expiry and what it holds
    TBaseData* ledger = view->GridDataSet();
    // Since the newest row comes first, Last is the 10 K lot. Nothing has been taken from it, so
    // it still holds 10,000.
    ledger->Last();
    EXPECT_EQ(ledger->DisplayText(ledger->CurrentRow(), ledger->FieldIndex("venceem")),
              "05/06/2025");
    EXPECT_EQ(ledger->DisplayText(ledger->CurrentRow(), ledger->FieldIndex("restante")), "10,000");
    view->updateBtn->click();
    EXPECT_EQ(view->expiresat->text(), "05/06/2025");
}

// "Vencimentos": per membership what expires, its lots below, painted by how soon they expire;
// "Baixar vencidos" asks, writes the expired lot off and tells how many.
TEST_F(InventoryScreenTest, TheExpiryTabShowsWhatExpiresAndWritesTheExpiredLotsOff) {
    auto club = clubs().GetClub(destino);
    // With 24 months of validity, the lots of 10/01/2024 and 05/02/2024 expire on 10/01/2026 and
    // 05/02/2026.
    club->validityMonths = 24;
    clubs().Post(*club);
    purchase(destination, 100, At(2024, 1, 10, 9), "1800.00");
    purchase(destination, 50, At(2024, 2, 5, 9), "1000.00");
    open();
    view->vencimentosBtn->click();
    ASSERT_TRUE(on(view->abaVencimentos));
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaVencimentos)), "Vencimentos");
    EXPECT_EQ(view->abaVencimentos->Day(), TDateTime::today());

    // On 11/01/2026 the first lot is one day past (−1) and counted as expired. The second expires
    // in 25 days, within the 30-day column.
    view->ShowExpiringLots(Day(2026, 1, 11));
    TExpiringLotsPage* tab = view->abaVencimentos;
    TBaseData* memberships = tab->gridMemberships->DataSet();
    ASSERT_EQ(memberships->Count(), 1);
    EXPECT_EQ(ColumnTexts(memberships, "vencidos"), QStringList{"100,000"});
    EXPECT_EQ(ColumnTexts(memberships, "vence30"), QStringList{"50,000"});
    TBaseData* lots = tab->gridLots->DataSet();
    EXPECT_EQ(ColumnTexts(lots, "venceem"), QStringList({"10/01/2026", "05/02/2026"}));
    EXPECT_EQ(ColumnTexts(lots, "dias"), QStringList({"-1", "25"}));
    // An expired row and a lot due within 30 days get different background colours.
    const auto background = [](TDataGrid* grid, int row) {
        return QColor(painted(grid, grid->model()->index(row, 1)).pixel(295, 3));
    };
    EXPECT_EQ(background(tab->gridMemberships, 0), QColor(0xf4, 0xc7, 0xc3));
    EXPECT_EQ(background(tab->gridLots, 0), QColor(0xf4, 0xc7, 0xc3));
    EXPECT_EQ(background(tab->gridLots, 1), QColor(0xff, 0xf1, 0xb8));

    // The question comes before the result. At the expiry day the membership holds 150 K costing
    // 2800, or 18,6667 per 1K, so 100 K is valued at R$ 1.866,67. The lot is written off as a −100
    // K movement of pointtype 10.
    tab->writeOffBtn->click();
    ASSERT_GE(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[messages.messages().size() - 2].text,
              "Baixar 1 lote(s) vencido(s) de 1 conta(s): 100,000 K, R$ 1.866,67 ao custo médio "
              "do dia de cada vencimento?");
    EXPECT_EQ(messages.last().text, "1 lote(s) baixado(s).");
    EXPECT_EQ(rows("select quantity, historic from inventory where pointtype = 10"),
              QStringList{"-100|Vencimento do lote de 10/01/2024 (100,000 K)"});
    EXPECT_EQ(ColumnTexts(tab->gridMemberships->DataSet(), "vencidos"), QStringList{"0,000"});
    // The write-off adds a third row to the ledger.
    EXPECT_EQ(view->GridDataSet()->Count(), 3); // the ledger shows the loss
    // With nothing left expired, a second click only reports so.
    tab->writeOffBtn->click();
    EXPECT_EQ(messages.last().text, "Nenhum lote vencido a baixar.");

    tab->backBtn->click();
    EXPECT_TRUE(on(view->abaGrid));
}

// A manual debit or a credit removed that leaves points taken beyond the lots still valid asks
// first; "Não" writes nothing.
TEST_F(InventoryScreenTest, ADebitOrARemovalBeyondTheValidPointsAsksFirst) {
    // With 12 months of validity, the lot of 01/06/2023 expires on 01/06/2024, while the one of
    // 10/01/2024 stays valid until 10/01/2025.
    exec("update club set validitymonths = 12 where id = '" + destino + "'");
    const auto credit = [&](const char* at, double quantity) {
        TInventoryModel lot;
        lot.accountClubId = destination;
        lot.createdAt = TDateTime::fromDateTime(QDateTime::fromString(at, Qt::ISODate));
        lot.quantity = quantity;
        lot.totalCost = M("1000.00");
        TSingleton<TInventoryRepo>::GetInstance()->PostManual(lot);
        return lot.id;
    };
    credit("2023-06-01T09:00:00", 100); // expired on 01/06/2024
    const QString young = credit("2024-01-10T09:00:00", 100);
    open();
    // 60 K leave on 01/12/2024: only the young lot is valid then
    const auto debit = [&](const char* quantity) {
        view->addBtn->click();
        TypeAndLeave(view->createdat, "01/12/2024 10:00:00");
        Choose(view->accountclubid, "Clube Destino - João");
        TypeAndLeave(view->quantity, quantity);
        view->saveBtn->click();
    };
    // Taking 160 K when only the young lot's 100 K are valid leaves 60 K uncovered. "Não" keeps
    // the form open and writes no debit.
    messages.setConfirmAnswer(false);
    debit("-160");
    EXPECT_EQ(messages.last().text, "Na data da operação, Clube Destino - João tem 100,000 K "
                                    "dentro da validade; 60,000 K ficam a descoberto. Gravar "
                                    "assim mesmo?");
    EXPECT_TRUE(on(view->abaCadastro));
    EXPECT_EQ(count("select count(*) from inventory where quantity < 0"), 0);
    view->cancelEdit();
    messages.clear();
    // 60 K fit in the young lot, so the debit is saved without a question.
    debit("-60");
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(count("select count(*) from inventory where quantity < 0"), 1);

    // without the young lot the 60 K would take expired points
    TBaseData* ledger = view->GridDataSet();
    // Walks the ledger until the current row is the young lot.
    for (ledger->First(); !ledger->Eof() && ledger->fstr("id") != young; ledger->Next()) {
    }
    ASSERT_EQ(ledger->fstr("id"), young);
    // Without the young lot, the 60 K debit would rest on expired points, so removing it asks
    // first. "Não" leaves the lot active, and answering yes marks it inactive.
    view->RemoveRecord();
    EXPECT_TRUE(messages.last().text.startsWith("Na data da operação, Clube Destino - João tem "));
    EXPECT_TRUE(messages.last().text.endsWith("; 60,000 K ficam a descoberto. Gravar assim mesmo?"))
        << messages.last().text.toStdString();
    EXPECT_EQ(count("select count(*) from inventory where isactive = 0"), 0);
    messages.setConfirmAnswer(true);
    view->RemoveRecord();
    EXPECT_EQ(count("select count(*) from inventory where isactive = 0"), 1);
}

} // namespace
