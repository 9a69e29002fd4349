/*
 * Reverses the payment behind one forecast inside Attempt: after the checks, it reads the bank
 * entries sharing the forecast's close key, locks their accounts, calls ReopenSettledBy with that
 * key and then deletes those entries.
 */
#include "ReopenForeCastUseCase.h"

#include "FinancialForecastRepo.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

bool TReopenForeCastUseCase::Run(const QString& id) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    return Attempt(QStringLiteral("TReopenForeCastUseCase"), id, [&] {
        if (id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Nenhum registro selecionado"));
        const std::unique_ptr<TFinancialForecastModel> forecast = forecasts->GetModel(id);
        if (forecast->id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Registro não encontrado"));
        // Card forecasts are refused before their close key is looked at.
        if (!forecast->accountCardId.trimmed().isEmpty())
            throw Exception(SettledByInvoice());
        const QString closeId = forecast->closeId;
        if (closeId.trimmed().isEmpty())
            throw Exception(QStringLiteral("Registro não tem id de fechamento"));
        if (forecast->status != fsClosed)
            throw Exception(QStringLiteral("Registro não está quitado"));

        TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
        // Read before the reopening, so the entries to delete and the accounts to lock come from
        // the payment as it stood.
        const auto removed = entries->GetListByCloseId(closeId);
        QStringList accounts;
        for (const auto& entry : removed)
            accounts << entry->planId;
        entries->LockOwners(accounts); // the banks' balances first, before any write
        forecasts->ReopenSettledBy(closeId);
        for (const auto& entry : removed)
            entries->Remove(entry->id, false);
        return true;
    });
}

// Built once and shared; other use cases throw it as their refusal too.
const QString& TReopenForeCastUseCase::SettledByInvoice() {
    static const QString message = QStringLiteral(
        "Esta conta é de um cartão: estorne pela fatura, reabrindo-a na tela Cartões.");
    return message;
}
