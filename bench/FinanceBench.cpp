// A payment and its reversal dated in the middle of a five-year book (20,000 entries, 5,000
// forecasts) against the same dated after the book's last day, and the same work in a book of 100
// entries; then the chart of accounts' balances grid of the book's bank account against reading
// the same days' ins and outs plainly. Every figure is a ratio of rounds taken in turn.

#include "BenchSupport.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseSchema.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/PlanBalanceRepo.h"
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

// The balances grid of the bank account, as the chart of accounts shows it, against a plain read
// of the same days in the same dataset, once each.
std::pair<double, double> readBalances(const QString& path) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    auto* balances = TSingleton<TPlanBalanceRepo>::GetInstance();
    TBaseContext plain;
    plain.ConfigureStr(";databaseName=127.0.0.1:" + path);
    plain.conectar();
    int gridRows = 0, plainRows = 0;
    const double grid =
        millisecondsOf([&] { gridRows = balances->GetDataSetActives("bank")->Count(); });
    const double read = millisecondsOf([&] {
        plainRows = plain
                        .ClientOOP("select d.id, d.planid, d.factday, d.incoming, d.outgoing "
                                   "from plan_balance_day d "
                                   "where d.planid = 'bank' "
                                   "order by d.planid desc, d.factday desc")
                        ->Count();
    });
    if (gridRows != plainRows) {
        std::fprintf(stderr, "the grid shows %d days, the plain read %d\n", gridRows, plainRows);
        std::exit(1);
    }
    plain.desconectar();
    TSingletons::ReleaseAll();
    return {grid, read};
}

double total(const Timings& timings, size_t round) {
    return timings.pay[round] + timings.reverse[round];
}

void reportRatios(const char* what, const std::vector<double>& ratios, double goal) {
    const TRatios spread = RatiosOf(ratios);
    std::printf("%-58s median %5.2f  min %5.2f  max %5.2f  (goal <= %.1f)\n", what, spread.median,
                spread.min, spread.max, goal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString small = folder.path() + "/small.fdb";
    const QString large = folder.path() + "/large.fdb";
    const double fillSmall = millisecondsOf([&] { createBook(small, 100); });
    const double fillLarge = millisecondsOf([&] { createBook(large, 20000); });
    std::printf("create books of 100 and 20,000 entries: %.0f ms, %.0f ms\n", fillSmall, fillLarge);

    // Dated in the middle of the book the payment has 913 later days: they must not cost.
    const QDate middle = kLastDay.addDays(-913);
    Timings warmUp, few, many, mid;
    measure(small, 3, warmUp);
    measure(large, 3, warmUp);
    measure(large, 3, warmUp, middle);
    const int rounds = 21;
    std::vector<double> bookRatios, midRatios, gridRatios, grids, reads;
    for (int round = 0; round < rounds; ++round) {
        measure(small, 1, few);
        measure(large, 1, many);
        measure(large, 1, mid, middle);
        bookRatios.push_back(total(many, round) / total(few, round));
        midRatios.push_back(total(mid, round) / total(many, round));
        const auto [grid, read] = readBalances(large);
        grids.push_back(grid);
        reads.push_back(read);
        gridRatios.push_back(grid / read);
    }
    std::vector<double> fewTotal, manyTotal, midTotal;
    for (int round = 0; round < rounds; ++round) {
        fewTotal.push_back(total(few, round));
        manyTotal.push_back(total(many, round));
        midTotal.push_back(total(mid, round));
    }
    std::printf("pay and reverse, median ms: 100-entry book %.3f, 20,000-entry book after its "
                "last day %.3f, mid-book (%s) %.3f\n",
                median(fewTotal), median(manyTotal), qPrintable(middle.toString(Qt::ISODate)),
                median(midTotal));
    reportRatios("pay and reverse, 20,000-entry book / 100-entry book", bookRatios, 1.5);
    reportRatios("pay and reverse mid-book / after the last day", midRatios, 1.3);
    std::printf("balances grid of 1,826 days: %.3f ms, plain read of its days: %.3f ms\n",
                median(grids), median(reads));
    reportRatios("balances grid / plain read of the same days", gridRatios, 2.0);
    return 0;
}
