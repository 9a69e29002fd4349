/*
 * Removes both rows of a transfer inside one Attempt, given its pair key; RemoveWhole also runs
 * inside other removals that reach a transfer's row. Question builds the confirmation from the
 * pair's entries and, for a card transfer, the card's name.
 */
#include "RemoveTransferUseCase.h"

#include "CardInvoiceLock.h"
#include "FinancialForecastRepo.h"
#include "FinancialPair.h"
#include "FinancialRepo.h"
#include "PlanTypeRepo.h"
#include "ReopenForeCastUseCase.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

bool TRemoveTransferUseCase::Run(const QString& pairId) {
    return Attempt(QStringLiteral("TRemoveTransferUseCase"), pairId, [&] {
        RemoveWhole(TFinancialPair::Read(pairId));
        return true;
    });
}

void TRemoveTransferUseCase::RemoveWhole(const TFinancialPair& pair) {
    // Advances are refused before any lock is taken.
    if (pair.IsAdvance())
        throw Exception(TFinancialPair::AdvanceRefusal());
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    // The balances of the pair's accounts and the invoices of its forecasts are locked before the
    // read that decides the removal.
    CardInvoiceLock::Lock(*entries, pair.Accounts(), pair.Forecasts());
    // as it is under the locks: a closing may have settled the card's part meanwhile
    const TFinancialPair locked = TFinancialPair::Read(pair.pairId);
    if (locked.IsEmpty())
        throw Exception(QStringLiteral("Registro não encontrado"));
    // A forecast no longer open, or one RemoveOpen reports as not removed, throws the card
    // refusal, so no entry is removed after it.
    for (const auto& forecast : locked.forecasts)
        if (forecast->status != fsOpen || !forecasts->RemoveOpen(forecast->id))
            throw Exception(TReopenForeCastUseCase::SettledByInvoice());
    for (const auto& entry : locked.entries)
        entries->Remove(entry->id, false);
}

QString TRemoveTransferUseCase::Question(const QString& pairId) {
    const TFinancialPair pair = TFinancialPair::Read(pairId);
    if (pair.IsEmpty() || pair.IsAdvance())
        return QString();
    TPlanTypeRepo* plans = TSingleton<TPlanTypeRepo>::GetInstance();
    QString source, destiny;
    Money amount;
    // The entry going in names the destination and the other the source; the amount shown is the
    // last entry's.
    for (const auto& entry : pair.entries) {
        amount = entry->amount;
        (entry->direction == goIn ? destiny : source) = plans->GetById(entry->planId)->name;
    }
    // A card transfer's source becomes the card's name from account_card, replacing any source an
    // entry set.
    for (const auto& forecast : pair.forecasts) // money brought in through a card
        source = TSingleton<TBaseContext>::GetInstance()
                     ->NewClientOOP(QStringLiteral("select name from account_card where id = %1")
                                        .arg(TBaseContext::QuotedStr(forecast->accountCardId)))
                     ->fstr(QStringLiteral("name"));
    return QStringLiteral("Esta transferência de R$ %1 de %2 para %3 será excluída por inteiro "
                          "(as duas partes). Continuar?")
        .arg(amount.format(), source, destiny);
}
