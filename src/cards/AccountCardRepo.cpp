#include "AccountCardRepo.h"

#include "base/Exception.h"

TAccountCardRepo::TAccountCardRepo() {
    tableName = QStringLiteral("account_card");
}

std::unique_ptr<TAccountCardModel> TAccountCardRepo::GetAccountCard(const QString& id) {
    return ReadFirst<TAccountCardModel>(QStringLiteral("select * from %1 where id = %2")
                                            .arg(tableName, TBaseContext::QuotedStr(id)));
}

// Only the open invoices are read, through the index on card, status and month: the stored
// status picks them. The amount open counts the future ones too: their installments hold the
// limit as the issuers count it. The outer join keeps the invoices as the first stream, and
// the order names every column of that index so that the engine walks it instead of the
// unique index by month, which passes every closed one first.
TBaseData* TAccountCardRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral(
        // clang-format off
        "select  c.*, ((select padleft "
        "from padding(iv.month_, 2)) || '-' || iv.year_) invoiceOpen, iv.amount invoiceAmount, (c.creditlimit - c.amountOpen) limitAvaliable "
        "from ( select ac.name conta, a.*, (select first 1 ic.id "
        "from invoice_card ic "
        "where ic.accountcardid = a.id and ic.status = 0 "
        "order by ic.accountcardid, ic.status, ic.year_, "
        "ic.month_) invoiceCardId, coalesce((select sum(iv.amount) "
        "from invoice_card ic "
        "left join invoice_card_vw iv on iv.id = ic.id "
        "where ic.accountcardid = a.id and ic.status = 0), 0) amountOpen "
        "from account_card a "
        "inner join account ac on ac.id = a.accountid "
        "where a.isactive = 1 ) as c "
        "left join invoice_card_vw iv on iv.id = c.invoiceCardId"));
    // clang-format on
}

void TAccountCardRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient
        ->SetFloatFormat({"creditLimit=2", "invoiceAmount=2", "amountOpen=2", "limitAvaliable=2"})
        ->SetFieldGetText({"invoiceAmount"})
        ->SizeTitles({"invoiceOpen"}, 1)
        ->MakeInvisible({"id", "isactive", "accountid", "invoiceCardId"})
        ->MakeTitles({"name=Cartão", "closeday=Dia fechamento fatura",
                      "dueday=Dia vencimento fatura", "creditlimit=Limite do cartão",
                      "invoiceOpen=Fatura aberta", "invoiceAmount=Valor fatura",
                      "amountOpen=Valor em aberto", "limitAvaliable=Disponível"});
}

void TAccountCardRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    if (field.FieldName().trimmed().toLower() == QLatin1String("invoiceamount"))
        text = field.AsMoney().format(); // an empty amount reads zero
}

std::vector<std::unique_ptr<TAccountCardModel>> TAccountCardRepo::GetListModel(bool firstNull) {
    auto cards = ReadAll<TAccountCardModel>(
        // clang-format off
        QStringLiteral(
            "select ac.id, ac.name, ac.closeday, ac.dueday, ac.creditlimit "
            "from account_card ac "
            "order by ac.name"));
    // clang-format on
    if (firstNull) {
        auto none = std::make_unique<TAccountCardModel>();
        none->name = QStringLiteral("(nenhum)");
        cards.insert(cards.begin(), std::move(none));
    }
    return cards;
}

std::vector<std::unique_ptr<TAccountCardModel>>
TAccountCardRepo::GetListModelByAccount(const QString& accountId) {
    return ReadAll<TAccountCardModel>(
        QStringLiteral(
            // clang-format off
            "select ac.id, ac.name, ac.closeday, ac.dueday, ac.creditlimit "
            "from account_card ac "
            "where ac.accountid = %1 and ac.isactive = 1 "
            "order by ac.name")
            // clang-format on
            .arg(TBaseContext::QuotedStr(accountId)));
}

bool TAccountCardRepo::Post(TAccountCard& payload) {
    QString error;
    if (!payload.Valid(error))
        throw Exception(error);
    return PostModel(payload);
}

bool TAccountCardRepo::Remove(const QString& id) {
    return Deactivate(id);
}
