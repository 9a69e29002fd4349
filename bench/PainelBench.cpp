// The Painel's read over a reseller's five-year book: against a plain summed scan of the ledger
// of points and of the forecasts in the same run, since it reads only what is open, recent, or
// the last row per owner; and against the same monthly activity over one tenth of the history.

#include "BenchSupport.h"
#include "PainelBenchBook.h"
#include "data/BaseSingleton.h"
#include "painel/PainelRepo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

const QDate kDay(2025, 1, 1);

// a new book at path, without forced writes
void createBook(const QString& path, const TPainelBenchBook& book) {
    TBaseContext db;
    CreateBook(db, path);
    WritePainelBenchBook(db, kDay, book);
    db.desconectar();
}

void useBook(const QString& path) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
    QString error;
    if (!TSingleton<TBaseContext>::GetInstance()->ConnectToSource(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
}

// the ledger of points and the forecasts read whole and summed in the database
double plainScan() {
    TBaseContext* db = TSingleton<TBaseContext>::GetInstance();
    const double sum = db->SqlScalar(
                             // clang-format off
                             "select (select sum(i.quantity * i.cost) from inventory i) + "
                             "(select sum(iif(f.direction = 0, f.amount, -f.amount)) "
                             "from financial_forecast f) "
                             "from rdb$database")
                           // clang-format on
                           .AsFloat;
    db->Transacao()->commit();
    return sum;
}

const char* const kFigures[] = {"stock",      "month's sales", "payables",
                                "projection", "expiring",      "CPF slots"};
constexpr int kFigureCount = 6;

// milliseconds of one read of the Painel, after one that warms the engine's cache, and of each
// of its figures in order
double timedRead(const QString& path, TPainelFigures& figures,
                 std::vector<double> (&byFigure)[kFigureCount]) {
    useBook(path);
    TPainelRepo().Read(kDay);
    QElapsedTimer timer;
    std::vector<double> marks;
    TPainelRepo::BetweenFigures = [&] { marks.push_back(timer.nsecsElapsed() / 1e6); };
    timer.start();
    figures = TPainelRepo().Read(kDay);
    const double total = timer.nsecsElapsed() / 1e6;
    TPainelRepo::BetweenFigures = nullptr;
    marks.push_back(total);
    for (int figure = 0; figure < kFigureCount && figure < int(marks.size()); ++figure)
        byFigure[figure].push_back(marks[size_t(figure)] -
                                   (figure == 0 ? 0 : marks[size_t(figure - 1)]));
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder;
    const QString longBook = folder.path() + "/long.fdb";
    const QString shortBook = folder.path() + "/short.fdb";
    std::printf("create the five-year book:  %.0f ms\n", millisecondsOf([&] {
                    createBook(longBook, {200, 1826, 500, 10000, 20000, 50000});
                }));
    std::printf("create the one-tenth book:  %.0f ms\n", millisecondsOf([&] {
                    createBook(shortBook, {200, 183, 50, 1000, 2000, 5000});
                }));

    constexpr int kRounds = 11;
    std::vector<double> reads, scans, shortReads, toScan, toShort;
    std::vector<double> longFigures[kFigureCount], shortFigures[kFigureCount];
    TPainelFigures figures;
    for (int round = 0; round < kRounds; ++round) {
        const double read = timedRead(longBook, figures, longFigures);
        double sum = 0;
        const double scan = millisecondsOf([&] { sum = plainScan(); });
        if (sum == 0 || figures.stock.empty()) {
            std::fprintf(stderr, "the book is empty\n");
            return 1;
        }
        TPainelFigures few;
        const double shortRead = timedRead(shortBook, few, shortFigures);
        reads.push_back(read);
        scans.push_back(scan);
        shortReads.push_back(shortRead);
        toScan.push_back(read / scan);
        toShort.push_back(read / shortRead);
    }
    TSingletons::ReleaseAll();
    std::printf("Read, five years:           %8.2f ms (median of %d)\n", median(reads), kRounds);
    std::printf("plain scan, five years:     %8.2f ms\n", median(scans));
    std::printf("Read, one tenth:            %8.2f ms\n", median(shortReads));
    for (int figure = 0; figure < kFigureCount; ++figure)
        std::printf("  %-14s five years %7.2f ms, one tenth %7.2f ms\n", kFigures[figure],
                    median(longFigures[figure]), median(shortFigures[figure]));
    const TRatios scanRatio = RatiosOf(toScan);
    const TRatios shortRatio = RatiosOf(toShort);
    std::printf("Read / plain scan:          %.2f (min %.2f, max %.2f; goal <= 0.5)\n",
                scanRatio.median, scanRatio.min, scanRatio.max);
    std::printf("five years / one tenth:     %.2f (min %.2f, max %.2f; goal <= 1.5)\n",
                shortRatio.median, shortRatio.min, shortRatio.max);
    std::printf("figures: %zu clubs, %d payables overdue, projection %s on %s, %zu CPF lines\n",
                figures.stock.size(), figures.overdue.count,
                figures.projection.goesNegative ? "negative" : "lowest",
                qPrintable(figures.projection.day.toString("dd/MM/yyyy")), figures.cpfSlots.size());
    return 0;
}
