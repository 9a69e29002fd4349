/*
 * GUI tests for the Painel dashboard over the book that WritePainelBook writes, with the Painel's
 * day pinned to kPainelBookDay. They check the text of each tile, keyboard reach, when the figures
 * are read again, and the state after a connection lost in the middle of a read, through the
 * static hook TPainelRepo::BetweenFigures. They also check the projected-balance page and, through
 * PainelInMainViewTest, the main window, where each figure opens the screen that explains it.
 */
#include "../../painel/PainelBook.h"
#include "../finance/FinanceScreenFixture.h"
#include "MainWindowOnDatabase.h"

#include "app/MainView.h"
#include "data/EnumTypes.h"
#include "screens/FormControls.h"
#include "settings/RegistroWin.h"
#include "ui/finance/CashFlowPage.h"
#include "ui/finance/FinancialForecastVW.h"
#include "ui/finance/FinancialVW.h"
#include "ui/painel/PainelBalancePage.h"
#include "ui/painel/PainelVW.h"
#include "ui/points/ExpiringLotsPage.h"
#include "ui/points/InventoryVW.h"
#include "ui/sales/SaleVW.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// The Painel over the worked book of 15/05/2025.
class PainelScreenTest : public FinanceScreenTest {
protected:
    void SetUp() override {
        FinanceScreenTest::SetUp();
        // The book is written through the fixture's exec, using its bank, revenue and expense
        // plans.
        WritePainelBook([this](const QString& sql) { exec(sql); }, bank, revenue, expense);
    }
    void TearDown() override {
        // The hook is static, so one left set by a test would fire in later tests.
        TPainelRepo::BetweenFigures = nullptr;
        FinanceScreenTest::TearDown();
    }
    std::unique_ptr<TPainelView> openPainel() {
        auto view = std::make_unique<TPainelView>();
        // The ranges behind the expected texts (overdue, 7, 30 and 90 days, the month's profit)
        // are counted from this pinned day.
        view->FixDay(kPainelBookDay);
        view->resize(1100, 700);
        view->show();
        view->activateWindow();
        // Waits for activation so that the key presses below reach the Painel.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
    static QStringList cpfLines(const TPainelView& view) {
        QStringList lines;
        for (const QPushButton* line : view.cpfBtns)
            lines << line->text();
        return lines;
    }
    // The seven fixed tile buttons; the CPF lines vary with the book and are added separately.
    static std::vector<QPushButton*> tileLines(const TPainelView& view) {
        return {view.stockBtn,    view.profitBtn,     view.overdueBtn, view.within7Btn,
                view.within30Btn, view.projectionBtn, view.expiringBtn};
    }
};

TEST_F(PainelScreenTest, TheTilesReadTheBookAsTheUserReadsIt) {
    const auto view = openPainel();
    EXPECT_EQ(view->windowTitle(), "Painel");
    QStringList captions;
    for (const QGroupBox* tile : view->findChildren<QGroupBox*>())
        captions << tile->title();
    EXPECT_EQ(captions, QStringList({"Estoque por programa", "Lucro do mês", "Contas a pagar",
                                     "Saldo previsto (90 dias)", "Pontos a vencer em 30 dias",
                                     "CPFs usados no período"}));
    EXPECT_EQ(view->stockBtn->text(),
              "Aurora: 135,000 K — R$ 2.170,00\nCofre: 200,000 K — R$ 2.500,00");
    EXPECT_EQ(view->profitBtn->text(), "R$ 360,00\n1 venda(s) finalizada(s) em maio/2025");
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 1 — R$ 300,00");
    EXPECT_EQ(view->within7Btn->text(), "Próximos 7 dias: 2 — R$ 350,00");
    EXPECT_EQ(view->within30Btn->text(), "Próximos 30 dias: 4 — R$ 1.750,00");
    EXPECT_EQ(view->projectionBtn->text(), "Fica negativo em 25/07/2025: R$ -450,00");
    EXPECT_EQ(view->expiringBtn->text(),
              "15,000 K em 1 lote(s) de 1 conta(s)\n0,000 K vencidos a baixar");
    EXPECT_EQ(cpfLines(*view),
              QStringList({"Aurora – Titular A: 3 de 25", "Aurora – Titular B: 2 de 25"}));
    EXPECT_TRUE(view->noCpfLimit->isHidden());
    // Only the form of the time is checked, since it depends on the clock.
    EXPECT_TRUE(QRegularExpression("^Atualizado às \\d\\d:\\d\\d$")
                    .match(view->updatedAt->text())
                    .hasMatch())
        << view->updatedAt->text().toStdString();
    EXPECT_TRUE(view->readError->isHidden());
    EXPECT_EQ(view->refreshBtn->text(), "Atualizar");
    EXPECT_EQ(view->openAtStart->text(), "Abrir o Painel ao iniciar");

    // every line is a button the keyboard reaches: Tab goes through them all
    std::vector<QWidget*> reached;
    // Twenty Tab presses, more than the nine lines checked, collect every widget reached from the
    // refresh button.
    view->refreshBtn->setFocus();
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    std::vector<QPushButton*> lines = tileLines(*view);
    lines.insert(lines.end(), view->cpfBtns.begin(), view->cpfBtns.end());
    for (QPushButton* line : lines)
        EXPECT_NE(std::find(reached.begin(), reached.end(), line), reached.end())
            << line->objectName().toStdString();
    // and Space presses the one with the focus
    view->projectionBtn->setFocus();
    // Space acts as a click, switching the page to the projected balance.
    QTest::keyClick(view->projectionBtn, Qt::Key_Space);
    EXPECT_EQ(view->pages->currentWidget(), view->abaSaldoPrevisto);
}

using EmptyPainelScreenTest = FinanceScreenTest;

// This alias writes no book, so every figure reads empty; 15/05/2025 plus 90 days is 13/08/2025,
// the end of the projection.
TEST_F(EmptyPainelScreenTest, AnEmptyBookReadsZerosAndTheNoneLines) {
    auto view = std::make_unique<TPainelView>();
    view->FixDay(kPainelBookDay);
    view->show();
    EXPECT_EQ(view->stockBtn->text(), "Nenhum ponto em estoque");
    EXPECT_EQ(view->profitBtn->text(), "R$ 0,00\n0 venda(s) finalizada(s) em maio/2025");
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 0 — R$ 0,00");
    EXPECT_EQ(view->projectionBtn->text(),
              "Não fica negativo até 13/08/2025; menor saldo R$ 0,00 em 15/05/2025");
    EXPECT_TRUE(view->cpfBtns.empty());
    EXPECT_FALSE(view->noCpfLimit->isHidden());
    EXPECT_EQ(view->noCpfLimit->text(), "Nenhum clube com limite de CPFs");
}

// "Atualizar" and F5 read what other users wrote; a write of this program is read when the
// Painel is next shown, or at once while it is in sight.
TEST_F(PainelScreenTest, ItReadsAgainOnAskingAndAfterThisProgramWrites) {
    const auto view = openPainel();
    // as another user would: no notice reaches the Painel
    exec("update financial_forecast set status = 1 where amount = 300.00");
    // A direct write sends no notice, so the tile keeps its old text until F5, which works from
    // any of the Painel's buttons, or refreshBtn.
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 1 — R$ 300,00");
    QTest::keyClick(view->stockBtn, Qt::Key_F5);
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 0 — R$ 0,00");
    exec("update financial_forecast set status = 0 where amount = 300.00");
    view->refreshBtn->click();
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 1 — R$ 300,00");

    // written by this program while the Painel is hidden: read when shown
    view->hide();
    // A forecast written through the program while the Painel is hidden: it is read when the
    // Painel is shown again, 300.00 + 25.00 = 325.00; another written while it is shown is counted
    // at once, giving 335.00.
    newForecast(goOut, expense, M("25.00"), Day(2025, 5, 1));
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 1 — R$ 300,00");
    view->show();
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 2 — R$ 325,00");
    // and while it is in sight, at once
    newForecast(goOut, expense, M("10.00"), Day(2025, 5, 2));
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 3 — R$ 335,00");
}

// A connection lost in the middle of a read: no tile shows part of it, the reason is told, and
// "Atualizar" reads again once the database answers.
TEST_F(PainelScreenTest, AFailedReadLeavesEveryTileEmpty) {
    const auto view = openPainel();
    // The Painel's own attachment id in Firebird, committed before the read so the hook can end
    // that attachment.
    const qint64 attachment =
        context().SqlScalar("select current_connection from rdb$database").Value.toLongLong();
    context().Transacao()->commit();
    TPainelRepo::BetweenFigures = [&] {
        // Cleared first so that it fires only once and the next refresh reads normally; deleting
        // the row from mon$attachments through a second connection cuts the Painel's connection
        // between two figures.
        TPainelRepo::BetweenFigures = nullptr;
        TBaseContext admin;
        admin.ConfigureStr(";databaseName=127.0.0.1:" + databasePath());
        ASSERT_TRUE(admin.conectar());
        admin.SqlExec(
            QString("delete from mon$attachments where mon$attachment_id = %1").arg(attachment));
        admin.Transacao()->commit();
    };
    view->refreshBtn->click();
    EXPECT_TRUE(view->readError->text().startsWith(
        "Não foi possível ler o painel: A conexão com o banco de dados foi perdida"))
        << view->readError->text().toStdString();
    EXPECT_FALSE(view->readError->isHidden());
    // No tile keeps a partial figure: every line is empty and disabled, and the update time is
    // blank.
    for (QPushButton* line : tileLines(*view)) {
        EXPECT_EQ(line->text(), "") << line->objectName().toStdString();
        EXPECT_FALSE(line->isEnabled());
    }
    EXPECT_TRUE(view->cpfBtns.empty());
    EXPECT_TRUE(view->noCpfLimit->isHidden());
    EXPECT_EQ(view->updatedAt->text(), "");

    // The hook is already cleared, so this read completes and the figures return.
    view->refreshBtn->click();
    EXPECT_TRUE(view->readError->isHidden());
    EXPECT_EQ(view->overdueBtn->text(), "Vencidas: 1 — R$ 300,00");
    EXPECT_EQ(cpfLines(*view).size(), 2);
}

TEST_F(PainelScreenTest, TheBalancePageListsTheDaysTheFirstNegativeInRed) {
    const auto view = openPainel();
    QSignalSpy cashFlow(view.get(), &TPainelView::cashFlowRequested);
    view->projectionBtn->click();
    TPainelBalancePage* page = view->abaSaldoPrevisto;
    ASSERT_EQ(view->pages->currentWidget(), page);
    QStringList headers;
    for (int column = 0; column < page->grid->columnCount(); ++column)
        headers << page->grid->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, QStringList({"Dia", "Entradas previstas", "Saídas previstas", "Recorrências",
                                    "Saldo previsto"}));
    // Ten day rows: the rows traced below show 600.00 after the first day's 500.00 of payables,
    // then recurrences of 600.00 that bring the balance to -450.00 on 25/07/2025.
    ASSERT_EQ(page->grid->rowCount(), 10);
    const auto row = [&](int index) {
        QStringList cells;
        for (int column = 0; column < page->grid->columnCount(); ++column)
            cells << page->grid->item(index, column)->text();
        return cells.join(" | ");
    };
    EXPECT_EQ(row(0), "15/05/2025 | 0,00 | 500,00 | 0,00 | 600,00");
    EXPECT_EQ(row(4), "25/05/2025 | 0,00 | 0,00 | -600,00 | 250,00");
    EXPECT_EQ(row(9), "25/07/2025 | 0,00 | 0,00 | -600,00 | -450,00");
    EXPECT_EQ(page->FirstNegativeDay(), QDate(2025, 7, 25));
    // Only the balance cell of that first negative day is red.
    for (int index = 0; index < page->grid->rowCount(); ++index)
        EXPECT_EQ(page->grid->item(index, 4)->foreground().color() == QColor(Qt::red), index == 9)
            << index;
    // the cursor starts on that day, and the button opens the cash flow there
    EXPECT_EQ(page->ChosenDay(), QDate(2025, 7, 25));
    EXPECT_EQ(page->cashFlowBtn->text(), "Abrir fluxo de caixa");
    page->cashFlowBtn->click();
    ASSERT_EQ(cashFlow.size(), 1);
    EXPECT_EQ(cashFlow[0][0].toDate(), QDate(2025, 7, 25));
    // Moving the cursor to row 1 makes the button send 20/05/2025 instead.
    page->grid->selectRow(1);
    page->cashFlowBtn->click();
    EXPECT_EQ(cashFlow[1][0].toDate(), QDate(2025, 5, 20));

