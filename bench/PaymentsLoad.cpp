// Several users paying and reversing at once on one server database: N client processes make
// M payments and reversals each on forecasts of their own, paid from two shared banks, and
// all of them try the same few shared forecasts now and then. At the end every daily balance
// must equal the sum of its account's entries to the cent, no forecast may be paid twice, and
// no operation on a bill of a client's own may have been refused.
//
//   load_payments [clients] [operations]     (needs KESTRAM_TEST_SERVER, a loopback server)

#include "BenchSupport.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "finance/FinancialPaymentModel.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/ReopenForeCastUseCase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// Every client may try any of these shared forecasts. The same count names them at creation
// (shared-0 to shared-4), bounds the random pick in runClient and is printed as the "of %d" in the
// final line.
const int kShared = 5;

QString location(const QString& path) {
    return ";databaseName=" + qEnvironmentVariable("KESTRAM_TEST_SERVER") + ':' + path +
           ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD", "quillrope");
}

// createBook and runClient must build identical ids, or a client would pay forecasts that do not
// exist. For example, client 3 and n 12 give "f-3-12".
QString forecastId(int client, int n) {
    return QStringLiteral("f-%1-%2").arg(client).arg(n);
}

// Creates the file through a local context, then reopens it through the server to fill it. An
// Exception thrown here makes main exit with 2.
void createBook(const QString& path, int clients, int operations) {
    {
        // The scope destroys the local context, already disconnected, before the server connection
        // opens the same file.
        TBaseContext local;
        CreateBook(local, path);
        local.desconectar();
    }
    TBaseContext db;
    db.ConfigureStr(location(path));
    if (!db.conectar())
        throw Exception(QStringLiteral("no server answers at %1").arg(location(path)));
    // Each payment picks one of these two banks at random, so every client contends for the same
    // bank balances.
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank-a', 0, 'Banco A', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('bank-b', 0, 'Banco B', 0)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    // Inserts an open (status 0) expense forecast, direction 1 on plan 'exp'. Cents become a
    // two-decimal amount and the day is zero-padded. For example, 12345 cents on day 7 give amount
    // 123.45 due 2025-03-07.
    const auto forecast = [&](const QString& id, int cents, int day) {
        db.SqlExec(QStringLiteral("insert into financial_forecast (id, seq, direction, planid, "
                                  "amount, dueat, status, installment, quantityinstallments, "
                                  "historic, eventday) values ('%1', 0, 1, 'exp', %2, "
                                  "timestamp '2025-03-%3 00:00:00', 0, 1, 1, 'Conta', "
                                  "timestamp '2025-03-01 00:00:00')")
                       .arg(id)
                       .arg(cents / 100.0, 0, 'f', 2)
                       .arg(day, 2, 10, QLatin1Char('0')));
    };
    // The fixed seed gives the same book on every run. bounded(99900) yields 0 to 99899, so
    // amounts run from 100 to 99999 cents (1.00 to 999.99). Days 1 to 28 stay inside March.
    QRandomGenerator random(7);
    for (int client = 0; client < clients; ++client)
        for (int n = 0; n < operations; ++n)
            forecast(forecastId(client, n), 100 + random.bounded(99900), 1 + random.bounded(28));
    // The shared forecasts are identical, at 50.00 due on the 15th, so any client may pay any of
    // them.
    for (int n = 0; n < kShared; ++n)
        forecast(QStringLiteral("shared-%1").arg(n), 5000, 15);
    // Everything is committed before the clients start, since main launches them only after
    // createBook returns.
    db.Transacao()->commit();
    db.desconectar();
}

// Draws the bank first and then the paid day (March 1 to 28), so each call consumes two numbers of
// the caller's generator.
TFinancialPaymentModel paymentOf(const QString& id, QRandomGenerator& random) {
    TFinancialPaymentModel payment;
    payment.foreCastId = id;
    payment.direction = 1;
    payment.planId = QStringLiteral("exp");
    payment.bankPlanId = random.bounded(2) ? QStringLiteral("bank-a") : QStringLiteral("bank-b");
    payment.paidAt = TDateTime::fromDate(QDate(2025, 3, 1 + int(random.bounded(28))));
    payment.historic = QStringLiteral("Pagamento");
    return payment;
}

