/*
 * Reads and writes the financial_forecast table. The grid comes from the search SQL set in the
 * constructor, or from conditions passed to GetDataSetActives. Lists fetch forecasts by batch
 * payment, sales payment, close key, pair key or card invoice period. Writes go through PostRows
 * or DeleteRow. ReopenSettledBy combines GetListByCloseId, Remove and PostRange to undo a
 * settlement inside the caller's transaction, and RemoveOpen deletes only inside Write without
 * committing.
 */
#include "FinancialForecastRepo.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

// The account is inner-joined, so a forecast without a valid account is not listed. Batch, sale,
// client and card are left-joined and come back null when absent. In SQL, detail's concatenation
// is null when any part is null, which FieldGetText works around.
TFinancialForecastRepo::TFinancialForecastRepo() {
    SetSearchSql(
        QStringLiteral("financial_forecast"), QStringLiteral("f"),
        QStringLiteral(
            " f.id, f.planid, f.seq, f.direction, pc.kind, pc.name planname, f.amount, "
            "f.eventday, f.dueat, f.status, f.paidat, f.installment, f.quantityInstallments, "
            "f.historic, f.createdat, f.batchPaymentId, f.accountcardid, f.invoiceCardId, ac.name "
            "accountcard,  b.seq batch_seq, b.createdat batch_date, b.historic batch_historic, "
            "s.seq sale_seq, s.finishedat sale_date, c.name client_name,  (s.seq || s.finishedat "
            "|| c.name) detail"),
        QStringLiteral(
            " inner join plan_type pc on pc.id = f.planid left join batch_payment bp on bp.id = "
            "f.batchpaymentid left join batch b on b.id = bp.batchid left join sales_payment sp "
            "on sp.id = f.salespaymentid left join sales s on s.id = sp.salesid left join client "
            "c on c.id = s.clientid left join account_card ac on ac.id = f.accountcardid"),
        QString(), QStringLiteral("f.dueat asc, f.createdat"));
}

// The inner join means a forecast whose account row is missing is not found.
std::unique_ptr<TFinancialForecastModel> TFinancialForecastRepo::GetModel(const QString& id) {
    return ReadFirst<TFinancialForecastModel>(
        // clang-format off
        QStringLiteral(
            "select f.*, pc.name planname "
            "from %1 f "
            "inner join plan_type pc on pc.id = f.planid "
            "where f.id = %2")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(id)));
}

std::vector<std::unique_ptr<TFinancialForecast>>
TFinancialForecastRepo::GetListByBatchId(const QString& batchPaymentId) {
    return ReadAll<TFinancialForecast>(
        QStringLiteral("select f.* from %1 f where f.batchPaymentId = %2")
            .arg(tableName, TBaseContext::QuotedStr(batchPaymentId)));
}

std::vector<std::unique_ptr<TFinancialForecast>>
TFinancialForecastRepo::GetListByCloseId(const QString& closeId) {
    return ReadAll<TFinancialForecast>(QStringLiteral("select f.* from %1 f where f.closeId = %2")
                                           .arg(tableName, TBaseContext::QuotedStr(closeId)));
}

std::vector<std::unique_ptr<TFinancialForecast>>
TFinancialForecastRepo::GetListByPairId(const QString& pairId) {
    return ReadAll<TFinancialForecast>(QStringLiteral("select f.* from %1 f where f.pairId = %2")
                                           .arg(tableName, TBaseContext::QuotedStr(pairId)));
}

// A forecast due exactly on endsAt is included, as is one due on startAt. Rows come ordered by due
// date.
std::vector<std::unique_ptr<TFinancialForecast>>
TFinancialForecastRepo::GetListByInvoicePeriod(TDateTime startAt, TDateTime endsAt,
                                               const QString& accountCardId) {
    return ReadAll<TFinancialForecast>(
        // clang-format off
        QStringLiteral(
            "select f.* "
            "from %1 f "
            "where f.accountCardId = %2 and f.dueat >= %3 and f.dueat <= %4 "
            "order by f.dueat")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(accountCardId), DateToSql(startAt),
                 DateToSql(endsAt)));
}

// Conditions are pasted in as raw SQL and joined by where and and. For example, {"f.status = 0",
// "f.direction = 1"} adds " where f.status = 0 and f.direction = 1". An empty list adds no where.
// Callers must quote any values themselves.
TBaseData* TFinancialForecastRepo::GetDataSetActives(const QStringList& params) {
    QString sql = QStringLiteral("select ") + fieldsSql.trimmed() + QStringLiteral(" from ") +
                  tableName + ' ' + aliasTbSql + ' ' + joinSql.trimmed();
    for (qsizetype i = 0; i < params.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + params[i];
    return GetDataSet(sql + QStringLiteral(" order by f.dueat asc, f.createdat"));
}

// Hides the keys and the raw purchase and sale columns that the detail column sums up.
void TFinancialForecastRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient
        ->MakeInvisible({"id", "planid", "batchPaymentId", "accountcardid", "invoiceCardId",
                         "batch_seq", "batch_date", "batch_historic", "sale_seq", "sale_date",
                         "client_name"})
        ->SetFieldGetText({"direction", "kind", "status", "detail"})
        ->SizeTitles({"planname", "accountcard"}, 2)
        ->SizeTitles({"historic"}, 3)
        ->SizeTitles({"detail"}, 5)
        ->SetFloatFormat({"amount=2"})
        ->MakeTitles({"seq=Número", "direction=E/S", "kind=Natureza", "planname=Plano de contas",
                      "amount=Valor", "dueat=Vencimento", "paidat=Data quitação",
                      "eventday=Data evento", "installment=Nº parcela",
                      "quantityInstallments=Qtde parcelas", "historic=Histórico",
                      "createdAt=Data cadastro", "accountcard=Cartão"});
}

