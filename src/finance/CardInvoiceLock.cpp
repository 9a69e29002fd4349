/*
 * Locks the card invoices that a set of forecasts writes into or moves out of, together with any
 * other owners, in one LockOwners call. The month keys come from the forecasts' new due dates and,
 * for stored forecasts, from their card and due date as saved. The invoices of those months are
 * read per card and locked. LockRefusingClosed then reads them again under the lock and raises on
 * a closed one. ForecastsOf flattens installment lists into borrowed pointers for these calls.
 */
#include "CardInvoiceLock.h"

#include "FinancialForecastEtd.h"
#include "base/Exception.h"
#include "data/BaseRepo.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Months counted from year zero so that a range query works across year ends; for example, year
// 10, month 3 gives 10 * 12 + 2 = 122.
int monthIndex(TDateTime day) {
    const QDate date = day.date();
    return date.year() * 12 + date.month() - 1;
}

struct Invoice {
    QString id;
    int year = 0;
    int month = 0;
    qint16 status = 0;
    QString cardName;
};

// the months each card has forecasts written in or moved from, as year * 12 + month - 1
using CardMonths = QHash<QString, QSet<int>>;

// A forecast without a card or a due date adds no new month, but a stored one still adds the month
// it is leaving.
CardMonths monthsOf(TBaseContext& context,
                    const std::vector<const TFinancialForecast*>& forecasts) {
    CardMonths months;
    for (const TFinancialForecast* forecast : forecasts) {
        if (!forecast->accountCardId.trimmed().isEmpty() && !forecast->dueAt.isNull())
            months[forecast->accountCardId].insert(monthIndex(forecast->dueAt));
        // A forecast not yet saved has no stored row to check.
        if (forecast->id.trimmed().isEmpty())
            continue;
        // a forecast moved away from a closed invoice would change that invoice's books
        const std::unique_ptr<TBaseData> stored = context.NewClientOOP(
            // clang-format off
            QStringLiteral(
                "select f.accountcardid, f.dueat "
                "from financial_forecast f "
                "where f.id = %1 and f.accountcardid is not null")
                // clang-format on
                .arg(TBaseContext::QuotedStr(forecast->id)));
        if (!stored->IsEmpty())
            months[stored->fstr(QStringLiteral("accountcardid"))].insert(
                monthIndex(stored->fdatet(QStringLiteral("dueat"))));
    }
    return months;
}

// the invoices of those months that exist, read as they are committed now
std::vector<Invoice> invoicesOf(TBaseContext& context, const CardMonths& months) {
    std::vector<Invoice> invoices;
    for (auto card = months.cbegin(); card != months.cend(); ++card) {
        // One query per card covers the range from the smallest to the largest month, and the
        // filter below drops the months in between; with months {10, 14}, invoices for 11 to 13
        // are read but not kept.
        const auto [first, last] = std::minmax_element(card->begin(), card->end());
        const std::unique_ptr<TBaseData> rows = context.NewClientOOP(
            // clang-format off
            QStringLiteral(
                "select i.id, i.year_, i.month_, i.status, ac.name "
                "from invoice_card i "
                "inner join account_card ac on ac.id = i.accountcardid "
                "where i.accountcardid = %1 and i.year_ * 12 + i.month_ - 1 between %2 and %3 "
                "order by i.year_, i.month_")
                // clang-format on
                .arg(TBaseContext::QuotedStr(card.key()))
                .arg(*first)
                .arg(*last));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            Invoice invoice{rows->fstr(QStringLiteral("id")), rows->fint(QStringLiteral("year_")),
                            rows->fint(QStringLiteral("month_")),
                            qint16(rows->fint(QStringLiteral("status"))),
                            rows->fstr(QStringLiteral("name"))};
            if (card->contains(invoice.year * 12 + invoice.month - 1))
                invoices.push_back(invoice);
        }
    }
    return invoices;
}

// the forecasts' months, once their invoices are locked with the owners
CardMonths lockMonths(TBaseRepo& repo, const QStringList& owners,
                      const std::vector<const TFinancialForecast*>& forecasts) {
    // The invoices are read through the global context rather than through the repo that takes the
    // locks.
    TBaseContext& context = *TSingleton<TBaseContext>::GetInstance();
    CardMonths months = monthsOf(context, forecasts);
    // The caller's owners come first, followed by each invoice id, so everything is locked in the
    // same single call.
    QStringList locked = owners;
    for (const Invoice& invoice : invoicesOf(context, months))
        locked << invoice.id;
    repo.LockOwners(locked);
    return months;
}

} // namespace

void CardInvoiceLock::Lock(TBaseRepo& repo, const QStringList& owners,
                           const std::vector<const TFinancialForecast*>& forecasts) {
    lockMonths(repo, owners, forecasts);
}

void CardInvoiceLock::LockRefusingClosed(TBaseRepo& repo, const QStringList& owners,
                                         const std::vector<const TFinancialForecast*>& forecasts) {
    const CardMonths months = lockMonths(repo, owners, forecasts);
    // read again under the lock: a closing that went first is seen now
    for (const Invoice& invoice : invoicesOf(*TSingleton<TBaseContext>::GetInstance(), months))
        if (invoice.status == qint16(EnumInvoiceCardStatus::Closed))
            throw Exception(ClosedMessage(invoice.year, invoice.month, invoice.cardName));
}

QString CardInvoiceLock::ClosedMessage(int year, int month, const QString& cardName) {
    // The month is padded to two digits, so month 3 prints as 03.
    return QStringLiteral("A fatura %1/%2 do cartão %3 já está fechada: reabra a fatura para "
                          "incluir esta compra.")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year)
        .arg(cardName);
}

std::vector<const TFinancialForecast*>
CardInvoiceLock::ForecastsOf(const TInstallments& installments) {
    // The pointers borrow from the installments, which must stay alive while the lock call uses
    // them.
    std::vector<const TFinancialForecast*> forecasts;
    for (const auto& installment : installments)
        forecasts.push_back(installment.get());
    return forecasts;
}

std::vector<const TFinancialForecast*>
CardInvoiceLock::ForecastsOf(const std::vector<TInstallments>& payments) {
    std::vector<const TFinancialForecast*> forecasts;
    for (const TInstallments& installments : payments)
        for (const auto& installment : installments)
            forecasts.push_back(installment.get());
    return forecasts;
}
