/*
 * Writes a fixed starter chart of eight accounts inside one Attempt. Run takes the LockOwner lock
 * through the plan repository, counts the accounts again, and posts each starter account through
 * TPlanTypeRepo::Post only when the chart is still empty.
 */
#include "StartingChartUseCase.h"

#include "PlanTypeRepo.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

namespace {

struct TStartingAccount {
    const char* name;
    EnumKind kind;
};

const TStartingAccount kStartingAccounts[] = {
    {"Banco", kCashOrBank},          {"Caixa", kCashOrBank},
    {"Vendas de milhas", kRevenue},  {"Compras de pontos", kExpense},
    {"Tarifas e taxas", kExpense},   {"Assinaturas de clubes", kExpense},
    {"Outras entradas", kOuthersIn}, {"Outras saídas", kOuthersOut},
};

} // namespace

QString TStartingChartUseCase::LockOwner() {
    return QStringLiteral("plan_type:starting-chart");
}

bool TStartingChartUseCase::ChartIsEmpty() {
    return TSingleton<TPlanTypeRepo>::GetInstance()->Count() == 0;
}

bool TStartingChartUseCase::Run() {
    TPlanTypeRepo* plans = TSingleton<TPlanTypeRepo>::GetInstance();
    // Set only after the last post, so any exception inside Attempt leaves it false.
    bool written = false;
    Attempt(QStringLiteral("TStartingChartUseCase"), QString(), [&] {
        plans->LockOwners({LockOwner()});
        if (plans->Count() > 0)
            return true; // another user's answer came first
        for (const TStartingAccount& account : kStartingAccounts) {
            TPlanType plan;
            plan.name = QString::fromUtf8(account.name);
            plan.kind = qint16(account.kind);
            // Post validates each account before writing it.
            plans->Post(plan);
        }
        written = true;
        return true;
    });
    return written;
}
