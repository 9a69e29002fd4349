#pragma once

#include "FinancialModel.h"
#include "data/BaseUseCase.h"

// An entry typed by hand on the finance screen: validated (TFinancialModel::Valid), then
// written whole or not at all. On a refusal, lastField names the property it is about.
class TPostFinancialUseCase : public TBaseUseCase {
public:
    bool Run(TFinancialModel& payload);
    QString lastField;
};

// Removes an entry by hand. An entry written by a payment (it carries a close key) is refused:
// removing it alone would leave its paid forecast without its money; the payment is undone by
// its reversal. An entry of a transfer takes the whole transfer with it; one of an invoice
// advance is refused. A removal that fails is rolled back.
class TRemoveFinancialUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
    // The transfer's question when the entry is part of one, which a screen asks first; empty
    // otherwise.
    static QString TransferQuestion(const QString& id);

    // the refusals, for the screens and their tests
    static const QString& WrittenByPayment();
    static const QString& WrittenByInvoice();

private:
    // the refusal for an entry of this close key: a payment's, or a card invoice's
    static QString ClosedBy(const QString& closeId);
};
