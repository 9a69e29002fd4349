/*
 * Finds an invoice advance from one of its credit forecasts, through the pair id they share. It
 * removes every forecast and entry of that pair once the invoice and the pair's accounts are
 * locked and the invoice is still open. Question runs the same lookup, so an empty, unknown or
 * non-advance id gets the same refusal before the user is asked anything.
 */
#include "RemoveAdvanceUseCase.h"

#include "InvoiceOperations.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialPair.h"
#include "finance/FinancialRepo.h"
#include "finance/PlanTypeRepo.h"

namespace {

// the advance whose credit is the forecast, or the refusal
TFinancialPair advanceOf(const QString& creditId) {
    // A blank id means nothing was selected in the list.
    if (creditId.trimmed().isEmpty())
        throw Exception(QStringLiteral("Nenhum registro selecionado"));
    const auto credit = TSingleton<TFinancialForecastRepo>::GetInstance()->GetModel(creditId);
    // A missing forecast comes back with an empty id.
    if (credit->id.trimmed().isEmpty())
        throw Exception(QStringLiteral("Registro não encontrado"));
    TFinancialPair advance = TFinancialPair::Read(credit->pairId);
    // Requiring at least one entry keeps the front() calls that follow on a non-empty list.
    if (!advance.IsAdvance() || advance.entries.empty())
        throw Exception(QStringLiteral("O registro selecionado não é um adiantamento de fatura."));
    return advance;
}

} // namespace

bool TRemoveAdvanceUseCase::Run(const QString& creditId) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TRemoveAdvanceUseCase"), creditId, [&] {
        const TFinancialPair advance = advanceOf(creditId);
        const auto invoice =
            InvoiceOperations::Lock(advance.forecasts.front()->invoiceCardId, advance.Accounts());
        InvoiceOperations::RefuseClosed(
            *invoice, QStringLiteral("Fatura já está fechada: reabra a fatura para excluir o "
                                     "adiantamento."));
        // All credits are removed before the bank entries, and all of it happens under the locks
        // taken above.
        for (const auto& credit : advance.forecasts)
            forecasts->Remove(credit->id, false);
        for (const auto& entry : advance.entries)
            entries->Remove(entry->id, false);
        return true;
    });
}

QString TRemoveAdvanceUseCase::Question(const QString& creditId) {
    const TFinancialPair advance = advanceOf(creditId);
    // The text describes the pair's first entry: its amount, its day as day/month/year, and the
    // name of its plan.
    const TFinancialModel& entry = *advance.entries.front();
    return QStringLiteral("Excluir o adiantamento de R$ %1 de %2? O lançamento no banco %3 "
                          "também será excluído.")
        .arg(entry.amount.format(), entry.paidAt.date().toString(QStringLiteral("dd/MM/yyyy")),
             TSingleton<TPlanTypeRepo>::GetInstance()->GetById(entry.planId)->name);
}