// Detail is handled before the null check, because its SQL value is null whenever there is no
// sale, yet a purchase must still show.
void TFinancialForecastRepo::FieldGetText(const TFieldValue& field, QString& text,
                                          bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    const QString name = field.FieldName().toLower();
    if (name == QLatin1String("detail")) {
        const TBaseData& data = field.DataSet();
        // Returns empty when the column is absent from the dataset or null in this row.
        const auto shown = [&](const char* column) {
            const int index = data.FieldIndex(QLatin1String(column));
            return index < 0 || data.IsNull(field.Row(), index)
                       ? QString()
                       : data.DisplayText(field.Row(), index);
        };
        // Reads the column as an integer. It is only called after shown found that column
        // non-empty, so the index exists.
        const auto number = [&](const char* column) {
            return QString::number(
                data.Value(field.Row(), data.FieldIndex(QLatin1String(column))).toLongLong());
        };
        // a purchase comes first, even when a sale is linked too
        if (!shown("batch_seq").isEmpty())
            text = QStringLiteral("Compra Num %1 - %2 - %3")
                       .arg(number("batch_seq"), shown("batch_date"), shown("batch_historic"));
        else if (shown("sale_seq").isEmpty())
            text.clear();
        else
            text = QStringLiteral("Venda Num %1 - %2 - %3")
                       .arg(number("sale_seq"), shown("sale_date"), shown("client_name"));
        return;
    }
    // Null values keep the base text.
    if (field.IsNull())
        return;
    if (name == QLatin1String("direction"))
        text = EnumHelper::PlanDirectionToStr(field.AsInteger());
    else if (name == QLatin1String("kind"))
        text = EnumHelper::KindToStr(field.AsInteger());
    else if (name == QLatin1String("status"))
        text = EnumHelper::FinancialStatusToStr(field.AsInteger());
}

// Goes through PostRows as a one-element range, so it writes the same way PostRange does.
bool TFinancialForecastRepo::Post(TFinancialForecast& payload, bool commitTrasaction) {
    return PostRows(std::vector<TFinancialForecast*>{&payload}, commitTrasaction);
}

bool TFinancialForecastRepo::PostRange(const std::vector<TFinancialForecast*>& payload,
                                       bool commitTrasaction) {
    // half a series must not wait for someone else's commit
    return PostRows(payload, commitTrasaction);
}

// Collects raw pointers only; the payload keeps ownership and must outlive the call.
bool TFinancialForecastRepo::PostRange(
    const std::vector<std::unique_ptr<TFinancialForecast>>& payload, bool commitTrasaction) {
    std::vector<TFinancialForecast*> forecasts;
    for (const auto& forecast : payload)
        forecasts.push_back(forecast.get());
    return PostRange(forecasts, commitTrasaction);
}

// Deletes the row outright; no status is checked.
bool TFinancialForecastRepo::Remove(const QString& id, bool commitTrasaction) {
    return DeleteRow(id, commitTrasaction);
}

// The status test sits in the delete itself, so the check and the removal are one statement. Zero
// rows affected means the forecast was paid or is gone.
bool TFinancialForecastRepo::RemoveOpen(const QString& id) {
    bool removed = false;
    Write(
        [&] {
            removed = context
                          ->SqlExec(QStringLiteral("delete from %1 where id = %2 and status = %3")
                                        .arg(tableName, TBaseContext::QuotedStr(id))
                                        .arg(int(fsOpen)))
                          ->rowsAffected() > 0;
        },
        false);
    return removed;
}

// Only closed rows carrying the key are touched, and open ones are left alone. A closed row whose
// originCloseId also equals the key is deleted. The others get status open, no paid day and no
// close key, and are all written by one PostRange without commit.
void TFinancialForecastRepo::ReopenSettledBy(const QString& closeId) {
    std::vector<std::unique_ptr<TFinancialForecast>> settled = GetListByCloseId(closeId);
    std::vector<TFinancialForecast*> reopened;
    for (const auto& forecast : settled) {
        if (forecast->status != fsClosed)
            continue;
        if (forecast->originCloseId == closeId) { // the settlement's own difference
            Remove(forecast->id, false);
            continue;
        }
        forecast->status = fsOpen;
        forecast->paidAt = TDateTime();
        forecast->closeId.clear();
        reopened.push_back(forecast.get());
    }
    PostRange(reopened, false);
}

// The forecasts one sales payment produced.
std::vector<std::unique_ptr<TFinancialForecast>>
TFinancialForecastRepo::GetListBySalesPaymentId(const QString& salesPaymentId) {
    return ReadAll<TFinancialForecast>(
        QStringLiteral("select f.* from %1 f where f.salesPaymentId = %2")
            .arg(tableName, TBaseContext::QuotedStr(salesPaymentId)));
}

// Built once, on first use, and returned by reference.
const QString& TFinancialForecastRepo::AlreadyPaid() {
    static const QString message = QStringLiteral(
        "Existem contas já pagas, a operação não pode mais ser desfeita. Faça os ajustes "
        "manualmente por favor");
    return message;
}
