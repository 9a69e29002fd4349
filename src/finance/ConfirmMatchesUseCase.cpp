/*
 * Turns each confirmed statement proposal into a payment and validates all of them first. Then,
 * inside Attempt, it pays and reconciles them one by one. Before each payment it locks the line's
 * bank account and rereads the forecast's status and record version. A forecast no longer as
 * proposed, a write conflict, or a line that Reconcile refuses all end in the same Conflict
 * exception, which stops the loop.
 */
#include "ConfirmMatchesUseCase.h"

#include "FinancialPaymentUseCase.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/WriteConflict.h"

std::function<void(int written)> TConfirmMatchesUseCase::PaymentWritten;

namespace {

// The line's sign is dropped from the amount and its day is shown as dd/MM/yyyy.
Exception Conflict(const TStatementProposal& pair) {
    return Exception(QStringLiteral("O lançamento de %1 (R$ %2) já foi conciliado, ou a conta "
                                    "proposta já foi paga, talvez por outro usuário. Nada foi "
                                    "gravado; a lista foi atualizada.")
                         .arg(pair.line.postedAt.toString(QStringLiteral("dd/MM/yyyy")),
                              pair.line.amount.abs().format()));
}

// whether the forecast is still open and as it was when proposed
bool StillAsProposed(TBaseContext* context, const TOpenForecast& forecast) {
    // Reads in the context's current transaction. A missing row counts as changed, because eof
    // makes the result false.
    FbQuery query(context->Banco(), context->Transacao());
    query.setSql(
        // clang-format off
        QStringLiteral(
            "select status, rdb$record_version "
            "from financial_forecast "
            "where id = :id"));
    // clang-format on
    query.setParam(0, forecast.id);
    query.open();
    const bool same =
        !query.eof() && query.asInt64(0) == fsOpen && query.asInt64(1) == forecast.version;
    query.close();
    return same;
}

} // namespace

// Pays the absolute value of the line, so a line of -150 and one of 150 both pay 150. The event
// day falls back to the due day when it is invalid, and a blank forecast description takes the
// line's.
TFinancialPaymentModel TConfirmMatchesUseCase::PaymentOf(const TStatementProposal& pair) {
    TFinancialPaymentModel payment;
    payment.foreCastId = pair.forecast.id;
    payment.planId = pair.forecast.planId;
    payment.direction = pair.forecast.direction;
    payment.amount = pair.line.amount.abs();
    payment.paidAt = TDateTime::fromDate(pair.line.postedAt);
    payment.eventDay = TDateTime::fromDate(pair.forecast.eventDay.isValid() ? pair.forecast.eventDay
                                                                            : pair.forecast.dueAt);
    payment.bankPlanId = pair.line.planId;
    payment.historic =
        pair.forecast.historic.trimmed().isEmpty() ? pair.line.historic : pair.forecast.historic;
    return payment;
}

bool TConfirmMatchesUseCase::Run(const std::vector<TStatementProposal>& pairs) {
    const QString className = QStringLiteral("TConfirmMatchesUseCase");
    std::vector<TFinancialPaymentModel> payments;
    // Every payment is checked before anything is locked or written. The first invalid one returns
    // Fail with its forecast id.
    for (const TStatementProposal& pair : pairs) {
        QString error;
        payments.push_back(PaymentOf(pair));
        if (!payments.back().Valid(error))
            return Fail(className, error, pair.forecast.id);
    }
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    TBankStatementRepo* statements = TSingleton<TBankStatementRepo>::GetInstance();
    TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
    return Attempt(className, QString(), [&] {
        for (size_t i = 0; i < pairs.size(); ++i) {
            const TStatementProposal& pair = pairs[i];
            QString closeId;
            try {
                // The line's bank account is locked before the forecast is reread and paid.
                entries->LockOwners({pair.line.planId});
                if (StillAsProposed(context, pair.forecast))
                    closeId = TFinancialPaymentUseCase::Pay(payments[i]);
            } catch (const Exception& error) {
                // another user holds the bank or the forecast, or paid or changed it meanwhile
                if (!IsWriteConflict(error) && StillAsProposed(context, pair.forecast))
                    throw;
            }
            // closeId stays empty when the forecast changed or a conflict was swallowed above. A
            // false from Reconcile means the line was taken. Both cases throw Conflict.
            if (closeId.isEmpty() || !statements->Reconcile(pair.line.id, closeId))
                throw Conflict(pair);
            // Gets the count written so far: 1 after the first pair, 2 after the second.
            if (PaymentWritten)
                PaymentWritten(int(i) + 1);
        }
        return true;
    });
}
