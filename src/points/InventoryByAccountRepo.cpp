/*
 * Opens the stock at a moment, by membership or by club, and then fills the valuation columns from
 * TStockValuation. The SQL leaves the quote, market value and unrealized columns null. OpenValued
 * reads the rows, computes the valuation from them and writes each figure into the grid by row
 * position. The opener sets FshowAccount, and ConfigureFields reads it. FValuation is kept so that
 * QuoteText can tell a row valued without a quote from a row that was not valued.
 */
#include "InventoryByAccountRepo.h"

#include <QScopeGuard>

namespace {

QString momentSql(TDateTime day) {
    // A day of zero or less stands for the current moment.
    return day.value() > 0 ? TBaseContext::datet_fb(day) : QStringLiteral("current_timestamp");
}

// the quote of the club and the stock at it, filled in by the program from the rows read
const QString kValuationColumns = QStringLiteral(
    "cast(null as numeric(18,2)) quoteprice, cast(null as date) quotedat, "
    "cast(null as numeric(18,2)) marketvalue, cast(null as numeric(18,2)) unrealized");

} // namespace

QString TInventoryByAccountRepo::ByAccountSql(TDateTime day) {
    // The average cost is shown as 0 when the balance rounds to 0 at one decimal, so 0.04 K left
    // behind shows no cost and no total cost.
    return QStringLiteral(
               // clang-format off
               "select c.*, (c.totalquantity * c.averagecost) totalCost, %2     "
               "from ( select c.name club, a.name account, iif(c.clubtype = 1, 'Banco', 'Aéreo') typeClub,       i.totalquantity,       iif(round(i.totalquantity, 1) = 0, 0, i.averagecost) averagecost, c.id clubid       "
               "from accountclub_inventory(%1) aci       "
               "inner join account_club ac on ac.id = aci.accountclubid       "
               "inner join club c on c.id = ac.clubid       "
               "inner join account a on a.id = ac.accountid       "
               "inner join inventory i on i.id = aci.inventoryid       "
               "order by typeClub, c.name, a.name     ) as c")
        // clang-format on
        .arg(momentSql(day), kValuationColumns);
}

QString TInventoryByAccountRepo::ByClubSql(TDateTime day) {
    // the by-account select sits inside, without its own first words
    // clang-format off
    return QStringLiteral(
        "select e.*, iif(e.totalquantity > 0, (e.totalCost / e.totalquantity), 0) averagecost "
        "from ( select d.club, ' ' account, d.typeClub, sum(d.totalquantity) totalquantity, sum(d.totalCost) totalCost, "
        "%2  "
        "from ( %1   ) as d   "
        "group by d.club, d.typeClub ) as e")
        // clang-format on
        .arg(ByAccountSql(day), kValuationColumns);
}

TInventoryByAccountRepo::TInventoryByAccountRepo() {
    tableName = QStringLiteral("inventory");
}

TBaseData* TInventoryByAccountRepo::GetDataSetActivesByAccount(TDateTime day) {
    // Set before the open, so that ConfigureFields shows the account column only in this view.
    FshowAccount = true;
    return OpenValued(ByAccountSql(day),
                      [this, day] { return TStockValuation::OfMemberships(*dataClient, day); });
}

TBaseData* TInventoryByAccountRepo::GetDataSetActivesByClub(TDateTime day) {
    FshowAccount = false;
    return OpenValued(ByClubSql(day), [this, day] {
        // The club figures are built from a separate reading of the membership rows, alongside the
        // grid's own club rows.
        return TStockValuation::OfClubs(*context->NewClientOOP(ByAccountSql(day)), *dataClient,
                                        day);
    });
}

TBaseData* TInventoryByAccountRepo::OpenValued(const QString& sql,
                                               const std::function<TStockValuation()>& value) {
    // the rows and their figures reach the grid in one reset
    TBaseData* shown = dataClient.get();
    // The guard enables the controls again even when the read or the valuation throws.
    if (shown)
        shown->DisableControls();
    const auto enable = qScopeGuard([shown] {
        if (shown)
            shown->EnableControls();
    });
    // The rows are read first because the valuation lambda works from dataClient.
    GetDataSet(sql);
    FValuation = value();
    std::vector<std::optional<Money>> price, book, market, result;
    std::vector<TDateTime> quotedAt;
    // The figures are written by position, so the valuation must give its rows in the dataset's
    // loaded order. A row without a quote gets a null price and an empty date.
    for (const TStockRowValue& row : FValuation.Rows()) {
        price.push_back(row.quote ? std::optional<Money>(row.quote->price) : std::nullopt);
        quotedAt.push_back(row.quote ? row.quote->quotedAt : TDateTime());
        book.push_back(row.book);
        market.push_back(row.market);
        result.push_back(row.result);
    }
    dataClient->SetMoneyColumn(QStringLiteral("quoteprice"), price);
    dataClient->SetDateColumn(QStringLiteral("quotedat"), quotedAt);
    // The book value from the valuation replaces the cost that the SQL worked out.
    dataClient->SetMoneyColumn(QStringLiteral("totalCost"), book);
    dataClient->SetMoneyColumn(QStringLiteral("marketvalue"), market);
    dataClient->SetMoneyColumn(QStringLiteral("unrealized"), result);
    return dataClient.get();
}

void TInventoryByAccountRepo::ConfigureFields() {
    // the stock has a layout of its own, not the ledger's
    dataClient->SizeTitles({"club", "account"}, 1.5)
        ->SetFloatFormat({"averagecost=3", "totalquantity=3", "totalCost=2"})
        ->MakeTitles({"club=Clube", "account=Conta", "totalquantity=Pontos em K",
                      "averagecost=Custo 1K", "typeClub=Tipo", "totalCost=Custo total"});
    dataClient->MakeInvisible({"clubid"})
        ->SetFloatFormat({"quoteprice=2", "marketvalue=2", "unrealized=2"})
        ->MakeTitles({"quoteprice=Cotação 1K", "quotedat=Data cotação",
                      "marketvalue=Valor de mercado", "unrealized=Resultado não realizado"});
    // A null price can mean two different things, so its text goes through QuoteText.
    if (TField* price = dataClient->FindField(QStringLiteral("quoteprice")))
        price->OnGetText = [this](const TFieldValue& value, QString& text, bool) {
            text = QuoteText(value);
        };
    // In the club view the account column only holds a blank.
    if (TField* account = dataClient->FindField(QStringLiteral("account")))
        account->Visible = FshowAccount;
}

QString TInventoryByAccountRepo::QuoteText(const TFieldValue& price) const {
    if (!price.IsNull())
        return price.AsMoney().format();
    // The row is mapped to its loaded position, so a sorted or filtered grid still finds its own
    // valuation entry. Rows outside the valuation show nothing.
    const int loadedRow = price.DataSet().StorageRow(price.Row());
    const bool valued = loadedRow >= 0 && size_t(loadedRow) < FValuation.Rows().size() &&
                        FValuation.Rows()[size_t(loadedRow)].valued;
    return valued ? QStringLiteral("sem cotação") : QString();
}