// One client: its own forecasts paid in a random order, a third of them reversed and paid
// again, and a try at a shared forecast every tenth operation. Prints its tally.
int runClient(int client, int operations, const QString& path) {
    // Sets the connection source before any use case runs, so every connection of this process
    // reaches the shared server file.
    TBaseContext::SetConnectionSource([path] { return location(path); });
    // A per-client seed gives each client a different sequence that repeats on every run.
    QRandomGenerator random(quint32(1000 + client));
    // open and paid hold indexes of this client's own forecasts. Each index sits in exactly one of
    // them, and all start in open.
    std::vector<int> open(static_cast<size_t>(operations));
    for (int n = 0; n < operations; ++n)
        open[size_t(n)] = n;
    std::vector<int> paid;
    int payments = 0, reversals = 0, refused = 0, sharedPaid = 0;
    QString firstRefusal;
    for (int op = 0; op < operations; ++op) {
        // Operations 9, 19, 29 and so on try a shared forecast. Other clients race for these, so a
        // refusal here is expected and is not counted in refused; only accepted payments add to
        // sharedPaid.
        if (op % 10 == 9) {
            TFinancialPaymentUseCase useCase;
            const QString shared = QStringLiteral("shared-%1").arg(random.bounded(kShared));
            sharedPaid += useCase.Run(paymentOf(shared, random)) ? 1 : 0;
            continue;
        }
        // When something is paid, about one time in three a random paid forecast is reversed. On
        // success it moves back to open and can be paid again.
        if (!paid.empty() && random.bounded(3) == 0) {
            const size_t at = random.bounded(quint32(paid.size()));
            const int n = paid[at];
            TReopenForeCastUseCase useCase;
            if (useCase.Run(forecastId(client, n))) {
                ++reversals;
                paid.erase(paid.begin() + qsizetype(at));
                open.push_back(n);
            } else {
                ++refused;
                // Only the first refusal message is kept for the tally.
                firstRefusal = firstRefusal.isEmpty() ? useCase.lastError : firstRefusal;
            }
            continue;
        }
        // With every own forecast paid and no reversal drawn, the operation is lost rather than
        // retried, so payments plus reversals can fall below operations.
        if (open.empty())
            continue;
        const size_t at = random.bounded(quint32(open.size()));
        const int n = open[at];
        TFinancialPaymentUseCase useCase;
        if (useCase.Run(paymentOf(forecastId(client, n), random))) {
            ++payments;
            open.erase(open.begin() + qsizetype(at));
            paid.push_back(n);
        } else {
            ++refused;
            firstRefusal = firstRefusal.isEmpty() ? useCase.lastError : firstRefusal;
        }
    }
    // Releases the singletons before the tally is printed and the process exits.
    TSingletons::ReleaseAll();
    // The tally is four integers and then the first refusal message. simplified() keeps the
    // message on one line, so main can split on spaces and join fields 4 onward back into the
    // message.
    std::printf("%d %d %d %d %s\n", payments, reversals, refused, sharedPaid,
                firstRefusal.simplified().toUtf8().constData());
    return 0;
}

// rows where a stored figure disagrees with the entries, and forecasts paid more than once
int wrongBalances(TBaseContext& db) {
    // The first query checks each plan_balance row against the entries, counting direction 0 as
    // plus and any other direction as minus. previous_balance must equal the sum strictly before
    // factday, and balance the sum through factday. For example, +10 on the 1st and -3 on the 2nd
    // require 10 and 7 on the 2nd's row. The second query counts plan-days that have entries but
    // no balance row.
    return db.SqlScalar("select count(*) from ("
                        " select pb.planid, pb.factday, pb.previous_balance, pb.balance,"
                        "  coalesce((select sum(iif(f.direction = 0, f.amount, -f.amount)) from "
                        "financial f"
                        "   where f.planid = pb.planid and f.paidat < pb.factday), 0) before_day,"
                        "  coalesce((select sum(iif(f.direction = 0, f.amount, -f.amount)) from "
                        "financial f"
                        "   where f.planid = pb.planid and cast(f.paidat as date) <= pb.factday), "
                        "0) to_day"
                        " from plan_balance pb) t"
                        " where t.previous_balance <> t.before_day or t.balance <> t.to_day")
               .AsInteger +
           db.SqlScalar("select count(*) from (select distinct f.planid, cast(f.paidat as date) d "
                        "from financial f) e where not exists (select 1 from plan_balance pb "
                        "where pb.planid = e.planid and pb.factday = e.d)")
               .AsInteger;
}

