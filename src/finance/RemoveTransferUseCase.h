#pragma once

#include "data/BaseUseCase.h"

#include <QString>

class TFinancialPair;

// Removes a transfer whole, from either of its rows: both entries, or a card transfer's open
// forecast and its entry, with the balances and the invoice they touch locked, in one
// transaction. A card transfer whose invoice is closed is refused like its other purchases.
class TRemoveTransferUseCase : public TBaseUseCase {
public:
    bool Run(const QString& pairId);
    // What a screen asks before removing: "Esta transferência de R$ 250,00 de ... para ...
    // será excluída por inteiro ..."; empty when the key is no transfer's.
    static QString Question(const QString& pairId);
    // The removal, inside the operation that removes one of the transfer's rows.
    static void RemoveWhole(const TFinancialPair& pair);
};
