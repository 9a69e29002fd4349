/*
 * Reads and writes sales with their lines and payments. GetModelById assembles a sale from four
 * queries. Post validates the sale, compares it with the stored copy and works out the forecasts a
 * finishing sale books; then, inside one Write call, it locks card invoices, costs the lines,
 * recomputes totals, writes header, lines and payments, deletes the dropped ones and, when
 * finishing, posts inventory movements and forecasts. Reverse claims a finished sale and undoes
 * that booking.
 */
#include "SalesRepo.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperRtti.h"
#include "data/HelperUtils.h"
#include "finance/CardInvoiceLock.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/SplitInstallmentsUseCase.h"
#include "points/InventoryRepo.h"

namespace {

const QString kFinishedUnchangeable = QStringLiteral(
    "Esta venda está finalizada e não pode ser alterada: reabra a venda para alterá-la.");
const QString kNotFinished = QStringLiteral("Registro não finalizado ou inexistente");
const QString kAlreadyReopened =
    QStringLiteral("Esta venda já foi reaberta, talvez por outro usuário. Atualize a lista.");

// What a user can change in a sale, as text: two sales that read the same are the same sale.
QString contents(const TSalesModel& sale) {
    // Only fields the user enters are compared; ids, costs, prices and totals are left out, since
    // Post recomputes them. Doubles are printed with 17 significant digits, so two different
    // values never print alike.
    QStringList parts{sale.clientId, QString::number(sale.soldAt.value(), 'g', 17),
                      QString::number(sale.finishedAt.value(), 'g', 17)};
    for (const auto& line : sale.miles)
        parts << line->accountClubId << QString::number(line->quantity, 'g', 17)
              << QString::number(line->passagerCount);
    for (const auto& payment : sale.payments)
        parts << payment->planId << payment->amount.toSql()
              << QString::number(payment->installments) << QString::number(payment->daysToPay)
              << payment->historic << payment->accountCardId;
    // Parts are joined by the 0x1f control character rather than a printable one.
    return parts.join(QChar(0x1f));
}

QString quoted(const QString& text) {
    return TBaseContext::QuotedStr(text);
}

} // namespace

TSalesRepo::TSalesRepo() {
    tableName = QStringLiteral("sales");
}

TBaseData* TSalesRepo::GetDataSetActives() {
    // An empty filter lists every sale, finished or not.
    return openList(QString());
}

TBaseData* TSalesRepo::GetDataSetFinishedBetween(QDate first, QDate last) {
    // The day after last is the open upper bound, so any time on last counts: with first and last
    // both day D, finishedat runs from D up to, but not including, D + 1.
    return openList(QStringLiteral("where s.finishedat >= %1 and s.finishedat < %2 ")
                        .arg(DateToSql(TDateTime::fromDate(first)),
                             DateToSql(TDateTime::fromDate(last.addDays(1)))));
}

TBaseData* TSalesRepo::openList(const QString& where) {
    // The filter is pasted straight before order by, so a non-empty one must end in a space.
    return GetDataSet(
        // clang-format off
        QStringLiteral(
            "select s.id, s.seq, s.soldat, c.name, s.createdat, s.finishedat, s.total, s.totalCost, "
            "(s.total - s.totalCost) profit "
            "from %1 s "
            "inner join client c on c.id = clientid "
            "%2"
            "order by s.seq")
            // clang-format on
            .arg(tableName, where));
}

void TSalesRepo::ConfigureFields() {
    // Money columns show two decimals; the id column stays in the data but is hidden.
    dataClient->SetFloatFormat({"total=2", "totalCost=2", "profit=2"})
        ->MakeTitles({"seq=Código", "soldat=Data venda", "name=Cliente", "createdat=Data cadastro",
                      "finishedAt=Data fechamento", "totalCost=Custo total", "profit=Lucro"})
        ->MakeInvisible({"id"});
}

