#pragma once

#include "FinancialPaymentModel.h"
#include "StatementMatcher.h"
#include "data/BaseUseCase.h"

#include <functional>
#include <vector>

// Records the payments the user confirmed, one per proposal, each on its line's day by the
// same payment a user makes by hand, and gives each line the payment's close key: all of
// them in one transaction, or none. A proposal whose forecast was paid or changed since it
// was read, or whose line was reconciled meanwhile, ends the whole batch with the conflict.
class TConfirmMatchesUseCase : public TBaseUseCase {
public:
    bool Run(const std::vector<TStatementProposal>& pairs);

    // the payment a proposal records
    static TFinancialPaymentModel PaymentOf(const TStatementProposal& pair);

    // test hook: runs after each payment and its line are written
    static std::function<void(int written)> PaymentWritten;
};
