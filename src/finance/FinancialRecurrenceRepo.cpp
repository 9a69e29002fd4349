/*
 * Reads and writes the financial_recurrence table and shapes its list for the screen. The
 * single-row reads join plan_type for the account name. GetDataSetActives builds the active list,
 * with the first, last and next payment days computed by the database. ConfigureFields and
 * FieldGetText decide which columns show and how direction, kind and the next day are displayed.
 * Post fits the history text before writing, and Remove deletes by id.
 */
#include "FinancialRecurrenceRepo.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

TFinancialRecurrenceRepo::TFinancialRecurrenceRepo() {
    // Every query below puts this name in place of %1.
    tableName = QStringLiteral("financial_recurrence");
}

std::unique_ptr<TFinancialRecurrenceModel> TFinancialRecurrenceRepo::GetById(const QString& id) {
    // The left join keeps a recurrence whose plan row is gone, and planname then comes back null.
    // The id is quoted with QuotedStr.
    return ReadFirst<TFinancialRecurrenceModel>(
        // clang-format off
        QStringLiteral(
            "select f.*, pc.name planname "
            "from %1 f "
            "left join plan_type pc on pc.id = f.planid "
            "where f.id = %2")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(id)));
}

std::unique_ptr<TFinancialRecurrenceModel>
TFinancialRecurrenceRepo::GetBySignatureId(const QString& signatureId) {
    // Ordered by createdat, so when one signature has several recurrences, ReadFirst gets the
    // earliest one created.
    return ReadFirst<TFinancialRecurrenceModel>(
        // clang-format off
        QStringLiteral(
            "select f.*, pc.name planname "
            "from %1 f "
            "left join plan_type pc on pc.id = f.planid "
            "where f.signatureid = %2 "
            "order by f.createdat")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(signatureId)));
}

std::vector<std::unique_ptr<TFinancialRecurrence>>
TFinancialRecurrenceRepo::GetListByPlanId(const QString& planId) {
    // Only active rows are returned, earliest start month first.
    return ReadAll<TFinancialRecurrence>(
        // clang-format off
        QStringLiteral(
            "select f.* "
            "from %1 f "
            "where f.planid = %2 and isactive = 1 "
            "order by f.validitystarts")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(planId)));
}

// The days come from recurrence_day, which keeps a day inside a shorter month and answers null
// for a month not set: a cast of month and day would fail the whole list on one such row.
TBaseData* TFinancialRecurrenceRepo::GetDataSetActives() {
    // The inner join drops recurrences whose plan row is missing, unlike the single-row reads.
    // dayNext makes the same choice as ProposedDay: the start month when appliedmonth sets no
    // month, and the applied month otherwise. The card column joins the card's name with its
    // account's name.
    return GetDataSet(
        QStringLiteral(
            // clang-format off
            "select f.id, f.planid, f.seq, f.direction, pc.kind, pc.name planname, f.amount, "
            "f.historic, f.validitystarts, f.validityends, "
            "recurrence_day(f.validitystarts, f.dayrecurrence, 0) dayStarts, "
            "recurrence_day(f.validityends, f.dayrecurrence, 0) dayEnds, "
            "iif(month_index(f.appliedmonth) is null, recurrence_day(f.validitystarts, f.dayrecurrence, 0), recurrence_day(f.appliedmonth, f.dayrecurrence, 1)) dayNext, "
            "f.dayrecurrence, f.appliedMonth, f.createdat, f.accountcardid, "
            "ac.name || ' - ' || a.name accountcard  "
            "from %1 f "
            "inner join plan_type pc on pc.id = f.planid "
            "left join account_card ac on ac.id = f.accountcardid "
            "left join account a on a.id = ac.accountid "
            "where f.isactive = 1 "
            "order by f.validitystarts, f.createdat")
            // clang-format on
            .arg(tableName));
}

void TFinancialRecurrenceRepo::ConfigureFields() {
    // The base configuration runs first, and the visibility, widths, formats and titles below are
    // applied on top of it.
    TBaseRepo::ConfigureFields();
    // direction, kind and dayNext are sent through FieldGetText for their display text, and the
    // hidden columns stay in the dataset for the code to read.
    dataClient
        ->MakeInvisible(
            {"id", "planid", "accountcardid", "validityStarts", "validityEnds", "appliedMonth"})
        ->SetFieldGetText({"direction", "kind", "dayNext"})
        ->SizeTitles({"planname"}, 2)
        ->SizeTitles({"historic"}, 3)
        ->SetFloatFormat({"amount=2"})
        ->MakeTitles({"seq=Número", "planname=Plano de contas", "direction=E/S", "kind=Natureza",
                      "amount=Valor", "historic=Histórico", "dayRecurrence=Dia recorrência",
                      "validityStarts=Início", "validityEnds=Fim", "createdAt=Data cadastro",
                      "appliedMonth=Mês aplicado", "accountcard=Cartão", "daystarts=Começa",
                      "dayends=Termina", "daynext=Próximo pgto"});
}

void TFinancialRecurrenceRepo::FieldGetText(const TFieldValue& field, QString& text,
                                            bool displayText) {
    // The base text is set first, and each of the three columns below overwrites it.
    TBaseRepo::FieldGetText(field, text, displayText);
    const QString name = field.FieldName().trimmed().toLower();
    if (name == QLatin1String("direction")) {
        text = EnumHelper::PlanDirectionToStr(field.AsInteger());
    } else if (name == QLatin1String("kind")) {
        text = EnumHelper::KindToStr(field.AsInteger());
    } else if (name == QLatin1String("daynext")) {
        const TBaseData& data = field.DataSet();
        // Reads a date column of the field's row, or returns null when the column is not in the
        // dataset or its value is null.
        const auto day = [&](const char* column) {
            const int index = data.FieldIndex(QLatin1String(column));
            return index < 0 || data.IsNull(field.Row(), index)
                       ? TDateTime()
                       : TDateTime::fromDateTime(data.Value(field.Row(), index).toDateTime());
        };
        // The next day shows only when all three days exist and starts <= next <= ends. For
        // example, a recurrence that ends in June with June already applied gets a July next day
        // past ends, so its cell is blank.
        const TDateTime next = day("daynext");
        const TDateTime starts = day("daystarts");
        const TDateTime ends = day("dayends");
        // no month left: nothing to show
        text =
            !next.isNull() && !starts.isNull() && !ends.isNull() && starts <= next && next <= ends
                ? next.date().toString(QStringLiteral("dd/MM/yyyy"))
                : QString();
    }
}

bool TFinancialRecurrenceRepo::Post(TFinancialRecurrence& payload, bool commitTrasaction) {
    // The history is fitted before writing, so the row never carries the text as typed when
    // FitHistoric changes it.
    payload.historic = FitHistoric(payload.historic);
    // A one-element vector lets the single write share PostRows with batch writes.
    return PostRows(std::vector<TFinancialRecurrence*>{&payload}, commitTrasaction);
}

bool TFinancialRecurrenceRepo::Remove(const QString& id) {
    return DeleteRow(id, true);
}
