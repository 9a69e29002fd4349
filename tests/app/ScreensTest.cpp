#include "../sales/SalesFixture.h"
#include "MainWindowOnDatabase.h"
#include "MessageRecorder.h"

#include "app/MainView.h"
#include "app/ScreenTable.h"
#include "screens/BaseVW.h"
#include "screens/DataGrid.h"
#include "screens/qx_edits_dx.h"
#include "ui/points/InventoryVW.h"
#include "ui/sales/SaleVW.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// The program in its main window at the most common laptop screen, 1366×768, over a small
// book: entries, a forecast and a recurrence, a client, holders with a membership and its
// stock, a card.
class ScreensTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        smallBook();
        newCard(NewAccount("Maria Aparecida dos Santos Figueiredo"), "Cartão Platinum", 5, 15);
        main = ShowMainViewOn(databasePath());
    }
    void TearDown() override {
        CloseMainView(main);
        SalesTest::TearDown();
    }

    // Turns every page that holds widget to it, as a user clicking its tabs would.
    static void bringIntoView(QWidget* widget, QWidget* screen) {
        for (QWidget* child = widget; child && child != screen; child = child->parentWidget()) {
            auto* pages = qobject_cast<QStackedWidget*>(child->parentWidget());
            if (!pages)
                continue;
            if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget())) {
                tabs->setTabVisible(tabs->indexOf(child), true);
                tabs->setCurrentWidget(child);
            } else {
                pages->setCurrentWidget(child);
            }
        }
        for (QWidget* hidden = widget; hidden && hidden != screen; hidden = hidden->parentWidget())
            if (hidden->isHidden())
                hidden->show();
        QCoreApplication::processEvents();
    }
    // the rows the status bar counts
    QString rowCount() const { return main->findChild<QLabel*>("rowsStatus")->text(); }

    MessageRecorder messages{true};
    std::unique_ptr<TMainView> main;
};

// Every list of the program: its columns fit the grid, or every text column has given all it
// can and stands at its minimum (its title, or 12 characters).
TEST_F(ScreensTest, EveryListFitsOrItsTextColumnsStandAtTheirMinimum) {
    // the lists a screen fills only when asked, and the buttons that ask, in order
    const QHash<QString, QStringList> openedBy{
        {"gridBalance", {"ToolButton9"}},
        {"gridBalanceHistory", {"ToolButton9", "ToolButton5"}},
        {"gridSign", {"signaturesBtn"}},
        {"gridFaturas", {"invoiceCardBtn"}},
        {"gridCompras", {"invoiceCardBtn"}},
        {"gridFlow", {"flowBtn"}},
        {"gridRecurrence", {"flowBtn"}},
        {"gridEstoque", {"invetoryByAccountBtn"}},
        {"gridPontosFuturos", {"pointsFuturesBtn"}},
        {"gridVencimentos", {"vencimentosBtn"}},
        {"gridLotes", {"vencimentosBtn"}},
    };
    int grids = 0;
    for (const TScreenEntry& entry : ScreenTable()) {
        QWidget* screen = main->OpenScreen(entry.screenClass);
        ASSERT_NE(screen, nullptr) << entry.screenClass.toStdString();
        QCoreApplication::processEvents();
        for (TDataGrid* grid : screen->findChildren<TDataGrid*>()) {
            SCOPED_TRACE((entry.screenClass + ' ' + grid->objectName()).toStdString());
            if (auto* view = qobject_cast<TBaseView*>(screen))
                view->page->setCurrentWidget(view->abaGrid);
            for (const QString& button : openedBy.value(grid->objectName())) {
                auto* tool = screen->findChild<QToolButton*>(button);
                ASSERT_NE(tool, nullptr) << button.toStdString();
                tool->click();
            }
            bringIntoView(grid, screen);
            ASSERT_TRUE(grid->isVisible());
            ASSERT_NE(grid->model(), nullptr);
            ++grids;
            int used = 0;
            bool textAtMinimum = true;
            QStringList columns;
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                if (grid->isColumnHidden(column))
                    continue;
                used += grid->columnWidth(column);
                if (grid->IsTextColumn(column) &&
                    grid->columnWidth(column) > grid->TextColumnMinimum(column))
                    textAtMinimum = false;
                columns << QStringLiteral("%1 %2")
                               .arg(grid->model()->headerData(column, Qt::Horizontal).toString())
                               .arg(grid->columnWidth(column));
            }
            EXPECT_TRUE(used <= grid->viewport()->width() || textAtMinimum)
                << grid->viewport()->width() << ": " << columns.join(", ").toStdString();
        }
    }
    EXPECT_GE(grids, 12);
}

