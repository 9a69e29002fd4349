#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Removes a payable or receivable by hand (the forecast screen, a card's purchase list). A paid
// one is refused: its entry would stay with nothing to reverse it. A card's purchase goes only
// while its invoice is open, under the invoice's lock; a row of a transfer takes the whole
// transfer with it, and an invoice advance's credit is removed with its advance only.
class TRemoveFinancialForecastUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
    // What a screen asks first: the transfer's question when the forecast is part of one,
    // else "Deseja mesmo excluir o registro selecionado?".
    static QString Question(const QString& id);

    static const QString& AlreadyPaid();
};
