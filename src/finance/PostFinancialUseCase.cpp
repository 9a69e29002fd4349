/*
 * Saves and removes hand-typed finance entries. TPostFinancialUseCase validates outside Attempt,
 * so a refusal returns false with lastError and lastField set and writes nothing; the post itself
 * runs inside Attempt. TRemoveFinancialUseCase, inside Attempt, reads the entry, removes a whole
 * transfer through TFinancialPair, refuses an entry with a close key with the payment's or the
 * card invoice's message, and otherwise removes it.
 */
#include "PostFinancialUseCase.h"

#include "FinancialPair.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"

bool TPostFinancialUseCase::Run(TFinancialModel& payload) {
    // Cleared first so a field from an earlier refusal does not remain after a success.
    lastField.clear();
    TFinancialRepo* repo = TSingleton<TFinancialRepo>::GetInstance();
    QString error;
    if (!payload.Valid(error, lastField)) {
        lastError = error; // a refusal writes nothing, and is no error of the program
        return false;
    }
    return Attempt(QStringLiteral("TPostFinancialUseCase"), payload.id,
                   [&] { return repo->Post(payload, true); });
}

const QString& TRemoveFinancialUseCase::WrittenByPayment() {
    static const QString message = QStringLiteral(
        "Este lançamento foi gerado pela quitação de uma conta e não pode ser excluído aqui. "
        "Para desfazê-lo, estorne a conta quitada na tela Contas a receber e pagar");
    return message;
}

const QString& TRemoveFinancialUseCase::WrittenByInvoice() {
    static const QString message = QStringLiteral(
        "Este lançamento foi gerado pelo pagamento de uma fatura de cartão e não pode ser "
        "excluído aqui. Para desfazê-lo, reabra a fatura na tela Cartões");
    return message;
}

bool TRemoveFinancialUseCase::Run(const QString& id) {
    TFinancialRepo* repo = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TRemoveFinancialUseCase"), id, [&] {
        if (id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Nenhum registro selecionado"));
        // An entry read back with a blank id is taken as not found.
        const std::unique_ptr<TFinancialModel> entry = repo->GetModel(id);
        if (entry->id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Registro não encontrado"));
        if (!entry->pairId.trimmed().isEmpty()) { // a transfer goes whole; an advance, not here
            TFinancialPair::Read(entry->pairId).RemoveTransfer();
            return true;
        }
        // Reached only when the entry is no transfer's; a close key means a payment or an invoice
        // wrote it.
        const QString closeId = entry->closeId.trimmed();
        if (!closeId.isEmpty())
            throw Exception(ClosedBy(closeId));
        return repo->Remove(id, true);
    });
}

// Reads the entry's pair key and asks the pair for its question.
QString TRemoveFinancialUseCase::TransferQuestion(const QString& id) {
    return TFinancialPair::Read(TSingleton<TFinancialRepo>::GetInstance()->GetModel(id)->pairId)
        .TransferQuestion();
}

QString TRemoveFinancialUseCase::ClosedBy(const QString& closeId) {
    // a card invoice's operations use the invoice's key as their close key
    const bool byInvoice =
        TSingleton<TBaseContext>::GetInstance()
            ->SqlScalar(QStringLiteral("select count(*) from invoice_card where id = %1")
                            .arg(TBaseContext::QuotedStr(closeId)))
            .AsInteger > 0;
    // A key found in invoice_card gives the invoice message; any other close key gives the payment
    // one.
    return byInvoice ? WrittenByInvoice() : WrittenByPayment();
}
