// The three cash-flow views over a five-year book, each against a plain scan that reads and
// sums the same entries and open forecasts in the database, in the same run; and how each view
// grows from a book of 2,000 entries to one of 20,000.

#include "BenchSupport.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "finance/CashFlowRepo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// n entries on two bank accounts, n / 4 forecasts (every other one open) and 50 recurrences,
// spread over five years from 2020; without forced writes.
void createBook(const QString& path, int entries) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank', 0, 'Banco', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('cash', 0, 'Caixa', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Receita', 1)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    db.SqlExec(QStringLiteral(
                   "execute block as declare i integer = 0; begin while (i < %1) do begin "
                   "insert into financial (id, seq, direction, planid, amount, paidat, historic, "
                   "closeid) values ('e-' || :i, 0, mod(:i, 2), iif(mod(:i, 3) = 0, 'cash', "
                   "'bank'), 10 + mod(:i, 13), dateadd(:i * 1826 / %1 day to timestamp "
                   "'2020-01-01 00:00:00'), 'Lançamento', ''); i = i + 1; end end")
                   .arg(entries));
    db.SqlExec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
                       "status, installment, quantityinstallments, historic, eventday) values "
                       "('f-' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 100, "
                       "dateadd(:i * 1826 / %1 day to timestamp '2020-01-01 00:00:00'), "
                       "mod(:i / 2, 2), 1, 1, 'Previsão', timestamp '2020-01-01 00:00:00'); "
                       "i = i + 1; end end")
            .arg(entries / 4));
    // recurrences of one to five years, a third of them applied up to some month
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 50) do begin "
               "insert into financial_recurrence (id, seq, direction, planid, amount, "
               "dayrecurrence, historic, validitystarts, validityends, appliedmonth) values "
               "('r-' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 50 + :i, "
               "1 + mod(:i * 7, 31), 'Recorrência', '2020-' || lpad(1 + mod(:i, 12), 2, '0'), "
               "(2021 + mod(:i, 5)) || '-12', iif(mod(:i, 3) = 0, '2021-06', '    -  ')); "
               "i = i + 1; end end");
    db.Transacao()->commit();
    db.desconectar();
}

struct Book {
    QString path;
    int entries;
};

const char* const kNames[] = {"monthly", "ten days", "daily"};

// milliseconds of each view and of the plain scan, one sample per round, on the book at path
struct Timings {
    std::vector<double> views[3];
    std::vector<double> scan;
    int rows[3] = {};
};

void measure(const Book& book, int rounds, Timings& timings) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource(
        [path = book.path] { return ";databaseName=127.0.0.1:" + path; });
    TBaseContext* db = TSingleton<TBaseContext>::GetInstance();
    TCashFlowRepo* flow = TSingleton<TCashFlowRepo>::GetInstance();
    for (int i = 0; i < rounds; ++i) {
        // the same rows the views read, summed where they lie
        double sum = 0;
        timings.scan.push_back(millisecondsOf([&] {
            sum = db->SqlScalar(
                        // clang-format off
                        "select sum(x.amount) "
                        "from (select iif(f.direction = 0, f.amount, -f.amount) amount "
                        "        from financial f "
                        "       where f.paidat is not null "
                        "      union all "
                        "      select iif(ff.direction = 0, ff.amount, -ff.amount) "
                        "        from financial_forecast ff "
                        "       where ff.status = 0 and ff.dueat is not null) x")
                      // clang-format on
                      .AsFloat;
        }));
        if (sum == 0) {
            std::fprintf(stderr, "the book is empty\n");
            std::exit(1);
        }
        for (int type = 0; type < 3; ++type) {
            TBaseData* data = nullptr;
            timings.views[type].push_back(
                millisecondsOf([&] { data = flow->GetCashFlow(EnumCashFlowType(type)); }));
            timings.rows[type] = data->Count();
        }
    }
    TSingletons::ReleaseAll();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const Book small{folder.path() + "/small.fdb", 2000};
    const Book large{folder.path() + "/large.fdb", 20000};
    const double fillSmall = millisecondsOf([&] { createBook(small.path, small.entries); });
    const double fillLarge = millisecondsOf([&] { createBook(large.path, large.entries); });
    std::printf("create books of 2,000 and 20,000 entries:   %.0f ms, %.0f ms\n", fillSmall,
                fillLarge);

    Timings few, many;
    measure(small, 2, few); // warm-up
    measure(large, 2, many);
    few = {};
    many = {};
    // alternating halves spread the machine's noise over both books
    for (int half = 0; half < 2; ++half) {
        measure(small, 11, few);
        measure(large, 11, many);
    }
    std::printf("plain scan summed in the database: 2,000: %7.3f ms  20,000: %7.3f ms\n",
                median(few.scan), median(many.scan));
    for (int type = 0; type < 3; ++type) {
        std::printf("%-9s rows %4d / %4d  2,000: %7.3f ms  20,000: %7.3f ms  "
                    "ratio to the scan %.2f (goal <= 2)  growth %.2f (linear 10)\n",
                    kNames[type], few.rows[type], many.rows[type], median(few.views[type]),
                    median(many.views[type]), median(many.views[type]) / median(many.scan),
                    median(many.views[type]) / median(few.views[type]));
    }
    return 0;
}
