#pragma once

#include "BankStatementRepo.h"

#include <vector>

// A statement line and the open payable or receivable it seems to record.
struct TStatementProposal {
    TPendingLine line;
    TOpenForecast forecast;
};

// Proposes, for each pending line of an account, the open forecast it settles: no card (cards
// are paid through their invoice), the line's direction, the same amount to the cent and a
// due day within the tolerance. The nearest due day wins, then the earlier, then the lower
// number; lines go by day and then the file's order, and a forecast is proposed once.
class TStatementMatcher {
public:
    static constexpr int kDefaultTolerance = 4;
    static constexpr int kMaxTolerance = 30;

    // one read of the pending lines and one of the forecasts due within their days ± tolerance
    std::vector<TStatementProposal> Run(const QString& bankPlanId, int toleranceDays);

    // the same on lines and forecasts already read; lines in their order
    static std::vector<TStatementProposal> Propose(const std::vector<TPendingLine>& lines,
                                                   const std::vector<TOpenForecast>& forecasts,
                                                   int toleranceDays);
};