// Counts paid forecasts with a null origincloseid whose closeid matches other than one entry, plus
// closeids carried by more than one entry.
int paidTwice(TBaseContext& db) {
    return db.SqlScalar("select count(*) from financial_forecast ff where ff.status = 1 and "
                        "ff.origincloseid is null and (select count(*) from financial f where "
                        "f.closeid = ff.closeid) <> 1")
               .AsInteger +
           db.SqlScalar("select count(*) from (select closeid from financial group by closeid "
                        "having count(*) > 1)")
               .AsInteger;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Without a server the run prints a notice and exits 0 instead of failing.
    if (qEnvironmentVariable("KESTRAM_TEST_SERVER").isEmpty()) {
        std::printf("KESTRAM_TEST_SERVER is not set: no server for the load test\n");
        return 0;
    }
    // The coordinator launches this same binary as "--client id operations path".
    if (args.value(1) == QLatin1String("--client"))
        return runClient(args.value(2).toInt(), args.value(3).toInt(), args.value(4));
    // Defaults to 6 clients of 300 operations each.
    const int clients = args.size() > 1 ? args.value(1).toInt() : 6;
    const int operations = args.size() > 2 ? args.value(2).toInt() : 300;
    // The temporary folder and the book are removed when main returns.
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/load.fdb");
    try {
        createBook(path, clients, operations);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    // All clients start before any is awaited, so they run concurrently. stderr goes straight to
    // the console, while stdout is kept for the tally.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int client = 0; client < clients; ++client) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(app.applicationFilePath(),
                       {QStringLiteral("--client"), QString::number(client),
                        QString::number(operations), path});
    }
    int payments = 0, reversals = 0, refused = 0, sharedPaid = 0;
    QStringList refusals;
    for (auto& process : processes) {
        process->waitForFinished(-1);
        const QStringList tally =
            QString::fromUtf8(process->readAllStandardOutput()).trimmed().split(' ');
        // A nonzero exit or fewer than four fields aborts the whole run with exit code 2.
        if (process->exitCode() != 0 || tally.size() < 4) {
            std::fprintf(stderr, "a client failed: %s\n", tally.join(' ').toUtf8().constData());
            return 2;
        }
        payments += tally[0].toInt();
        reversals += tally[1].toInt();
        refused += tally[2].toInt();
        sharedPaid += tally[3].toInt();
        // Only a client that saw a refusal prints more than four fields.
        if (tally.size() > 4)
            refusals << tally.mid(4).join(' ');
    }
    // The time covers launching the clients through the last one finishing, not the creation of
    // the book.
    const double seconds = timer.elapsed() / 1000.0;
    TBaseContext db;
    db.ConfigureStr(location(path));
    db.conectar();
    const int wrong = wrongBalances(db);
    const int twice = paidTwice(db);
    const int sharedClosed =
        db.SqlScalar("select count(*) from financial_forecast where id starting 'shared-' and "
                     "status = 1")
            .AsInteger;
    // Commits the checking transaction before disconnecting.
    db.Transacao()->commit();
    db.desconectar();
    std::printf("clientes %d x operações %d: %d pagamentos, %d estornos, %d recusas em contas "
                "próprias, %d de %d contas compartilhadas pagas (%d pagamentos aceitos), %d "
                "saldos errados, %d contas pagas duas vezes, %.1f s\n",
                clients, operations, payments, reversals, refused, sharedClosed, kShared,
                sharedPaid, wrong, twice, seconds);
    for (const QString& refusal : refusals)
        std::printf("  recusa: %s\n", refusal.toUtf8().constData());
    // Shared forecasts are never reversed here, so each accepted shared payment must close a
    // distinct one. If two clients were both accepted on shared-2, sharedPaid would be 2 against 1
    // closed, and the run fails.
    return wrong == 0 && twice == 0 && refused == 0 && sharedPaid == sharedClosed ? 0 : 1;
}
