#include "FinancialPair.h"

#include "FinancialForecastRepo.h"
#include "FinancialRepo.h"
#include "data/BaseSingleton.h"

TFinancialPair TFinancialPair::Read(const QString& pairId) {
    TFinancialPair pair;
    pair.pairId = pairId.trimmed();
    if (pair.pairId.isEmpty())
        return pair;
    pair.entries = TSingleton<TFinancialRepo>::GetInstance()->GetListByPairId(pair.pairId);
    pair.forecasts =
        TSingleton<TFinancialForecastRepo>::GetInstance()->GetListByPairId(pair.pairId);
    return pair;
}

bool TFinancialPair::IsAdvance() const {
    for (const auto& forecast : forecasts)
        if (!forecast->invoiceCardId.trimmed().isEmpty())
            return true;
    return false;
}

QStringList TFinancialPair::Accounts() const {
    QStringList accounts;
    for (const auto& entry : entries)
        accounts << entry->planId;
    return accounts;
}

std::vector<const TFinancialForecast*> TFinancialPair::Forecasts() const {
    std::vector<const TFinancialForecast*> list;
    for (const auto& forecast : forecasts)
        list.push_back(forecast.get());
    return list;
}

const QString& TFinancialPair::AdvanceRefusal() {
    static const QString message =
        QStringLiteral("Este lançamento é parte de um adiantamento de fatura: exclua-o em "
                       "Cartões, na fatura (Excluir adiantamento).");
    return message;
}
