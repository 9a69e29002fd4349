/*
 * Stores point batches: it lists the active ones, reads one with its payments, and writes one
 * together with its payables and inventory movements. Post does every check and calculation first:
 * the batch's own check, the installment range, the last movements of the destination and the
 * source, the cost, and one split payable per payment. Only then does it open Write. Inside Write
 * it locks card invoices, upserts the batch and its payments, posts the forecasts, reads the
 * source again and posts movements recalculated from that reading. Remove only deactivates.
 */
#include "BatchRepo.h"

#include "BatchModelHelper.h"
#include "InventoryRepo.h"
#include "base/Exception.h"
#include "base/UserLocale.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/CardInvoiceLock.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/SplitInstallmentsUseCase.h"

TBatchRepo::TBatchRepo() {
    tableName = QStringLiteral("batch");
}

TBaseData* TBatchRepo::GetDataSetActives() {
    // The operation column shows 'Compra' for type 0 and 'Transferência' for any other type. For
    // transfers, the club column joins the source and destination club names with an arrow. The
    // inner join on the destination membership drops any batch without a matching account_club
    // row.
    return GetDataSet(QStringLiteral(
        // clang-format off
        "select b.seq, b.createdat, ad.name conta, "
        " iif(b.typeoperation = 0, 'Compra', 'Transferência') operacao, "
        "trim(coalesce(cs.name, '') || iif(b.typeoperation = 0, '', ' -> ') || coalesce(cd.name, '')) Clube, "
        "b.quantity, b.historic, b.bonusdestiny, b.bonussource, b.id, b.accountclubid, "
        "b.accountclubsourceid, b.typeoperation "
        "from batch b "
        "inner join account_club acd on acd.id = b.accountclubid "
        "left join account ad on ad.id = acd.accountid "
        "left join club cd on cd.id = acd.clubid "
        "left join account_club acs on acs.id = b.accountclubsourceid "
        "left join account a1s on a1s.id = acs.accountid "
        "left join club cs on cs.id = acs.clubid "
        "where b.isactive = 1 "
        "order by b.createdat desc"));
    // clang-format on
}

void TBatchRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    // The ids stay in the dataset for the code to use and are only hidden from the grid.
    dataClient->MakeInvisible({"id", "accountclubid", "accountclubsourceid", "typeoperation"})
        ->SizeTitles({"historic"}, 3)
        ->SizeTitles({"clube"}, 2.2)
        ->SizeTitles({"conta"}, 1.2)
        ->MakeTitles({"createdat=Data", "seq=Código", "quantity=Quantidade", "historic=Histórico",
                      "bonusdestiny=Bônus Transferência", "bonussource=Bônus de volta"});
}

std::unique_ptr<TBatchModel> TBatchRepo::GetModel(const QString& id) {
    // Because of the inner join, a batch whose membership row is gone is read as not found.
    auto batch = ReadFirst<TBatchModel>(
        // clang-format off
        QStringLiteral(
            "select b.*, ac.accountid "
            "from batch b "
            "inner join account_club ac on ac.id = b.accountclubid "
            "where b.id = %1")
            // clang-format on
            .arg(TBaseContext::QuotedStr(id)));
    // Payments are read only for a batch that was found, so a missing one comes back with an empty
    // id and no payments.
    if (!batch->id.isEmpty())
        batch->payments = ReadAll<TBatchPaymentModel>(
            QStringLiteral("select p.* from batch_payment p where p.batchid = %1")
                .arg(TBaseContext::QuotedStr(id)));
    return batch;
}

