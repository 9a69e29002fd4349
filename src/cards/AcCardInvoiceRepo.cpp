/*
 * Reads card invoices and feeds the purchases grid of the invoice under the cursor.
 * GetDataSetActives opens the invoice list, and ConfigureFields then formats it, creates the
 * purchases dataset once and ties its reload to the list's scrolling. FieldGetText turns status
 * codes into names and builds the due date for each row. GetYears and OpenInvoiceYear help choose
 * the year to show. Invoice rows are never removed from here.
 */
#include "AcCardInvoiceRepo.h"

#include "AccountCardModel.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

#include <QDate>
#include <QSet>

TAcCardInvoiceRepo::TAcCardInvoiceRepo() {
    tableName = QStringLiteral("invoice_card");
}

// the purchase list reads through the grid's dataset; it goes first
TAcCardInvoiceRepo::~TAcCardInvoiceRepo() {
    FdataPurchases.reset();
}

// The dueat column is a constant placeholder; the due date shown in it is computed per row in
// FieldGetText.
TBaseData* TAcCardInvoiceRepo::GetDataSetActives(const QString& accountCardId, int year) {
    // clang-format off
    return GetDataSet(QStringLiteral(
        "select i.*, '?"
        "?/?"
        "?/?"
        "?"
        "?"
        "?' dueat "
        "from invoice_card_vw i "
        "where i.accountcardId = %1 and i.year_ = %2 "
        "order by i.year_, i.month_")
                          // clang-format on
                          .arg(TBaseContext::QuotedStr(accountCardId))
                          .arg(year));
}

void TAcCardInvoiceRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient->SetFloatFormat({"amount=2"})
        ->SetFieldGetText({"status", "dueat"})
        ->MakeInvisible({"accountName", "name", "year_", "month_", "closeday", "dueday",
                         "accountCardId", "accountid", "id"})
        ->MakeTitles({"month_=Vencimento", "dueat=Vencimento", "amount=Valor", "quantity=Compras"});
    // Created once and kept across later ConfigureFields calls, so the purchases grid keeps the
    // same dataset.
    if (!FdataPurchases)
        FdataPurchases = context->NewClientOOP(static_cast<FbTransaction*>(nullptr));
    // Guards the connection so that repeated ConfigureFields calls do not connect it again;
    // without the guard, each scroll would reload the purchases once per connection.
    if (!FloadOnScroll) {
        QObject::connect(dataClient.get(), &TBaseData::AfterScroll, [this] { LoadPurchases(); });
        FloadOnScroll = true;
    }
    // opening the list (another card, another year) does not scroll it, yet changes the
    // invoice under the cursor
    LoadPurchases();
}

void TAcCardInvoiceRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    // Names are trimmed and lower-cased, so the match does not depend on how the database spells
    // the column.
    const QString name = field.FieldName().trimmed().toLower();
    if (name == QLatin1String("status")) {
        text = EnumHelper::InvoiceCardStatusToStr(field.AsInteger());
    } else if (name == QLatin1String("dueat")) {
        const TBaseData& data = field.DataSet();
        // Reads year_, month_ and dueday from the same row; they stay in the dataset even though
        // ConfigureFields hides them.
        const auto number = [&](const char* column) {
            return data.Value(field.Row(), data.FieldIndex(QLatin1String(column))).toInt();
        };
        // month_ 2 with dueday 31 shows the last day of February, as InvoiceDueDate clamps to the
        // month's length.
        text =
            TAccountCardModel::InvoiceDueDate(number("year_"), number("month_"), number("dueday"))
                .date()
                .toString(QStringLiteral("dd/MM/yyyy"));
    }
}

std::unique_ptr<TAcCardInvoiceModel> TAcCardInvoiceRepo::GetModel(const QString& invoiceId) {
    // The id is quoted before it is placed in the statement text.
    return ReadFirst<TAcCardInvoiceModel>(QStringLiteral("select i.* from %1 i where i.id = %2")
                                              .arg(tableName, TBaseContext::QuotedStr(invoiceId)));
}

