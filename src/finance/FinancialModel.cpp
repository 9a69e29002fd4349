#include "FinancialModel.h"

#include "data/EnumTypes.h"

KESTRAM_PROPERTIES(TFinancialModel, TFinancial, PUBLIC(kind))

bool TFinancialModel::Valid(QString& error, QString& property) const {
    const std::pair<bool, std::pair<const char*, const char*>> checks[] = {
        {direction != goIn && direction != goOut,
         {"Entrada ou saída precisa ser selecionada", "direction"}},
        {amount <= Money(), {"Valor deve ser maior que zero", "amount"}},
        {planId.trimmed().isEmpty(), {"Banco de pagamento precisa ser selecionado", "planId"}},
        {paidAt.isNull(), {"Data do pagamento precisa ser preenchida", "paidAt"}},
    };
    for (const auto& [fails, refusal] : checks) {
        if (fails) {
            error = QString::fromUtf8(refusal.first);
            property = QString::fromLatin1(refusal.second);
            return false;
        }
    }
    return true;
}