bool TBatchRepo::Post(TBatchModel& payload) {
    QString error, property;
    // The property named by the failing check travels with the exception.
    if (!payload.Valid(error, property))
        throw Exception(error, property);
    // 0 means paid in cash; anything outside 0 to maxInstallments is refused before any id is
    // assigned or anything is read.
    for (const auto& payment : payload.payments)
        if (payment->installments < 0 || payment->installments > TBatchPayment::maxInstallments)
            throw Exception(
                QStringLiteral("O número de parcelas de um pagamento vai de 0 (à vista) a %1; "
                               "%2 não é aceito.")
                    .arg(TBatchPayment::maxInstallments)
                    .arg(UserLocale().toString(payment->installments)));
    payload.id = DefaultIfEmpty(payload.id, NewId(), true);
    TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    payload.lastInventoryDestiny =
        *inventory->GetLastByDate(payload.accountClubId, payload.createdAt);
    // A blank or whitespace-only source means a purchase: an empty model is used, so the source's
    // average cost and balance are zero.
    payload.lastInventorySource =
        payload.accountClubSourceId.trimmed().isEmpty()
            ? TInventoryModel()
            : *inventory->GetLastByDate(payload.accountClubSourceId, payload.createdAt);

    // everything is worked out and checked before the first statement
    const TInventoryCostModel cost = TBatchModelHelper::CalculateCost(payload);
    // payables[i] holds the installments of payments[i]; the write loop below relies on this
    // matching order.
    std::vector<std::vector<std::unique_ptr<TFinancialForecast>>> payables;
    for (const auto& payment : payload.payments) {
        // Ids are fixed here so that each forecast can point at its payment through batchPaymentId
        // before anything is written.
        payment->id = DefaultIfEmpty(payment->id, NewId(), true);
        payment->batchId = payload.id;
        TFinancialForecastModel forecast;
        forecast.direction = qint16(goOut);
        forecast.planId = payment->planId;
        forecast.amount = payment->amount;
        forecast.status = qint16(fsOpen);
        forecast.splitInstallmentsQuantity = qint16(payment->installments);
        forecast.historic = FitHistoric(payload.historic);
        forecast.eventDay = payload.createdAt;
        forecast.batchPaymentId = payment->id;
        forecast.dueAt = payment->firstInstallment;
        forecast.accountCardId = payment->accountCardId;
        // Each forecast is checked outside the transaction, so a bad payment stops Post before any
        // statement runs.
        if (!forecast.Valid(error))
            throw Exception(error);
        payables.push_back(TSplitInstallmentsUseCase().Run(forecast));
    }

    TConverterSQL paymentSql(QStringLiteral("batch_payment"), QStringList{QStringLiteral("id")});
    Write([&] {
        // The batch's own memberships and those of every calculated movement are locked together
        // with the payables' card invoices; the source may be empty here.
        QStringList memberships{payload.accountClubId, payload.accountClubSourceId};
        for (const auto& item : cost.items)
            memberships << item->accountClubId;
        // a payment on a card joins its invoice, which must be open
        CardInvoiceLock::LockRefusingClosed(*this, memberships,
                                            CardInvoiceLock::ForecastsOf(payables));
        // The list form of QString::arg fills %1 to %9 in one call, so the trailing .arg fills %10
        // with typeOperation. The historic is cut to 64 characters.
        context->SqlExec(
            // clang-format off
            QStringLiteral(
                "update or insert into %1 (id, accountClubId, createdAt, historic, quantity, accountclubsourceid, bonusDestiny, bonusSource, typeOperation) "
                "values (%2, %3, %4, %5, %6, %7, %8, %9, %10) "
                "matching (id)")
                // clang-format on
                .arg(tableName, TBaseContext::QuotedStr(payload.id),
                     TBaseContext::QuotedStr(payload.accountClubId),
                     DateTimeToSql(payload.createdAt),
                     TBaseContext::QuotedStr(payload.historic.left(64)),
                     TBaseContext::float_fb(payload.quantity),
                     TBaseContext::StrNullDef(payload.accountClubSourceId.trimmed()),
                     TBaseContext::float_fb(payload.bonusDestiny),
                     TBaseContext::float_fb(payload.bonusSource))
                .arg(payload.typeOperation));
        // The index keeps each payment together with its own installments.
        for (size_t i = 0; i < payload.payments.size(); ++i) {
            context->SqlExec(paymentSql.Data(*payload.payments[i]).SQLUpdateOrInsert());
            forecasts->PostRange(payables[i], false);
        }
        // the source's average read again under its lock: a movement committed meanwhile counts
        if (!payload.accountClubSourceId.trimmed().isEmpty())
            payload.lastInventorySource =
                *inventory->GetLastByDate(payload.accountClubSourceId, payload.createdAt);
        // The cost is worked out again from the fresh source reading, so the earlier result is
        // used only for the lock's membership list and for failing early.
        inventory->PostRange(TBatchModelHelper::CalculateCost(payload).items, false);
    });
    return true;
}

// The row is kept and only deactivated.
bool TBatchRepo::Remove(const QString& id) {
    return Deactivate(id);
}
