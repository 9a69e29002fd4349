#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// The accounts a miles reseller starts with, offered while the chart of accounts is empty:
// "Banco" and "Caixa", "Vendas de milhas", the expenses of buying points, and the other
// incoming and outgoing movements. The user edits or removes them as any account.
class TStartingChartUseCase : public TBaseUseCase {
public:
    // Whether the chart has no account at all, active or not.
    static bool ChartIsEmpty();
    // Writes the accounts in one transaction when the chart is still empty, which is checked
    // again under a lock, so two users answering at once write them once. False when nothing
    // was written: the chart had accounts by then, or the write failed (lastError says why).
    bool Run();
    // the lock every writer of the starting chart takes first
    static QString LockOwner();
};
