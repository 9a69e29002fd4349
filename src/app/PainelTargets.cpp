/*
 * Turns each figure request of a Painel into opening the screen that explains it and calling that
 * screen's entry point. ConnectPainelTargets ties six Painel signals to lambdas that capture the
 * painel plus the signal's dates or id. Each lambda goes through openThen, which finds the
 * Painel's top-level window as a TMainView, asks it for the screen named by the screen type's
 * class name, and runs the entry point under TBaseForm::TryRun. The painel is the connections'
 * context object, so they end with it.
 */
#include "PainelTargets.h"

#include "MainView.h"
#include "screens/BaseF.h"
#include "ui/finance/FinancialForecastVW.h"
#include "ui/finance/FinancialVW.h"
#include "ui/painel/PainelVW.h"
#include "ui/points/InventoryVW.h"
#include "ui/sales/SaleVW.h"

namespace {

// Opens the screen in the Painel's main window, then runs what puts it in the state asked; an
// error is shown.
template <typename TScreen>
void openThen(const TPainelView* painel, const std::function<void(TScreen&)>& prepare) {
    // window() is the Painel's top-level widget. When that is not a TMainView, nothing is opened.
    auto* main = qobject_cast<TMainView*>(painel->window());
    if (!main)
        return;
    // The key is the type's Qt class name, such as "TInventoryView". OpenScreen returns nullptr
    // for an unwired class, and the cast gives nullptr for a widget of another type; in either
    // case prepare is skipped.
    auto* screen = qobject_cast<TScreen*>(
        main->OpenScreen(QLatin1String(TScreen::staticMetaObject.className())));
    if (screen)
        TBaseForm::TryRun([&] { prepare(*screen); });
}

} // namespace

void ConnectPainelTargets(TPainelView* painel) {
    // Several signals open the same TInventoryView, each calling a different entry point with its
    // own captured arguments.
    QObject::connect(painel, &TPainelView::stockRequested, painel, [painel](QDate day) {
        openThen<TInventoryView>(painel,
                                 [day](TInventoryView& screen) { screen.ShowStockByClubOn(day); });
    });
    QObject::connect(painel, &TPainelView::salesRequested, painel,
                     [painel](QDate first, QDate last) {
                         openThen<TSaleView>(painel, [first, last](TSaleView& screen) {
                             screen.ShowFinishedBetween(first, last);
                         });
                     });
    QObject::connect(
        painel, &TPainelView::payablesRequested, painel, [painel](QDate first, QDate last) {
            openThen<TFinancialForecastView>(painel, [first, last](TFinancialForecastView& screen) {
                screen.ShowPayablesDue(first, last);
            });
        });
    QObject::connect(painel, &TPainelView::expiringRequested, painel, [painel](QDate day) {
        openThen<TInventoryView>(painel, [day](TInventoryView& screen) {
            screen.ShowExpiringLots(TDateTime::fromDate(day));
        });
    });
    QObject::connect(painel, &TPainelView::cpfSalesRequested, painel,
                     [painel](const QString& accountClubId, QDate first, QDate last) {
                         openThen<TInventoryView>(
                             painel, [accountClubId, first, last](TInventoryView& screen) {
                                 screen.ShowSalesOf(accountClubId, first, last);
                             });
                     });
    QObject::connect(painel, &TPainelView::cashFlowRequested, painel, [painel](QDate day) {
        openThen<TFinancialView>(painel,
                                 [day](TFinancialView& screen) { screen.ShowCashFlowOn(day); });
    });
}