QStringList TAcCardInvoiceRepo::GetYears(const QString& accountCardId) {
    // Seeded with the year of twelve months ago and the current year, so the list has both even
    // for a card without invoices; the set drops repeats.
    QSet<int> years{QDate::currentDate().addMonths(-12).year(), QDate::currentDate().year()};
    const std::unique_ptr<TBaseData> rows = context->NewClientOOP(
        // clang-format off
        QStringLiteral(
            "select distinct year_ "
            "from %1 i "
            "where i.accountcardId = %2 "
            "order by i.year_")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(accountCardId)));
    for (rows->First(); !rows->Eof(); rows->Next())
        years.insert(rows->fint(QStringLiteral("year_")));
    // A QSet has no defined order, so the years are sorted before they become text.
    QList<int> sorted = years.values();
    std::sort(sorted.begin(), sorted.end());
    QStringList result;
    for (const int year : sorted)
        result << QString::number(year);
    return result;
}

int TAcCardInvoiceRepo::OpenInvoiceYear(const QString& accountCardId) {
    // the order of the index on card, status and month, as the card list reads it
    const std::unique_ptr<TBaseData> open = context->NewClientOOP(
        // clang-format off
        QStringLiteral(
            "select first 1 i.year_ "
            "from %1 i "
            "where i.accountcardid = %2 and i.status = 0 "
            "order by i.accountcardid, i.status, i.year_, i.month_")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(accountCardId)));
    // Status 0 is the open status the query filters on; a card with no open invoice gives 0.
    return open->IsEmpty() ? 0 : open->fint(QStringLiteral("year_"));
}

bool TAcCardInvoiceRepo::Post(TAcCardInvoiceModel& payload) {
    // Writes the model as it is, without validating it first.
    return PostModel(payload);
}

// invoices are made and dropped by the database
bool TAcCardInvoiceRepo::Remove(const QString&) {
    return false;
}

void TAcCardInvoiceRepo::LoadPurchases() {
    if (!FdataPurchases || !dataClient)
        return;
    // When the invoice list is closed or empty, these stay default and cardId stays blank, and the
    // query still runs, so the grid no longer shows the previous invoice's purchases.
    TDateTime start;
    TDateTime end;
    QString cardId;
    if (dataClient->Active() && !dataClient->IsEmpty() && dataClient->CurrentRow() >= 0) {
        // The range covers the whole invoice month, from the first day to 23:59:59.999 of the
        // last; for a month of 29 days the end is the first day plus 28 days.
        const QDate first(dataClient->fint(QStringLiteral("year_")),
                          dataClient->fint(QStringLiteral("month_")), 1);
        start = TDateTime::fromDate(first);
        end =
            TDateTime::fromDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59, 999));
        cardId = dataClient->fstr(QStringLiteral("accountCardId"));
    }
    // A left join keeps the card's purchases as the first stream: with an inner join the engine
    // may start from the one-row chart account and read every forecast booked on it.
    FdataPurchases->DisableControls();
    // Controls are enabled again before the exception is rethrown, so a failed query does not
    // leave the grid frozen.
    try {
        FdataPurchases->Open(
            QStringLiteral(
                // clang-format off
                "select f.id, f.eventday, f.amount, f.historic, f.installment, f.quantityInstallments, "
                "pc.name planname, f.dueat, iif(f.direction = 0, 'Entrada', 'Saída') natureza "
                "from FINANCIAL_FORECAST f "
                "left join plan_type pc on pc.id = f.planid "
                "where f.accountCardId = %1 and f.dueat >= %2 and f.dueat <= %3  "
                "order by f.eventday, f.createdat")
                // clang-format on
                .arg(TBaseContext::QuotedStr(cardId), DateToSql(start), DateToSql(end)));
        // Sizes, formats and titles are set after Open, on the columns the query has just
        // produced.
        FdataPurchases->SizeTitles({"eventday", "dueat"}, 1.1)
            ->SizeTitles({"planname"}, 2)
            ->SizeTitles({"historic"}, 3)
            ->SetFloatFormat({"amount=2"})
            ->MakeInvisible({"id"})
            ->MakeTitles({"dueat=Vencimento", "amount=Valor", "historic=Histórico",
                          "installment=Nº parcela", "quantityInstallments=Qtde parcelas",
                          "planname=Plano", "eventday=Data compra"});
    } catch (...) {
        FdataPurchases->EnableControls();
        throw;
    }
    FdataPurchases->EnableControls();
}
