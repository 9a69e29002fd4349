// Loading a large select into the in-memory dataset, against fetching the same rows through
// the Firebird layer alone into plain vectors.

#include "data/BaseContext.h"
#include "data/BaseData.h"
#include "data/database/DatabaseSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

// Rows in each test table: history and amounts are both filled from numbers(kRows).
const int kRows = 100000;

// Bytes the allocator has handed out and not yet freed; the difference across one open is the heap
// the dataset keeps.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Resident set of the process and its peak since the last resetPeak(), in bytes.
size_t statusField(const char* name) {
    // Without /proc every reading is 0, so the memory lines print zeros rather than failing.
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    size_t kb = 0;
    const size_t length = std::strlen(name);
    // The whole file is read; the last line starting with name wins, and its number is taken as
    // kB, leading spaces skipped by strtoull.
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, length) == 0)
            kb = std::strtoull(line + length, nullptr, 10);
    std::fclose(status);
    return kb * 1024;
}
size_t residentNow() {
    return statusField("VmRSS:");
}
size_t residentPeak() {
    return statusField("VmHWM:");
}
void resetPeak() {
    // Writing 5 resets VmHWM to the current resident set, so the next residentPeak() covers only
    // what runs after it; if the file cannot be opened the old peak stays.
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The fastest of rounds runs, in ms: between() runs untimed before each one so every round starts
// from the same state. Zero rounds returns 1e30.
template <typename F, typename G> double bestOf(int rounds, F&& run, G&& between) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        between();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Twelve columns like the points history: texts, integers, doubles, timestamps.
void createHistory(TBaseContext& db) {
    db.SqlExec(
        "create table history (id varchar(36), seq integer, accountclubid varchar(36), "
        "createdat timestamp, movementday date, quantity double precision, cost double precision, "
        "totalquantity double precision, averagecost double precision, historic varchar(100), "
        "kind smallint, isactive smallint)");
    // Yields 1 to n as a row source for the insert selects; the commit after it makes the new
    // table and procedure usable by those inserts.
    db.SqlExec("create procedure numbers (n integer) returns (i integer) as begin i = 1; "
               "while (i <= n) do begin suspend; i = i + 1; end end");
    db.Transacao()->commit();
    // Each row gets a fresh uuid as id, one of 50 accountclubids, a createdat one minute after the
    // previous row and a movementday that moves one day every 1440 rows.
    db.SqlExec(
        QStringLiteral(
            "insert into history select uuid_to_char(gen_uuid()), i, 'c0a80101-0000-0000-0000-' || "
            "lpad(mod(i, 50), 12, '0'), "
            "dateadd(i minute to timestamp '2020-01-01 00:00:00'), dateadd(i / 1440 day to date "
            "'2020-01-01'), "
            "mod(i, 997) * 1.5, mod(i, 89) * 0.37, i * 2.5, 17.25 + mod(i, 13), "
            "'Compra de pontos ' || i || ' no clube ' || mod(i, 7), mod(i, 5), 1 from numbers(%1)")
            .arg(kRows));
    db.Transacao()->commit();
}

// The same amounts twice: as money (numeric(18,2)) and as a double.
void createAmounts(TBaseContext& db) {
    db.SqlExec("create table amounts (seq integer, amount numeric(18,2), real_ double precision)");
    db.Transacao()->commit();
    // Both columns hold the same value in a scattered order: for i = 13, 13 * 7919 = 102947, mod
    // 100003 = 2944, so 29.44 in each.
    db.SqlExec(QStringLiteral("insert into amounts select i, mod(i * 7919, 100003) / 100.00, "
                              "mod(i * 7919, 100003) / 100.00 from numbers(%1)")
                   .arg(kRows));
    db.Transacao()->commit();
}

// Sorting and filtering a money column against the same on a double column of the same values.
void moneyAgainstDouble(TBaseContext& db) {
    createAmounts(db);
    // The indexes are built once, so the sort rounds time only switching to an index.
    auto data = db.NewClientOOP("select * from amounts");
    data->AddIndex("IDX$Aamount", "amount", false);
    data->AddIndex("IDX$Areal_", "real_", false);
    // Clearing the index between rounds makes every round switch again instead of finding the
    // index already active.
    const auto unsorted = [&] { data->SetIndexName(""); };
    const auto unfiltered = [&] { data->filterClear(); };
    const double sortMoney = bestOf(
        3, [&] { data->SetIndexName("IDX$Aamount"); }, unsorted);
    const double sortReal = bestOf(
        3, [&] { data->SetIndexName("IDX$Areal_"); }, unsorted);
    data->SetIndexName("");
    const double filterMoney = bestOf(
        3, [&] { data->filterStr("amount > 500"); }, unfiltered);
    // Count() is read while the filter is on, so it reports the rows that passed it.
    const int moneyRows = data->Count();
    const double filterReal = bestOf(
        3, [&] { data->filterStr("real_ > 500"); }, unfiltered);
    const int realRows = data->Count();
    data->filterClear();
    std::printf("sort %d rows by a double column:     %.1f ms\n", data->Count(), sortReal);
    std::printf("sort by a numeric(18,2) column:      %.1f ms\n", sortMoney);
    std::printf("ratio money sort / double sort:      %.2f (goal <= 1.50)\n", sortMoney / sortReal);
    std::printf("filter real_ > 500:                  %.1f ms, %d rows\n", filterReal, realRows);
    std::printf("filter amount > 500:                 %.1f ms, %d rows\n", filterMoney, moneyRows);
    std::printf("ratio money filter / double filter:  %.2f (goal <= 1.50)\n",
                filterMoney / filterReal);
}

struct PlainRows {
    std::vector<QString> texts;
    std::vector<qint64> ints;
    std::vector<double> reals;
};

// The time covers starting the transaction, opening, fetching every row and committing. Each cell
// goes to one of three vectors by column type; anything neither text nor integer, timestamps and
// dates included, is read as a double.
double fetchPlain(TBaseContext& db, const QString& sql, PlainRows& rows) {
    QElapsedTimer timer;
    timer.start();
    FbTransaction transaction(db.Banco(), TBaseContext::TransactionParams());
    FbQuery query(db.Banco(), &transaction);
    query.setSql(sql);
    query.open();
    const int columns = query.fieldCount();
    for (; !query.eof(); query.next())
        for (int c = 0; c < columns; ++c) {
            const FbColumn& column = query.column(c);
            if (column.isText())
                rows.texts.push_back(query.asString(c));
            else if (column.isInteger())
                rows.ints.push_back(query.asInt64(c));
            else
                rows.reals.push_back(query.asDouble(c));
        }
    transaction.commit();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir folder;
    const QString path = folder.path() + "/bench.fdb";
    DatabaseSchema::CreateDatabase(path);
    TBaseContext db;
    db.ConfigureStr(";databaseName=" + path);
    createHistory(db);
    const QString sql = "select * from history order by seq";

    // Best of three rounds for each side; each round fills fresh vectors and a fresh dataset, so
    // nothing read earlier is reused.
    double plainBest = 1e30, dataBest = 1e30;
    for (int round = 0; round < 3; ++round) {
        PlainRows rows;
        plainBest = std::min(plainBest, fetchPlain(db, sql, rows));
        // Created on an empty select so that only Open(sql) below is inside the timer.
        auto data = db.NewClientOOP(QString());
        QElapsedTimer timer;
        timer.start();
        data->Open(sql);
        dataBest = std::min(dataBest, timer.nsecsElapsed() / 1e6);
    }

    // Returns freed memory to the system so the readings below do not count what the earlier
    // rounds let go.
    malloc_trim(0);
    const size_t before = heapInUse();
    const size_t residentBefore = residentNow();
    auto data = db.NewClientOOP(sql);
    const size_t after = heapInUse();

    // Opening again, on the sorted select every screen runs: what the process holds at the peak,
    // the engine's sort included, against what it keeps after, and how long the reopen takes.
    malloc_trim(0);
    const size_t selectBefore = residentNow();
    resetPeak();
    {
        // The same select fetched and thrown away: its peak over selectBefore is what the engine
        // and the client layer cost without any dataset holding rows.
        FbTransaction transaction(db.Banco(), TBaseContext::TransactionParams());
        FbQuery query(db.Banco(), &transaction);
        query.setSql(sql);
        for (query.open(); !query.eof(); query.next()) {
        }
        transaction.commit();
    }
    const size_t selectAlone = residentPeak() - selectBefore;
    malloc_trim(0);
    resetPeak();
    QElapsedTimer reopenTimer;
    reopenTimer.start();
    // Reopens a dataset that already holds all rows; residentPeak() then gives the highest
    // resident set during this reopen alone.
    data->Open(sql);
    const double reopenMs = reopenTimer.nsecsElapsed() / 1e6;
    const size_t reopenPeak = residentPeak();
    malloc_trim(0);
    const size_t reopenSettled = residentNow();

    QElapsedTimer timer;
    timer.start();
    size_t characters = 0;
    // Every cell through the model's data(); the string lengths are summed and printed so the
    // reads are not dropped as unused work.
    for (int row = 0; row < data->rowCount(); ++row)
        for (int column = 0; column < data->columnCount(); ++column)
            characters += size_t(data->data(data->index(row, column)).toString().size());
    const double readAll = timer.nsecsElapsed() / 1e6;

    std::printf("rows: %d, columns: %d\n", data->Count(), data->FieldCount());
    std::printf("fetch into plain vectors (baseline): %.1f ms\n", plainBest);
    std::printf("TBaseData::Open:                     %.1f ms\n", dataBest);
    std::printf("ratio TBaseData / baseline:          %.2f (goal <= 1.30)\n", dataBest / plainBest);
    std::printf("memory held per row:                 %.0f bytes\n",
                double(after - before) / data->Count());
    std::printf("sorted reopen: %.1f ms; process resident: %.1f MB before the dataset, peak %.1f "
                "MB, settled %.1f MB (the sorted select alone adds %.1f MB)\n",
                reopenMs, residentBefore / 1e6, reopenPeak / 1e6, reopenSettled / 1e6,
                selectAlone / 1e6);
    // the process's own libraries and the engine's caches are no part of the dataset
    std::printf("ratio reopen peak / settled, process: %.2f\n",
                double(reopenPeak) / double(reopenSettled));
    // Subtracting the resident set from before the dataset leaves only what the dataset and its
    // reopen add, without libraries and engine caches.
    std::printf("ratio reopen peak / settled, the dataset's own share: %.2f\n",
                double(reopenPeak - residentBefore) / double(reopenSettled - residentBefore));
    std::printf("every cell through data() once:      %.1f ms (%.0f ns per cell, %zu characters)\n",
                readAll, readAll * 1e6 / (double(data->Count()) * data->FieldCount()), characters);

    // in-memory filters: a list of 1,000 keys against a single comparison
    QStringList keys;
    // Every hundredth record gives a key: over 100,000 rows that is 1,000 keys for the in list.
    for (data->First(); !data->Eof(); data->Next())
        if (data->RecNo() % 100 == 0)
            keys << data->fstrq("id");
    // The record whose id is the single comparison the in list is measured against.
    data->SetRecNo(5000);
    const QString single = "id = " + data->fstrq("id");
    const QString list = "id in (" + keys.join(", ") + ")";
    const auto clear = [&] { data->filterClear(); };
    const double equalsMs = bestOf(
        3, [&] { data->filterStr(single); }, clear);
    const int equalsRows = data->Count();
    const double inMs = bestOf(
        3, [&] { data->filterStr(list); }, clear);
    const int inRows = data->Count();
    data->filterClear();
    std::printf("filter id = '…' (baseline):          %.1f ms, %d rows\n", equalsMs, equalsRows);
    std::printf("filter id in (%lld keys):            %.1f ms, %d rows\n", qlonglong(keys.size()),
                inMs, inRows);
    std::printf("ratio in / =:                        %.2f (goal <= 2.00)\n", inMs / equalsMs);
    std::printf("memory held per row (goal <= 300):   %.0f bytes\n",
                double(after - before) / data->Count());
    // The history dataset is freed before the money benchmark so the two datasets are never held
    // at once.
    data.reset();
    moneyAgainstDouble(db);
    return 0;
}
