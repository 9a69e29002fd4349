/*
 * Gathers the entries and forecasts that share a pair key so they can be removed together. Read
 * loads both lists from their repositories, and IsAdvance, Accounts and Forecasts derive from
 * those lists what a removal needs. TransferQuestion builds the confirmation text from account and
 * card names. RemoveTransfer locks the accounts and forecasts, reads the pair again under those
 * locks, and deletes its forecasts before its entries.
 */
#include "FinancialPair.h"

#include "CardInvoiceLock.h"
#include "FinancialForecastRepo.h"
#include "FinancialRepo.h"
#include "PlanTypeRepo.h"
#include "ReopenForeCastUseCase.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

TFinancialPair TFinancialPair::Read(const QString& pairId) {
    TFinancialPair pair;
    pair.pairId = pairId.trimmed();
    // A blank or all-space key returns an empty pair without any query, so IsEmpty is true for it.
    if (pair.pairId.isEmpty())
        return pair;
    pair.entries = TSingleton<TFinancialRepo>::GetInstance()->GetListByPairId(pair.pairId);
    pair.forecasts =
        TSingleton<TFinancialForecastRepo>::GetInstance()->GetListByPairId(pair.pairId);
    return pair;
}

bool TFinancialPair::IsAdvance() const {
    // One forecast with an invoice card id is enough to treat the whole pair as an advance.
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

QString TFinancialPair::TransferQuestion() const {
    if (IsEmpty() || IsAdvance())
        return QString();
    TPlanTypeRepo* plans = TSingleton<TPlanTypeRepo>::GetInstance();
    QString source, destiny;
    Money amount;
    // Each entry overwrites amount, so the last entry's value is the one shown. The goIn entry
    // names the destination, and an entry with any other direction names the source.
    for (const auto& entry : entries) {
        amount = entry->amount;
        (entry->direction == goIn ? destiny : source) = plans->GetById(entry->planId)->name;
    }
    // Each forecast replaces the source with its card's name from account_card, and the last
    // forecast wins.
    for (const auto& forecast : forecasts) // money brought in through a card
        source = TSingleton<TBaseContext>::GetInstance()
                     ->NewClientOOP(QStringLiteral("select name from account_card where id = %1")
                                        .arg(TBaseContext::QuotedStr(forecast->accountCardId)))
                     ->fstr(QStringLiteral("name"));
    return QStringLiteral("Esta transferência de R$ %1 de %2 para %3 será excluída por inteiro "
                          "(as duas partes). Continuar?")
        .arg(amount.format(), source, destiny);
}

void TFinancialPair::RemoveTransfer() const {
    if (IsAdvance())
        throw Exception(AdvanceRefusal());
    TFinancialRepo* entryRepo = TSingleton<TFinancialRepo>::GetInstance();
    TFinancialForecastRepo* forecastRepo = TSingleton<TFinancialForecastRepo>::GetInstance();
    // The locks are taken before the reread below, so the rows checked next are read under them.
    CardInvoiceLock::Lock(*entryRepo, Accounts(), Forecasts());
    // as it is under the locks: a closing may have settled the card's part meanwhile
    const TFinancialPair locked = Read(pairId);
    if (locked.IsEmpty())
        throw Exception(QStringLiteral("Registro não encontrado"));
    // A forecast that is no longer open, or that RemoveOpen fails to remove, throws before any
    // entry is touched.
    for (const auto& forecast : locked.forecasts)
        if (forecast->status != fsOpen || !forecastRepo->RemoveOpen(forecast->id))
            throw Exception(TReopenForeCastUseCase::SettledByInvoice());
    // Entries are removed only after every forecast of the pair has been removed.
    for (const auto& entry : locked.entries)
        entryRepo->Remove(entry->id, false);
}

// The function-local static is built on the first call and returned by reference afterwards.
const QString& TFinancialPair::AdvanceRefusal() {
    static const QString message =
        QStringLiteral("Este lançamento é parte de um adiantamento de fatura: exclua-o em "
                       "Cartões, na fatura (Excluir adiantamento).");
    return message;
}
