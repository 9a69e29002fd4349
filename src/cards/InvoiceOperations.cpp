/*
 * Holds the steps the invoice use cases share. Each step either returns what the caller needs or
 * throws an Exception carrying a user message, so a caller inside a transaction stops at the first
 * refusal. Lock takes the locks before it reads, which is the order that lets a second operation
 * see the first one's writes.
 */
#include "InvoiceOperations.h"

#include "AcCardInvoiceRepo.h"
#include "InvocePayementModel.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

std::unique_ptr<TAcCardInvoiceModel> InvoiceOperations::Find(const QString& id) {
    if (id.trimmed().isEmpty())
        throw Exception(QStringLiteral("Nenhum registro selecionado"));
    std::unique_ptr<TAcCardInvoiceModel> invoice =
        TSingleton<TAcCardInvoiceRepo>::GetInstance()->GetModel(id);
    // A miss in the repository shows up as a model with an empty id, so the id is checked rather
    // than the pointer.
    if (invoice->id.trimmed().isEmpty())
        throw Exception(QStringLiteral("Fatura não encontrada"));
    return invoice;
}

std::unique_ptr<TAcCardInvoiceModel> InvoiceOperations::Lock(const QString& id,
                                                             const QStringList& banks) {
    if (id.trimmed().isEmpty())
        throw Exception(QStringLiteral("Nenhum registro selecionado"));
    // The banks are copied and the invoice id is appended, so every lock is taken in a single
    // call.
    TSingleton<TAcCardInvoiceRepo>::GetInstance()->LockOwners(QStringList(banks) << id);
    // The read happens only after the locks are held.
    return Find(id);
}

void InvoiceOperations::RefuseClosed(const TAcCardInvoiceModel& invoice, const QString& message) {
    if (invoice.status == qint16(EnumInvoiceCardStatus::Closed))
        throw Exception(message);
}

void InvoiceOperations::RefuseInvalid(bool valid, const QString& error, const QString& field) {
    if (!valid)
        throw Exception(error, field);
}

// The amount is copied as the user gave it, and no difference is taken off it here.
TFinancialModel InvoiceOperations::BankPayment(const TInvocePayementModel& payload) {
    TFinancialModel payment;
    payment.direction = goOut;
    payment.planId = payload.bankPlanId;
    payment.historic = payload.historic;
    payment.amount = payload.amount;
    payment.paidAt = payload.paidAt;
    return payment;
}