std::unique_ptr<TSalesModel> TSalesRepo::GetModelById(const QString& id) {
    auto sale = ReadFirst<TSalesModel>(
        QStringLiteral("select * from %1 where id = %2").arg(tableName, quoted(id)));
    // For an unknown id, the empty model comes back without lines, payments or client.
    if (sale->id.isEmpty())
        return sale;
    // Left joins keep a line whose membership, account or club row is missing, with blank names.
    sale->miles = ReadAll<TSaleMilesModel>(
        // clang-format off
        QStringLiteral(
            "select s.*, c.name clubName, a.name accountName "
            "from sales_miles s "
            "left join account_club ac on ac.id = s.accountclubid "
            "left join account a on a.id = ac.accountid "
            "left join club c on c.id = ac.clubid "
            "where salesid = %1")
            // clang-format on
            .arg(quoted(id)));
    for (const auto& line : sale->miles)
        line->NameFromParts();
    sale->payments = ReadAll<TSalePaymentModel>(
        // clang-format off
        QStringLiteral(
            "select s.*, p.name planname, k.name kindname, c.name cardname "
            "from sales_payment s "
            "left join plan_type p on p.id = s.planid "
            "left join kind_to_str(p.kind) k on 1=1 "
            "left join account_card c on c.id = s.accountcardid  "
            "where salesid = %1")
            // clang-format on
            .arg(quoted(id)));
    // The client is read by the sale's clientId and copied into the model.
    sale->client = *ReadFirst<TClientModel>(
        QStringLiteral("select * from client where id = %1").arg(quoted(sale->clientId)));
    return sale;
}

bool TSalesRepo::Post(TSalesModel& payload) {
    QString error, property;
    // Validation comes first and throws with the failing property, so nothing is read or written
    // for an invalid sale.
    if (!payload.Valid(error, property))
        throw Exception(error, property);
    payload.id = DefaultIfEmpty(payload.id, NewId(), true);
    // A new id finds no stored sale, and the resulting empty model has a null closing date, so new
    // sales pass the finished check.
    const std::unique_ptr<TSalesModel> stored = GetModelById(payload.id);
    if (!stored->finishedAt.isNull()) {
        // a finished sale stays as its stock and receivables were made from it
        if (contents(*stored) == contents(payload))
            return true;
        throw Exception(kFinishedUnchangeable);
    }
    // a closing date finishes the sale only when the user asks to finish it
    if (!payload.finished)
        payload.finishedAt = TDateTime();
    // The client's name feeds the forecasts' history and the movements' buyer, so it is loaded
    // when the payload lacks it.
    if (payload.client.id.isEmpty())
        payload.client = *ReadFirst<TClientModel>(
            QStringLiteral("select * from client where id = %1").arg(quoted(payload.clientId)));

    // what finishing books is worked out before the first statement
    const bool finishing = !payload.finishedAt.isNull();
    std::vector<std::vector<std::unique_ptr<TFinancialForecast>>> forecasts;
    if (finishing) {
        for (const auto& payment : payload.payments) {
            // Payment ids are fixed here so that each forecast's salesPaymentId matches the id the
            // payment is later written with.
            payment->id = DefaultIfEmpty(payment->id, NewId(), true);
            TFinancialForecastModel forecast;
            const bool receipt = payment->plan() && payment->plan()->kind == kRevenue;
            // Only a revenue plan brings money in; expenses and payments without a loaded plan go
            // out.
            forecast.direction = qint16(receipt ? goIn : goOut);
            forecast.planId = payment->planId;
            forecast.amount = payment->amount;
            forecast.status = qint16(fsOpen);
            forecast.splitInstallmentsQuantity = payment->installments;
            forecast.historic = FitHistoric((payment->historic.isEmpty()
                                                 ? QString()
                                                 : payment->historic + QStringLiteral(" - ")) +
                                            QStringLiteral("Venda %1").arg(payload.client.name));
            forecast.salesPaymentId = payment->id;
            // The first due date counts from the sale day, while the closing day becomes the
            // forecast's event day.
            forecast.dueAt = payment->firstInstallment(payload.soldAt);
            forecast.accountCardId = payment->accountCardId;
            forecast.eventDay = payload.finishedAt;
            // Each payment yields its own list of split installments, kept in payment order.
            forecasts.push_back(TSplitInstallmentsUseCase().Run(forecast));
        }
    }

    // Stored ids still listed after the upserts below belong to lines and payments the user
    // dropped, and they get deleted.
    QStringList storedLines, storedPayments;
    for (const auto& line : stored->miles)
        storedLines << line->id;
    for (const auto& payment : stored->payments)
        storedPayments << payment->id;
    TConverterSQL lineSql(QStringLiteral("sales_miles"), {QStringLiteral("id")});
    TConverterSQL paymentSql(QStringLiteral("sales_payment"), {QStringLiteral("id")});
    TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
    Write([&] {
        QStringList memberships;
        for (const auto& line : payload.miles)
            memberships << line->accountClubId;
        // a fee on a card joins its invoice, which must be open
        CardInvoiceLock::LockRefusingClosed(*this, memberships,
                                            CardInvoiceLock::ForecastsOf(forecasts));
        // costed under the memberships' locks: a movement another user committed before counts
        for (const auto& line : payload.miles)
            line->UpdateCost(
                inventory->GetLastByDate(line->accountClubId, payload.soldAt)->averageCost);
        // Totals and prices come after the costs, because the price shares are weighted by the
        // lines' new total costs.
        payload.UpdateTotalCost();
        // The header is written first; each line and payment then gets the sale's id in salesId
        // before its update-or-insert keyed on id.
        WriteEntity(payload);
        for (const auto& line : payload.miles) {
            line->id = DefaultIfEmpty(line->id, NewId(), true);
            line->salesId = payload.id;
            context->SqlExec(lineSql.Data(*line).SQLUpdateOrInsert());
            storedLines.removeAll(line->id);
        }
        for (const auto& payment : payload.payments) {
            payment->id = DefaultIfEmpty(payment->id, NewId(), true);
            payment->salesId = payload.id;
            context->SqlExec(paymentSql.Data(*payment).SQLUpdateOrInsert());
            storedPayments.removeAll(payment->id);
        }
        // Deletes come after the upserts, so only ids absent from the payload remain in the lists.
        for (const QString& dropped : storedLines)
            context->SqlExec(
                QStringLiteral("delete from sales_miles where id = %1").arg(quoted(dropped)));
        for (const QString& dropped : storedPayments)
            context->SqlExec(
                QStringLiteral("delete from sales_payment where id = %1").arg(quoted(dropped)));
        // Movements and forecasts are posted only when finishing, in the same Write as the sale's
        // rows.
        if (finishing) {
            inventory->PostRange(payload.MakeAndGetInventory(), false);
            for (const auto& split : forecasts)
                TSingleton<TFinancialForecastRepo>::GetInstance()->PostRange(split, false);
        }
    });
    return true;
}

