/*
 * Reads an account's daily balances from the database function plan_balance_of, formats them for
 * the grid and refuses every removal; a screen follows the cursor through the AfterScroll
 * callback.
 */
#include "PlanBalanceRepo.h"

TPlanBalanceRepo::TPlanBalanceRepo() {
    tableName = QStringLiteral("plan_balance");
}

TBaseData* TPlanBalanceRepo::GetDataSetActives(const QString& planId) {
    TBaseData* data = GetDataSet(
        QStringLiteral("select * from plan_balance_of(%1)").arg(TBaseContext::QuotedStr(planId)));
    // The hook is made once, on the first dataset only; the lambda reads AfterScroll at each move,
    // so the callback may be set or cleared later.
    if (!m_scrollHook)
        m_scrollHook = QObject::connect(data, &TBaseData::AfterScroll, [this] {
            if (AfterScroll)
                AfterScroll();
        });
    return data;
}

void TPlanBalanceRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient
        ->MakeTitles({"factday=Dia", "previous_balance=Saldo Anterior", "incoming=Entradas",
                      "outgoing=Saídas", "balance=Saldo"})
        ->SetFloatFormat({"previous_balance=2", "incoming=2", "outgoing=2", "balance=2"})
        ->MakeInvisible({"id", "planid"});
}

// the balances belong to the database: nothing here removes them
bool TPlanBalanceRepo::Remove(const QString&) {
    return false;
}