    page->backBtn->click();
    EXPECT_EQ(view->pages->currentWidget(), view->abaPainel);
}

// The Painel in the main window: opened at start-up unless unticked, and each figure opening
// the screen that explains it.
class PainelInMainViewTest : public PainelScreenTest {
protected:
    // Every sale is given client c1 before the main window opens on the test's database.
    void SetUp() override {
        PainelScreenTest::SetUp();
        exec("insert into client (id, seq, name, nickname, isactive) values "
             "('c1', 1, 'Cliente Um', 'Um', 1)");
        exec("update sales set clientid = 'c1'");
        main = ShowMainViewOn(databasePath());
    }
    void TearDown() override {
        CloseMainView(main);
        PainelScreenTest::TearDown();
    }
    // Pins the day and reloads after opening, so the figures are counted from the book day rather
    // than from the day the main window used when it opened the screen.
    TPainelView* painel() {
        auto* view = qobject_cast<TPainelView*>(main->OpenScreen("TPainelView"));
        EXPECT_NE(view, nullptr);
        view->FixDay(kPainelBookDay);
        view->Reload();
        return view;
    }
    // Null when there is no active sub-window or its screen is another type.
    template <typename TScreen> TScreen* active() {
        QMdiSubWindow* window = main->mdiArea()->activeSubWindow();
        return window ? qobject_cast<TScreen*>(window->widget()) : nullptr;
    }

