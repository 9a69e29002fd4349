/*
 * Lists the screens the main window offers: for each, a factory and where its menu item and
 * toolbar button go. make<T>() yields a factory that allocates a new T with no parent and hands it
 * to the caller. The Painel's factory also connects the new Painel's figures to their target
 * screens before returning it. ScreenTable builds the list in a function-local static on its first
 * call and returns a reference to it, which later calls share.
 */
#include "ScreenTable.h"

#include "PainelTargets.h"

#include "ui/cards/AccountCardVW.h"
#include "ui/finance/BankStatementVW.h"
#include "ui/finance/FinancialForecastVW.h"
#include "ui/finance/FinancialRecurrenceVW.h"
#include "ui/finance/FinancialVW.h"
#include "ui/finance/PlanTypeVW.h"
#include "ui/painel/PainelVW.h"
#include "ui/points/BatchVW.h"
#include "ui/points/InventoryVW.h"
#include "ui/registers/AccountClubVW.h"
#include "ui/registers/AccountVW.h"
#include "ui/registers/ClientVW.h"
#include "ui/registers/ClubListVW.h"
#include "ui/registers/ClubQuoteVW.h"
#include "ui/sales/SaleVW.h"

namespace {

// Each call returns a fresh screen. Deleting it is up to whoever receives it.
template <typename TScreen> std::function<QWidget*()> make() {
    return [] { return new TScreen; };
}

// the Painel opens the screens its figures come from
std::function<QWidget*()> makePainel() {
    // Wiring is done inside the factory, so each Painel made, including one made again after the
    // first was closed, gets its own connections.
    return [] {
        auto* painel = new TPainelView;
        ConnectPainelTargets(painel);
        return painel;
    };
}

} // namespace

// Fields follow TScreenEntry's order. A null button, as for TClubListView, means the screen has no
// toolbar button. toolbarGroup values from 0 to 4 place the buttons, with a line between groups.
// Two entries share the menu text "Clubes" but have different classes and menu item object names,
// so the object names, not the texts, tell them apart.
const std::vector<TScreenEntry>& ScreenTable() {
    // clang-format off
    // class, factory, menu, menu item, its text, line above it, toolbar button, hint, group
    static const std::vector<TScreenEntry> screens{
        {"TClubListView", make<TClubListView>(),
         "Cadastros1", "Clubs1", "Clubes", false,
         nullptr, {}, 0},
        {"TPlanTypeView", make<TPlanTypeView>(),
         "Cadastros1", "Planodecontas1", "Plano de contas", false,
         "planBtn", "Plano de contas", 4},
        {"TClientView", make<TClientView>(),
         "Cadastros1", "Clientes1", "Clientes", true,
         "customerBtn", "Clientes", 1},

        {"TAccountView", make<TAccountView>(),
         "Contasdeadministracao1", "Administracaodecontas1", "Administração de contas", false,
         "accountsBtn", "Contas", 2},
        {"TAccountCardView", make<TAccountCardView>(),
         "Contasdeadministracao1", "Cartoes1", "Cartões", false,
         "cardsBtn", "Cartões", 2},
        {"TAccountClubView", make<TAccountClubView>(),
         "Contasdeadministracao1", "Clubes1", "Clubes", false,
         "clubsBtn", "Clubes", 2},

        {"TPainelView", makePainel(),
         "Movimento1", "Painel1", "Painel", false,
         "painelBtn", "Painel", 0},
        {"TBatchView", make<TBatchView>(),
         "Movimento1", "Compravendatransferencias1", "Compra / venda / transferências", true,
         "buysBtn", "Compras e transferências de pontos", 3},
        {"TInventoryView", make<TInventoryView>(),
         "Movimento1", "Historicodepontos1", "Histórico de pontos", false,
         "historicPointsBtn", "Histórico de pontos", 3},
        {"TSaleView", make<TSaleView>(),
         "Movimento1", "Vendas1", "Vendas", false,
         "salesBtn", "Vendas", 3},
        {"TClubQuoteView", make<TClubQuoteView>(),
         "Movimento1", "Cotacaodomilheiro1", "Cotação do milheiro", true,
         "quoteBtn", "Cotação do milheiro", 3},

        {"TFinancialForecastView", make<TFinancialForecastView>(),
         "Financeiro1", "Contasareceberepagar1", "Contas a receber e pagar", false,
         "financialForecastBtn", "Contas a receber e a pagar", 4},
        {"TFinancialView", make<TFinancialView>(),
         "Financeiro1", "Historicofinanceiro1", "Histórico financeiro", false,
         "financialLancBtn", "Lançamentos", 4},
        {"TFinancialRecurrenceView", make<TFinancialRecurrenceView>(),
         "Financeiro1", "Recorrencias1", "Recorrências", false,
         "recurrencesBtn", "Recorrências financeiras", 4},
        {"TBankStatementView", make<TBankStatementView>(),
         "Financeiro1", "Extratosbancarios1", "Extratos bancários (OFX)", false,
         "statementBtn", "Importar e conciliar extratos", 4},
    };
    // clang-format on
    return screens;
}