bool TSalesRepo::Reverse(const QString& id) {
    const std::unique_ptr<TSalesModel> sale = GetModelById(id);
    // Only a finished sale can be reopened; an unknown id also lands here, since its empty model
    // has no closing date.
    if (sale->finishedAt.isNull())
        throw Exception(kNotFinished);
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    // The claim, then the forecast checks and deletes for each payment, then the inventory removal
    // all run in this one Write call, and any throw stops the steps after it.
    Write([&] {
        // the sale is claimed first: of two users reopening it, the second finds it open
        if (context
                ->SqlExec(QStringLiteral("update sales set finishedat = null where id = %1 and "
                                         "finishedat is not null")
                              .arg(quoted(id)))
                ->rowsAffected() == 0)
            throw Exception(kAlreadyReopened);
        // A payment with any forecast no longer open is refused before anything of it is deleted;
        // e.g. 3 open forecasts read must mean exactly 3 rows deleted.
        for (const auto& payment : sale->payments) {
            const auto made = forecasts->GetListBySalesPaymentId(payment->id);
            for (const auto& forecast : made)
                if (forecast->status != fsOpen)
                    throw Exception(TFinancialForecastRepo::AlreadyPaid());
            // one paid meanwhile on another machine makes the count differ
            if (context
                    ->SqlExec(QStringLiteral("delete from financial_forecast where "
                                             "salespaymentid = %1 and status = %2")
                                  .arg(quoted(payment->id))
                                  .arg(int(fsOpen)))
                    ->rowsAffected() != int(made.size()))
                throw Exception(TFinancialForecastRepo::AlreadyPaid());
        }
        TSingleton<TInventoryRepo>::GetInstance()->RemoveBySalesId(id);
    });
    return true;
}
