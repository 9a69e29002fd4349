// Screens on a five-year book, opened through the main window's menu, offscreen: what each
// costs against the plainer work in the same run. The cash flow's daily view with its chart
// against the same view's grid alone (20,000 entries over 1,826 days); the points ledger
// ("Histórico de pontos", 51,500 movements up to today) against the raw query of the rows it
// shows, and the cost chart of its membership of 50,000 movements against the raw read of
// them.

#include "BenchSupport.h"
#include "app/MainView.h"
#include "base/ProgramFolder.h"
#include "data/BaseSingleton.h"
#include "screens/FormControls.h"
#include "ui/finance/CashFlowChart.h"
#include "ui/finance/CashFlowPage.h"
#include "ui/finance/FinancialVW.h"
#include "ui/points/InventoryVW.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <vector>

namespace {

// 20,000 entries on one bank account over five years from 2020; the ledger of points of two
// memberships over the five years up to today: 50,000 movements and 1,500
void createBook(const QString& path) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c', 0, 'Aurora', 0)");
    db.SqlExec("insert into account_club (id, accountid, clubid) values ('m', 'a', 'c')");
    db.SqlExec("insert into account_club (id, accountid, clubid) values ('n', 'a', 'c')");
    AddSalesParties(db);
    db.Transacao()->commit();
    const QString from = QDate::currentDate().addYears(-5).toString(Qt::ISODate) + " 00:00:00";
    FillLedger(db, "m", 50000, kFiveYearsInMinutes, from);
    FillLedger(db, "n", 1500, kFiveYearsInMinutes, from);
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank', 0, 'Banco', 0)");
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 20000) do begin "
               "insert into financial (id, seq, direction, planid, amount, paidat, historic) "
               "values ('e-' || :i, 0, mod(:i, 2), 'bank', 10 + mod(:i, 13), "
               "dateadd(:i * 1826 / 20000 day to timestamp '2020-01-01 00:00:00'), "
               "'Lançamento'); i = i + 1; end end");
    db.Transacao()->commit();
    db.desconectar();
}

// Each round: the ledger opened through the menu, on its last 12 months, against the raw
// query of the rows it shows; then the cost chart of the membership of 50,000 movements against
// the raw read of its rows.
void ledgerAgainstItsRows(TMainView& view) {
    QAction* menu = nullptr;
    for (QAction* action : view.findChildren<QAction*>())
        if (action->objectName() == QLatin1String("Historicodepontos1"))
            menu = action;
    TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
    const QString since = QDate::currentDate().addMonths(-12).toString(Qt::ISODate);
    // clang-format off
    const QString rowsShown = QStringLiteral(
        "select i.id, i.accountclubid, i.batchid, i.movementday, "
        "iif(i.quantity < 0, 'Saída', 'Entrada') e_s, i.quantity, i.cost, i.totalcost, "
        "c.name clube, a.name conta, i.pointtype, i.historic, i.createdat, i.passagercount "
        "from inventory i "
        "inner join account_club ac on ac.id = i.accountclubid "
        "inner join account a on a.id = ac.accountid "
        "inner join club c on c.id = ac.clubid "
        "where i.isactive = 1 and i.createdat >= '%1' "
        "order by i.createdat desc, i.quantity, i.id desc, ac.id, c.name, c.id, c.name").arg(since);
    const QString membershipRows = QStringLiteral(
        "select i.createdat, i.quantity, i.cost "
        "from inventory i "
        "where i.accountclubid = 'm' and i.isactive = 1 "
        "order by i.createdat, i.quantity desc, i.id");
    // clang-format on
    std::vector<double> opens, raws, charts, reads, ledgerRatios, chartRatios;
    int shown = 0, read = 0;
    for (int round = 0; round < 9; ++round) {
        TInventoryView* ledger = nullptr;
        opens.push_back(millisecondsOf([&] {
            menu->trigger();
            QApplication::processEvents();
            ledger = qobject_cast<TInventoryView*>(view.Screen(QStringLiteral("TInventoryView")));
        }));
        raws.push_back(millisecondsOf([&] { shown = context->NewClientOOP(rowsShown)->Count(); }));
        ledgerRatios.push_back(opens.back() / raws.back());
        if (!ledger || ledger->GridDataSet()->Count() != shown) {
            std::fprintf(stderr, "the ledger shows %d rows, the raw query %d\n",
                         ledger ? ledger->GridDataSet()->Count() : -1, shown);
            return;
        }
        TBaseData* rows = ledger->GridDataSet();
        for (rows->First(); !rows->Eof() && rows->fstr("accountclubid") != "m"; rows->Next()) {
        }
        charts.push_back(millisecondsOf([&] {
            ledger->chartBtn->click();
            QApplication::processEvents();
        }));
        reads.push_back(millisecondsOf([&] {
            double sum = 0;
            read = 0;
            for (FbQuery* query = context->SqlOpen(membershipRows); !query->eof();
                 query->next(), ++read)
                sum += query->asDateTime(0).value() + query->asDouble(1) + query->asDouble(2);
            context->Transacao()->commit();
        }));
        chartRatios.push_back(charts.back() / reads.back());
        view.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
    const TRatios ledgerR = RatiosOf(ledgerRatios), chartR = RatiosOf(chartRatios);
    std::printf("points ledger (last 12 months, %d rows): %.1f ms against its raw query %.1f ms: "
                "median %.2f (min %.2f, max %.2f; goal <= 1.5)\n",
                shown, median(opens), median(raws), ledgerR.median, ledgerR.min, ledgerR.max);
    std::printf("cost chart of %d movements: %.1f ms against the raw read of its rows %.1f ms: "
                "median %.2f (min %.2f, max %.2f; goal <= 1.5)\n",
                read, median(charts), median(reads), chartR.median, chartR.min, chartR.max);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KESTRAM-bench"));
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path());
    const QString path = folder.path() + "/book.fdb";
    std::printf("create the book (20,000 entries, 51,500 movements over five years): %.0f ms\n",
                millisecondsOf([&] { createBook(path); }));
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });

    TMainView view;
    view.resize(1366, 768);
    view.show();
    for (QAction* action : view.findChildren<QAction*>())
        if (action->objectName() == QLatin1String("Historicofinanceiro1"))
            action->trigger();
    QApplication::processEvents();
    auto* screen = qobject_cast<TFinancialView*>(view.Screen(QStringLiteral("TFinancialView")));
    if (!screen)
        return 1;
    screen->flowBtn->click();
    TCashFlowPage* page = screen->abaFluxoDeCaixa;

    // each round: the daily view whole, then its chart drawn again alone
    std::vector<double> ratios, whole, charts;
    for (int round = 0; round < 9; ++round) {
        page->flowType->SetItemIndex(cfMonthly);
        QApplication::processEvents();
        whole.push_back(millisecondsOf([&] {
            page->flowType->SetItemIndex(cfDaily);
            QApplication::processEvents();
        }));
        charts.push_back(millisecondsOf([&] {
            page->chartFlow->Show(*page->dataSetFlow, cfDaily);
            QApplication::processEvents();
        }));
        ratios.push_back(whole.back() / (whole.back() - charts.back()));
    }
    const TRatios spread = RatiosOf(ratios);
    std::printf("daily view with its chart: %.1f ms, of which the chart %.1f ms; against the "
                "grid alone: median %.2f (min %.2f, max %.2f; goal <= 2)\n",
                median(whole), median(charts), spread.median, spread.min, spread.max);
    ledgerAgainstItsRows(view);
    TSingletons::ReleaseAll();
    return 0;
}