// A reseller reads a sale's totals on every sale: they stand above the tabs, in sight without
// scrolling, written as amounts are.
TEST_F(ScreensTest, TheSaleTotalsAreInSightAndWrittenTheBrazilianWay) {
    auto* sales = qobject_cast<TSaleView*>(main->OpenScreen("TSaleView"));
    ASSERT_NE(sales, nullptr);
    sales->addBtn->click();
    QCoreApplication::processEvents();
    const QRect screen = sales->rect();
    for (const char* name : {"total", "totalCost", "profit"}) {
        SCOPED_TRACE(name);
        auto* figure = sales->findChild<TEditQx*>(QLatin1String(name));
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(figure->isVisible());
        const QRect shown(figure->mapTo(sales, QPoint(0, 0)), figure->size());
        EXPECT_TRUE(screen.contains(shown)) << shown.y() << " of " << screen.height();
        EXPECT_LT(shown.bottom(), sales->pageItems->mapTo(sales, QPoint(0, 0)).y());
        EXPECT_EQ(figure->text().trimmed(), "0,00");
    }
}

// The status bar counts the rows of the list in sight: it follows the screen's pages.
TEST_F(ScreensTest, TheRowCountFollowsTheListInSight) {
    TInventoryModel bought;
    bought.accountClubId = membership;
    bought.createdAt = Day(2024, 2, 1);
    bought.quantity = 50;
    bought.totalCost = M("1000.00");
    bought.pointType = qint16(ptBonusProduct);
    TSingleton<TInventoryRepo>::GetInstance()->PostManual(bought);
    auto* ledger = qobject_cast<TInventoryView*>(main->OpenScreen("TInventoryView"));
    ASSERT_NE(ledger, nullptr);
    ledger->periodo->setCurrentText("Todos"); // older than the last 12 months
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(), "2 registros");
    ledger->invetoryByAccountBtn->click(); // the stock by membership: one
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(), "1 registro");
    ledger->undoEstoqueBtn->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowCount(), "2 registros");
}

// One icon, one meaning: the check mark confirms, buying points has its own picture, and
// reopening looks the same wherever it is offered, unlike refreshing.
TEST_F(ScreensTest, OneIconOneMeaning) {
    const auto picture = [](const QIcon& icon) { return icon.pixmap(24).toImage(); };
    const auto button = [](QWidget* screen, const QString& hint) {
        for (QToolButton* tool : screen->findChildren<QToolButton*>())
            if (tool->toolTip().startsWith(hint))
                return tool;
        ADD_FAILURE() << hint.toStdString();
        return static_cast<QToolButton*>(nullptr);
    };
    const QImage check = picture(main->style()->standardIcon(QStyle::SP_DialogApplyButton));

    QToolButton* buy = button(main->OpenScreen("TBatchView"), "Compra de pontos");
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->icon().isNull());
    EXPECT_NE(picture(buy->icon()), check);

    QWidget* cards = main->OpenScreen("TAccountCardView");
    QToolButton* reopenInvoice = button(cards, "Reabrir fatura");
    QToolButton* refreshPurchases = button(cards, "Atualizar registros");
    QToolButton* reopenSale = button(main->OpenScreen("TSaleView"), "Reabrir venda");
    ASSERT_TRUE(reopenInvoice && refreshPurchases && reopenSale);
    EXPECT_EQ(picture(reopenInvoice->icon()), picture(reopenSale->icon()));
    EXPECT_NE(picture(reopenInvoice->icon()), picture(refreshPurchases->icon()));
}

// The toolbar's pictures are drawn when shown, at the size asked, and greyed when disabled.
TEST_F(ScreensTest, TheToolbarPicturesAreDrawnAtTheSizeAsked) {
    const QList<QToolBar*> bars = main->findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 1);
    int pictures = 0;
    for (QAction* action : bars[0]->actions()) {
        if (action->isSeparator())
            continue;
        SCOPED_TRACE(action->objectName().toStdString());
        for (const int side : {16, 32, 48}) {
            const QImage normal = action->icon().pixmap(side).toImage();
            ASSERT_EQ(normal.size(), QSize(side, side));
            // something is drawn, not only the transparent ground
            bool drawn = false;
            for (int y = 0; y < side && !drawn; ++y)
                for (int x = 0; x < side && !drawn; ++x)
                    drawn = normal.pixelColor(x, y).alpha() > 0;
            EXPECT_TRUE(drawn);
            EXPECT_NE(action->icon().pixmap(side, QIcon::Disabled).toImage(), normal);
        }
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

} // namespace
