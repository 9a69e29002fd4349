/*
 * Removes one forecast inside Attempt: a transfer's row removes the whole pair, a forecast not
 * open is refused, and an open one is removed under its card invoice's lock. Question gives the
 * confirmation text a screen shows first.
 */
#include "RemoveFinancialForecastUseCase.h"

#include "CardInvoiceLock.h"
#include "FinancialForecastRepo.h"
#include "FinancialPair.h"
#include "ReopenForeCastUseCase.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

bool TRemoveFinancialForecastUseCase::Run(const QString& id) {
    TFinancialForecastRepo* repo = TSingleton<TFinancialForecastRepo>::GetInstance();
    return Attempt(QStringLiteral("TRemoveFinancialForecastUseCase"), id, [&] {
        if (id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Nenhum registro selecionado"));
        const std::unique_ptr<TFinancialForecastModel> forecast = repo->GetModel(id);
        if (forecast->id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Registro não encontrado"));
        if (!forecast->pairId.trimmed().isEmpty()) {
            TFinancialPair::Read(forecast->pairId).RemoveTransfer();
            return true;
        }
        // The refusal depends on the card: a card purchase is settled by its invoice, any other
        // forecast by a payment.
        const bool byCard = !forecast->accountCardId.trimmed().isEmpty();
        const QString& refusal =
            byCard ? TReopenForeCastUseCase::SettledByInvoice() : AlreadyPaid();
        if (forecast->status != fsOpen)
            throw Exception(refusal);
        // The status was read before the lock; RemoveOpen checks again under the lock and reports
        // false when nothing open was removed.
        CardInvoiceLock::Lock(*repo, {}, {forecast.get()});
        // paid, or settled by its invoice's closing, meanwhile
        if (!repo->RemoveOpen(id))
            throw Exception(refusal);
        return true;
    });
}

QString TRemoveFinancialForecastUseCase::Question(const QString& id) {
    const QString transfer =
        TFinancialPair::Read(
            TSingleton<TFinancialForecastRepo>::GetInstance()->GetModel(id)->pairId)
            .TransferQuestion();
    // An empty transfer question means no transfer, so the generic question is used.
    return transfer.isEmpty() ? QStringLiteral("Deseja mesmo excluir o registro selecionado?")
                              : transfer;
}

const QString& TRemoveFinancialForecastUseCase::AlreadyPaid() {
    static const QString message =
        QStringLiteral("Esta conta já foi paga: estorne o pagamento antes de excluí-la.");
    return message;
}
