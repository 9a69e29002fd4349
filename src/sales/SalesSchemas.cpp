/*
 * Declares the grid columns of a sale's payment and line sub-lists and registers them under the
 * sales_payment and sales_miles names. Each AddField names a key and a caption, and AsNumber
 * follows the field it formats, giving its decimals.
 */
#include "SalesSchemas.h"

namespace {

void buildSalesPayment(TModelSchema& schema) {
    schema.AddField("kindName", "Tipo", 1.0)
        .AddField("planName", "Descrição", 2.5)
        .AddField("amount", "Valor", 1.0)
        .AsNumber(2)
        .AddField("historic", "Mais detalhes", 2.0)
        .AddField("installments", "Parcelas", 0.75)
        .AsNumber(0)
        .AddField("daystopay", "Dias", 0.75)
        .AsNumber(0)
        .AddField("cardName", "Cartão", 3.0);
}

void buildSalesMiles(TModelSchema& schema) {
    // Quantity and cost per 1K show three decimals, money two and passengers none.
    schema.AddField("accountClubName", "Conta", 2.5)
        .AddField("quantity", "Quantidade", 1.0)
        .AsNumber(3)
        .AddField("cost", "Custo", 1.0)
        .AsNumber(3)
        .AddField("price", "Preço", 1.0)
        .AsNumber(2)
        .AddField("totalcost", "Custo total", 1.25)
        .AsNumber(2)
        .AddField("profit", "Lucro", 1.0)
        .AsNumber(2)
        .AddField("passagercount", "Passageiros", 1.0)
        .AsNumber(0);
}

} // namespace

void RegisterSalesSchemas(TSchema& schemas) {
    schemas.Register(QStringLiteral("sales_payment"), buildSalesPayment);
    schemas.Register(QStringLiteral("sales_miles"), buildSalesMiles);
}
