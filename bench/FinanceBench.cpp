// Paying a forecast and reversing the payment must not grow with the size of the book: the same
// work in a book of 20,000 entries and 5,000 forecasts over five years and in one of 100 entries.

#include "BenchSupport.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseSchema.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/ReopenForeCastUseCase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A book of n entries on one bank account, without forced writes, and n / 4 forecasts, every other
// one paid, spread over five years from 2020; the open forecasts to pay are due after the book's
// last day.
void createBook(const QString& path, int entries) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank', 0, 'Banco', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Receita', 1)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('oin', 0, 'Outras', 3)");
    db.SqlExec(QStringLiteral(
                   "execute block as declare i integer = 0; begin while (i < %1) do begin "
                   "insert into financial (id, seq, direction, planid, amount, paidat, historic, "
                   "closeid) values ('e-' || :i, 0, mod(:i, 2), 'bank', 10 + mod(:i, 13), "
                   "dateadd(:i * 1826 / %1 day to timestamp '2020-01-01 00:00:00'), 'Lançamento', "
                   "iif(mod(:i, 2) = 0, 'close-' || :i, '')); i = i + 1; end end")
                   .arg(entries));
    db.SqlExec(
        QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into financial_forecast (id, seq, direction, planid, amount, dueat, status, "
            "paidat, installment, quantityinstallments, historic, eventday, closeid) values "
            "('f-' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 100, "
            "dateadd(:i * 1826 / %1 day to timestamp '2020-01-01 00:00:00'), mod(:i, 2), "
            "iif(mod(:i, 2) = 1, dateadd(:i * 1826 / %1 day to timestamp '2020-01-01 00:00:00'), "
            "null), 1, 1, 'Previsão', timestamp '2020-01-01 00:00:00', "
            "iif(mod(:i, 2) = 1, 'close-' || (:i - 1), null)); i = i + 1; end end")
            .arg(std::max(entries / 4, 1)));
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 21) do begin "
               "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
               "status, installment, quantityinstallments, historic, eventday) values "
               "('pay-' || :i, 0, 0, 'rev', 100, timestamp '2025-01-10 00:00:00', 0, 1, 1, "
               "'A receber', timestamp '2025-01-01 00:00:00'); i = i + 1; end end");
    db.Transacao()->commit();
    db.desconectar();
}

struct Timings {
    std::vector<double> pay, reverse;
};

// The book's last day: every later daily balance moves with a payment dated before it.
const QDate kLastDay(2024, 12, 31);

// Receives 103.50 on a forecast of 100.00 (a difference of its own) and reverses it, once per
// round, on the book at path, paid on paidAt.
void measure(const QString& path, int rounds, Timings& timings,
             QDate paidAt = kLastDay.addDays(10)) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    for (int i = 0; i < rounds; ++i) {
        const QString id = QStringLiteral("pay-%1").arg(i % 21);
        TFinancialPaymentModel payment;
        payment.foreCastId = id;
        payment.direction = 0;
        payment.planId = "rev";
        payment.eventDay = TDateTime::fromDate(QDate(2025, 1, 1));
        payment.paidAt = TDateTime::fromDate(paidAt);
        payment.amount = Money::fromDecimal("103.50");
        payment.bankPlanId = "bank";
        payment.historic = "Recebimento";
        payment.difAmount = Money::fromDecimal("3.50");
        payment.difPlanId = "oin";
        payment.difHistoric = "Juros";
        TFinancialPaymentUseCase pay;
        TReopenForeCastUseCase reopen;
        bool paid = false, reopened = false;
        timings.pay.push_back(millisecondsOf([&] { paid = pay.Run(payment); }));
        timings.reverse.push_back(millisecondsOf([&] { reopened = reopen.Run(id); }));
        if (!paid || !reopened || forecasts->GetModel(id)->status != 0) {
            std::fprintf(stderr, "round %d failed: %s%s\n", i, qPrintable(pay.lastError),
                         qPrintable(reopen.lastError));
            std::exit(1);
        }
    }
    TSingletons::ReleaseAll();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString small = folder.path() + "/small.fdb";
    const QString large = folder.path() + "/large.fdb";
    const double fillSmall = millisecondsOf([&] { createBook(small, 100); });
    const double fillLarge = millisecondsOf([&] { createBook(large, 20000); });
    std::printf("create books of 100 and 20,000 entries:         %.0f ms, %.0f ms\n", fillSmall,
                fillLarge);

    Timings few, many;
    measure(small, 3, few); // warm-up
    measure(large, 3, many);
    few = {};
    many = {};
    // alternating halves spread the machine's noise over both books
    for (int half = 0; half < 2; ++half) {
        measure(small, 21, few);
        measure(large, 21, many);
    }
    const auto report = [](const char* what, const std::vector<double>& a,
                           const std::vector<double>& b) {
        std::printf("%-10s 100-entry book: %7.3f ms  20,000-entry book: %7.3f ms  ratio %.2f\n",
                    what, median(a), median(b), median(b) / median(a));
    };
    report("pay", few.pay, many.pay);
    report("reverse", few.reverse, many.reverse);
    std::vector<double> fewTotal, manyTotal;
    for (size_t i = 0; i < few.pay.size(); ++i) {
        fewTotal.push_back(few.pay[i] + few.reverse[i]);
        manyTotal.push_back(many.pay[i] + many.reverse[i]);
    }
    report("both", fewTotal, manyTotal);
    std::printf("ratio pay and reverse, 20,000 / 100:            %.2f (goal <= 1.5)\n",
                median(manyTotal) / median(fewTotal));

    // Dated in the middle of the book, the payment moves every later daily balance: its cost
    // should follow the days after it, not the size of the book.
    const auto both = [](const Timings& timings) {
        std::vector<double> total;
        for (size_t i = 0; i < timings.pay.size(); ++i)
            total.push_back(timings.pay[i] + timings.reverse[i]);
        return median(total);
    };
    const QDate middle = kLastDay.addDays(-913);
    Timings midFew, midMany;
    for (int half = 0; half < 2; ++half) {
        measure(small, 11, midFew, middle);
        measure(large, 11, midMany, middle);
    }
    std::printf("mid-book (%s), pay and reverse: 100-entry book: %7.3f ms  20,000-entry "
                "book: %7.3f ms  ratio %.2f\n",
                qPrintable(middle.toString(Qt::ISODate)), both(midFew), both(midMany),
                both(midMany) / both(midFew));
    std::printf("ratio mid-book / after the last day, 20,000:    %.2f\n",
                both(midMany) / median(manyTotal));
    std::printf("20,000-entry book, pay and reverse by the days after the payment:\n");
    for (const int days : {30, 182, 365, 913, 1500}) {
        Timings timings;
        measure(large, 11, timings, kLastDay.addDays(-days));
        std::printf("  %4d days after: %7.3f ms  (%.3f ms per 100 days)\n", days, both(timings),
                    both(timings) * 100 / days);
    }
    return 0;
}
