// The card list and the purchases of one invoice read what they show, not more: the list against
// its purchases summed in the engine, the purchases against a plain select of the same rows, in a
// book of 50 cards and 20,000 card purchases over five years. The card list and closing an invoice
// cost no more with five years of closed invoices behind them than with one.

#include "BenchSupport.h"
#include "cards/AcCardInvoiceRepo.h"
#include "cards/AccountCardRepo.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/InvocePayementModel.h"
#include "cards/ReopenInvoiceUseCase.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A holder with 50 cards, in a new book at path.
void createCards(TBaseContext& db, const QString& path) {
    CreateBook(db, path);
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank', 0, 'Banco', 0)");
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 50) do begin "
               "insert into account_card (id, accountid, name, closeday, dueday, creditlimit) "
               "values ('k-' || :i, 'a', 'Cartão ' || :i, 1 + mod(:i, 28), 1 + mod(:i * 7, 31), "
               "10000); i = i + 1; end end");
}

void createBook(const QString& path) {
    TBaseContext db;
    createCards(db, path);
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 20000) do begin "
               "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
               "status, installment, quantityinstallments, historic, eventday, accountcardid) "
               "values ('f-' || :i, 0, 1, 'exp', 10 + mod(:i, 90), dateadd(mod(:i * 7, 1826) day "
               "to timestamp '2020-01-01 00:00:00'), 0, 1, 1, 'Compra', timestamp '2019-12-20 "
               "00:00:00', 'k-' || mod(:i, 50)); i = i + 1; end end");
    db.Transacao()->commit();
    db.desconectar();
}

// 50 cards with 4,000 purchases a year over the given years up to three months ahead, every
// invoice before this month closed: books that differ only in their closed history.
void createHistoryBook(const QString& path, int years) {
    TBaseContext db;
    createCards(db, path);
    const int days = years * 365;
    db.SqlExec(QStringLiteral(
                   "execute block as declare i integer = 0; begin while (i < %1) do begin "
                   "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
                   "status, installment, quantityinstallments, historic, eventday, "
                   "accountcardid) values ('f-' || :i, 0, 1, 'exp', 10 + mod(:i, 90), "
                   "dateadd(mod(:i * 7, %2) - %3 day to cast(current_date as timestamp)), 0, 1, "
                   "1, 'Compra', timestamp '2019-12-20 00:00:00', 'k-' || mod(:i, 50)); i = i + "
                   "1; end end")
                   .arg(4000 * years)
                   .arg(days + 90)
                   .arg(days));
    db.SqlExec("update invoice_card set status = 1 where year_ * 12 + month_ < extract(year from "
               "current_date) * 12 + extract(month from current_date)");
    db.Transacao()->commit();
    db.desconectar();
}

// The card list of the book at path, once per round.
void timeCardList(const QString& path, int rounds, std::vector<double>& times) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    TAccountCardRepo* cards = TSingleton<TAccountCardRepo>::GetInstance();
    for (int round = 0; round < rounds; ++round)
        times.push_back(millisecondsOf([&] { cards->GetDataSetActives(); }));
    TSingletons::ReleaseAll();
}

// Closing this month's invoice of one card and reopening it, once per round.
void timeCloseAndReopen(const QString& path, int rounds, std::vector<double>& times) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    const QDate today = QDate::currentDate();
    TSingleton<TAcCardInvoiceRepo>::GetInstance(); // connects through the source
    TInvocePayementModel payment;
    payment.accountCardId = "k-7";
    payment.invoiceId = TSingleton<TBaseContext>::GetInstance()
                            ->SqlScalar(QString("select id from invoice_card where accountcardid "
                                                "= 'k-7' and year_ = %1 and month_ = %2")
                                            .arg(today.year())
                                            .arg(today.month()))
                            .AsString;
    payment.dueAt = TDateTime::fromDate(today);
    payment.paidAt = payment.dueAt;
    payment.bankPlanId = "bank";
    payment.historic = "Fatura";
    payment.amount = Money::fromCents(100000);
    // the total the closing panel shows, which the closing checks
    payment.invoiceAmount =
        Money::fromDecimal(TSingleton<TBaseContext>::GetInstance()
                               ->SqlScalar("select amount from invoice_card_vw where id = " +
                                           TBaseContext::QuotedStr(payment.invoiceId))
                               .AsString);
    payment.expensePlanId = "exp";
    payment.expenseHistoric = "Diferença";
    for (int round = 0; round < rounds; ++round)
        times.push_back(millisecondsOf([&] {
            TCloseInvoiceUseCase close;
            TReopenInvoiceUseCase reopen;
            if (!close.Run(payment) || !reopen.Run(payment.invoiceId)) {
                std::fprintf(stderr, "%s%s\n", qPrintable(close.lastError),
                             qPrintable(reopen.lastError));
                std::exit(1);
            }
        }));
    TSingletons::ReleaseAll();
}