    std::unique_ptr<TMainView> main;
};

TEST_F(PainelInMainViewTest, ItOpensAtStartUnlessUnticked) {
    // The start-up choice is true by default; unticking it stores false under "abrirAoIniciar".
    EXPECT_TRUE(TPainelView::OpensAtStart());
    main->OpenPainelAtStart();
    auto* view = active<TPainelView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->openAtStart->isChecked());
    view->openAtStart->click();
    EXPECT_FALSE(TPainelView::OpensAtStart());
    EXPECT_EQ(RegistroWin::Read("TPainelView", "abrirAoIniciar", true).toBool(), false);

    // The old window is destroyed before the new one is built; TearDown then closes the new one.
    main.reset();
    main = std::make_unique<TMainView>();
    main->show();
    main->OpenPainelAtStart();
    EXPECT_EQ(main->Screen("TPainelView"), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    // ticked again on the Painel opened by hand
    auto* opened = qobject_cast<TPainelView*>(main->OpenScreen("TPainelView"));
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->openAtStart->isChecked());
}

TEST_F(PainelInMainViewTest, EachFigureOpensTheScreenThatExplainsIt) {
    // "Estoque por programa": the stock by club at the end of the day
    painel()->stockBtn->click();
    // The stock tile opens the inventory by club on its stock tab.
    auto* inventory = active<TInventoryView>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_TRUE(inventory->StockByClub());
    EXPECT_EQ(inventory->page->currentWidget(), inventory->abaEstoque);
    EXPECT_EQ(ColumnTexts(inventory->gridEstoque->DataSet(), "club"),
              QStringList({"Aurora", "Cofre"}));

    // "Lucro do mês": the month's finished sales, until "Atualizar" lists them all
    painel()->profitBtn->click();
    auto* sales = active<TSaleView>();
    ASSERT_NE(sales, nullptr);
    // Only sale 1 is finished in May; the refresh lists all three sales.
    EXPECT_EQ(ColumnTexts(sales->GridDataSet(), "seq"), QStringList({"1"}));
    sales->refreshBtn->click();
    EXPECT_EQ(ColumnTexts(sales->GridDataSet(), "seq"), QStringList({"1", "2", "3"}));

    // each line of "Contas a pagar": the open payables due in its range
    const std::pair<QPushButton * TPainelView::*, QStringList> payables[] = {
        {&TPainelView::overdueBtn, {"300,00"}},
        {&TPainelView::within7Btn, {"200,00", "150,00"}},
        {&TPainelView::within30Btn, {"200,00", "150,00", "400,00", "1.000,00"}},
    };
    // Member pointers let each pass call painel() again, so every button is clicked on a freshly
    // reloaded Painel; the 30-day list also holds the 7-day payables.
    for (const auto& [line, amounts] : payables) {
        (painel()->*line)->click();
        auto* forecasts = active<TFinancialForecastView>();
        ASSERT_NE(forecasts, nullptr);
        EXPECT_EQ(ColumnTexts(forecasts->GridDataSet(), "amount"), amounts);
    }

    // "Pontos a vencer em 30 dias": the ledger of points on its tab "Vencimentos"
    painel()->expiringBtn->click();
    ASSERT_NE(active<TInventoryView>(), nullptr);
    EXPECT_EQ(active<TInventoryView>()->page->currentWidget(),
              active<TInventoryView>()->abaVencimentos);
    // The expiry tab is set to the book day.
    EXPECT_EQ(active<TInventoryView>()->abaVencimentos->Day(), TDateTime::fromDate(kPainelBookDay));

    // a line of "CPFs usados no período": that membership's sales in its club's period
    TPainelView* view = painel();
    ASSERT_EQ(view->cpfBtns.size(), 2u);
    // The first CPF line lists only inventory row "i8".
    view->cpfBtns[0]->click();
    inventory = active<TInventoryView>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->page->currentWidget(), inventory->abaGrid);
    EXPECT_EQ(ColumnTexts(inventory->GridDataSet(), "id"), QStringList({"i8"}));

    // "Saldo previsto (90 dias)", then "Abrir fluxo de caixa": the daily cash flow on the day
    view = painel();
    view->projectionBtn->click();
    view->abaSaldoPrevisto->cashFlowBtn->click();
    auto* finance = active<TFinancialView>();
    ASSERT_NE(finance, nullptr);
    EXPECT_EQ(finance->page->currentWidget(), finance->abaFluxoDeCaixa);
    EXPECT_EQ(finance->abaFluxoDeCaixa->flowType->ItemIndex(), int(cfDaily));
    TBaseData* flow = finance->abaFluxoDeCaixa->dataSetFlow;
    ASSERT_NE(flow, nullptr);
    ASSERT_GE(flow->CurrentRow(), 0);
    // The daily cash flow opens with its cursor on the first negative day, and no message was
    // raised on the way.
    EXPECT_EQ(flow->DisplayText(flow->CurrentRow(), flow->FieldIndex("daybalance")), "25/07/2025");
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
}

} // namespace
