/*
 * Divides an unsaved forecast into monthly copies converted from the payload, numbering them,
 * spreading the cents and sharing one new splitId when there are two or more; any std::exception
 * is recorded in lastError and thrown again as an Exception.
 */
#include "SplitInstallmentsUseCase.h"

#include "HelperConverter.h"
#include "base/Exception.h"
#include "data/HelperUtils.h"

std::vector<std::unique_ptr<TFinancialForecast>>
TSplitInstallmentsUseCase::Run(TFinancialForecastModel& payload) {
    std::vector<std::unique_ptr<TFinancialForecast>> result;
    try {
        // a saved forecast is never divided again
        const qint16 quantity =
            payload.splitInstallmentsQuantity > 1 && payload.id.trimmed().isEmpty()
                ? payload.splitInstallmentsQuantity
                : qint16(1);
        payload.splitInstallmentsQuantity = quantity;
        // Example: 10000 cents in 3 gives 3333 each and a remainder of 1, so the first installment
        // gets 3334.
        const qint64 per = payload.amount.cents() / quantity;
        const qint64 remainder = payload.amount.cents() - per * quantity;
        // A single installment keeps an empty splitId.
        const QString splitId = quantity >= 2 ? NewId() : QString();
        const TDateTime firstDue = payload.dueAt.dateOnly();
        for (int i = 1; i <= quantity; ++i) {
            auto installment = Converter::Convert<TFinancialForecast>(payload);
            installment->installment = qint16(i);
            installment->quantityInstallments = quantity;
            installment->amount = Money::fromCents(i == 1 ? per + remainder : per);
            // each from the first due date, so a 31st comes back after a shorter month
            installment->dueAt = IncMonth(firstDue, i - 1);
            installment->splitId = splitId;
            result.push_back(std::move(installment));
        }
    } catch (const std::exception& error) {
        // No partial list survives a failure.
        result.clear();
        lastError = QString::fromUtf8(error.what());
        throw Exception(lastError);
    }
    return result;
}