// Each book's operation timed in alternating halves, so that the machine's noise falls on both.
void compareBooks(const char* what, const QString& oneYear, const QString& fiveYears,
                  void (*timed)(const QString&, int, std::vector<double>&), double goal) {
    std::vector<double> few, many;
    timed(oneYear, 3, few); // warm-up
    timed(fiveYears, 3, many);
    few.clear();
    many.clear();
    for (int half = 0; half < 4; ++half) {
        timed(oneYear, 11, few);
        timed(fiveYears, 11, many);
    }
    std::printf("%s, past invoices closed: 1 year %7.3f ms  5 years %7.3f ms  ratio %.2f "
                "(goal <= %.1f)\n",
                what, median(few), median(many), median(many) / median(few), goal);
}

// The card list reads what is open, and closing touches one month: five years of closed
// invoices cost them no more than one.
void againstHistory(const QString& folder) {
    const QString oneYear = folder + "/one-year.fdb";
    const QString fiveYears = folder + "/five-years.fdb";
    createHistoryBook(oneYear, 1);
    createHistoryBook(fiveYears, 5);
    compareBooks("card list", oneYear, fiveYears, timeCardList, 1.3);
    compareBooks("closing and reopening an invoice", oneYear, fiveYears, timeCloseAndReopen, 1.5);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.path() + "/cards.fdb";
    std::printf("create a book of 50 cards and 20,000 purchases: %.0f ms\n",
                millisecondsOf([&] { createBook(path); }));
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    TAccountCardRepo* cards = TSingleton<TAccountCardRepo>::GetInstance();
    TAcCardInvoiceRepo* invoices = TSingleton<TAcCardInvoiceRepo>::GetInstance();
    TBaseContext* context = TSingleton<TBaseContext>::GetInstance();

    std::vector<double> list, summed, listRatios, purchases, plainPurchases;
    int rows = 0, bought = 0;
    TBaseData* year = invoices->GetDataSetActives("k-7", 2022);
    // each pair alternates, so that the machine's noise falls on both sides
    for (int round = 0; round < 31; ++round) {
        list.push_back(millisecondsOf([&] { rows = cards->GetDataSetActives()->Count(); }));
        // the floor: the same purchases summed by card and month in the engine
        summed.push_back(millisecondsOf([&] {
            context->NewClientOOP("select f.accountcardid, extract(year from f.dueat), "
                                  "extract(month from f.dueat), sum(f.amount) "
                                  "from financial_forecast f "
                                  "where f.accountcardid is not null "
                                  "group by 1, 2, 3");
        }));
        listRatios.push_back(list.back() / summed.back());
    }
    for (int round = 0; round < 61; ++round) {
        const int month = round % 12 + 1;
        purchases.push_back(millisecondsOf([&] {
            year->SetRecNo(month); // the purchases follow the cursor
            bought = invoices->dataPurchases()->Count();
        }));
        plainPurchases.push_back(millisecondsOf([&] {
            const QDate first(2022, month, 1);
            context->NewClientOOP(
                QString("select f.id, f.eventday, f.amount, f.historic, f.installment, "
                        "f.quantityInstallments, f.dueat from financial_forecast f where "
                        "f.accountcardid = 'k-7' and f.dueat >= '%1' and f.dueat <= '%2'")
                    .arg(first.toString(Qt::ISODate),
                         first.addDays(first.daysInMonth() - 1).toString(Qt::ISODate)));
        }));
    }
    if (rows != 50 || bought == 0) {
        std::fprintf(stderr, "unexpected lists: %d cards, %d purchases\n", rows, bought);
        return 1;
    }
    const TRatios listSpread = RatiosOf(listRatios);
    std::printf("card list (50 cards):     %7.3f ms  its 20,000 purchases summed in the engine: "
                "%7.3f ms  per-round ratio median %.2f min %.2f max %.2f (goal <= 2)\n",
                median(list), median(summed), listSpread.median, listSpread.min, listSpread.max);
    std::printf("purchases of one invoice: %7.3f ms  plain select of the same rows:       "
                "%7.3f ms  ratio %.2f (goal <= 2)\n",
                median(purchases), median(plainPurchases),
                median(purchases) / median(plainPurchases));
    TSingletons::ReleaseAll();
    againstHistory(folder.path());
    return 0;
}
