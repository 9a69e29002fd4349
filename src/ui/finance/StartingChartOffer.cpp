/*
 * Offers to fill an empty chart of accounts with a reseller's starting accounts, and runs the use
 * case that writes them when the user agrees.
 */
#include "StartingChartOffer.h"

#include "base/MessageHook.h"
#include "finance/StartingChartUseCase.h"

namespace StartingChartOffer {

void OfferWhenEmpty() {
    // The question is asked only when the chart is empty; a refusal leaves without writing, as a
    // chart that already has accounts does.
    if (!TStartingChartUseCase::ChartIsEmpty() ||
        !ShowMessage(TMessageKind::Confirm, QStringLiteral("Confirmação"),
                     QStringLiteral("O plano de contas está vazio, e uma compra ou uma venda "
                                    "precisa de um banco, uma receita e uma despesa. Criar as "
                                    "contas iniciais de um revendedor de milhas (Banco, Caixa, "
                                    "Vendas de milhas, Compras de pontos, Tarifas e taxas, "
                                    "Assinaturas de clubes, Outras entradas e Outras saídas)? "
                                    "Elas podem ser alteradas ou excluídas depois.")))
        return;
    TStartingChartUseCase startingChart;
    // A failed run whose lastError is empty shows nothing.
    if (!startingChart.Run() && !startingChart.lastError.isEmpty())
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), startingChart.lastError);
}

} // namespace StartingChartOffer
