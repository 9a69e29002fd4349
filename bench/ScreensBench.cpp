// Screens on a five-year book, opened through the main window's menu, offscreen: what each
// costs against the plainer work in the same run. Today: the cash flow's daily view with its
// chart against the same view's grid alone (20,000 entries over 1,826 days).

#include "BenchSupport.h"
#include "app/MainView.h"
#include "base/ProgramFolder.h"
#include "data/BaseSingleton.h"
#include "screens/FormControls.h"
#include "ui/finance/CashFlowChart.h"
#include "ui/finance/CashFlowPage.h"
#include "ui/finance/FinancialVW.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <vector>

namespace {

// 20,000 entries on one bank account over five years from 2020
void createBook(const QString& path) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank', 0, 'Banco', 0)");
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 20000) do begin "
               "insert into financial (id, seq, direction, planid, amount, paidat, historic) "
               "values ('e-' || :i, 0, mod(:i, 2), 'bank', 10 + mod(:i, 13), "
               "dateadd(:i * 1826 / 20000 day to timestamp '2020-01-01 00:00:00'), "
               "'Lançamento'); i = i + 1; end end");
    db.Transacao()->commit();
    db.desconectar();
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
    std::printf("create the book (20,000 entries over five years): %.0f ms\n",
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
    std::printf("daily view with its chart: %.1f ms, of which the chart %.1f ms; against the "
                "grid alone: median %.2f (min %.2f, max %.2f; goal <= 2)\n",
                median(whole), median(charts), median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    TSingletons::ReleaseAll();
    return 0;
}
