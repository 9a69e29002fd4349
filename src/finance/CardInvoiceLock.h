#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TBaseRepo;
class TFinancialForecast;

// A card's forecast belongs to the invoice of its card and due month. Whoever writes one takes
// that invoice's lock, as closing, reopening and advancing it do: a purchase saved while
// another user closes the invoice is then either in the closing's total or refused.
namespace CardInvoiceLock {

// Takes in one LockOwners call the operation's other owners (banks, memberships, ...) and the
// invoices the card forecasts fall in, and those they are stored in now. Forecasts without a
// card lock nothing.
void Lock(TBaseRepo& repo, const QStringList& owners,
          const std::vector<const TFinancialForecast*>& forecasts);
// The same; then, before anything is written, refuses a forecast whose invoice is closed.
void LockRefusingClosed(TBaseRepo& repo, const QStringList& owners,
                        const std::vector<const TFinancialForecast*>& forecasts);

// The forecasts of an operation as the lock takes them: the installments of one payment, or of
// several.
using TInstallments = std::vector<std::unique_ptr<TFinancialForecast>>;
std::vector<const TFinancialForecast*> ForecastsOf(const TInstallments& installments);
std::vector<const TFinancialForecast*> ForecastsOf(const std::vector<TInstallments>& payments);

// "A fatura 01/2027 do cartão Visa já está fechada: ..."
QString ClosedMessage(int year, int month, const QString& cardName);

} // namespace CardInvoiceLock
