#pragma once

#include "AcCardInvoiceModel.h"
#include "finance/FinancialModel.h"

#include <QString>
#include <memory>

class TInvocePayementModel;

// What closing, reopening and advancing share: the invoice they act on, refused when there is
// none, and taken in turns.
namespace InvoiceOperations {

// The invoice of id, or an Exception: "Nenhum registro selecionado", "Fatura não encontrada".
std::unique_ptr<TAcCardInvoiceModel> Find(const QString& id);
// The same, read once the invoice's lock is held, taken with the banks' in one LockOwners
// call: two operations on one invoice take turns, and the second sees what the first did.
std::unique_ptr<TAcCardInvoiceModel> Lock(const QString& id, const QStringList& banks);
// An invoice that is already paid takes no payment: late purchases come by reopening it.
void RefuseClosed(const TAcCardInvoiceModel& invoice, const QString& message);
// The entry of the money that leaves the bank to pay the invoice.
TFinancialModel BankPayment(const TInvocePayementModel& payload);
// The user's input, checked as the panel does.
void RefuseInvalid(bool valid, const QString& error, const QString& field);

} // namespace InvoiceOperations
