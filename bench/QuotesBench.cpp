// Valuing the stock at the market quote must cost little beside the stock itself, and finding a
// club's latest quote must not read its history: the stock by account with and without its
// valuation, and with 10 against 1,000 quotes per club, in the same run.

#include "BenchSupport.h"
#include "data/BaseSingleton.h"
#include "points/InventoryByAccountRepo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Releasing the singletons makes the repositories open new connections, which then go to this file
// through the local server.
void useBook(const QString& path) {
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([path] { return ";databaseName=127.0.0.1:" + path; });
}

// the stock by account as it was before quotes: no quote, no valuation
const QString kStockWithoutValuation = QStringLiteral(
    "select c.*, (c.totalquantity * c.averagecost) totalCost     "
    "from ( select c.name club, a.name account, iif(c.clubtype = 1, 'Banco', 'Aéreo') typeClub,  "
    "     i.totalquantity,       iif(round(i.totalquantity, 1) = 0, 0, i.averagecost) averagecost "
    "      from accountclub_inventory(current_timestamp) aci       "
    "inner join account_club ac on ac.id = aci.accountclubid       "
    "inner join club c on c.id = ac.clubid       "
    "inner join account a on a.id = ac.accountid       "
    "inner join inventory i on i.id = aci.inventoryid       "
    "order by typeClub, c.name, a.name     ) as c");

// Membership i joins kClubs[i % 3], so 200 memberships split 67, 67 and 66.
const char* const kClubs[] = {"air1", "air2", "bank"};

// 200 memberships of one account in three clubs, each with 250 movements
void createBook(const QString& path) {
    TBaseContext db;
    CreateBook(db, path);
    db.SqlExec("insert into account (id, seq, name) values ('a', 0, 'Ana')");
    for (const char* club : kClubs)
        db.SqlExec(QStringLiteral("insert into club (id, seq, name, clubtype) values "
                                  "('%1', 0, '%1', %2)")
                       .arg(club)
                       .arg(QByteArray(club) == "bank" ? 1 : 0));
    // The sales parties are committed before the per-membership ledgers are written.
    AddSalesParties(db);
    db.Transacao()->commit();
    for (int i = 0; i < 200; ++i) {
        const QString membership = QStringLiteral("m%1").arg(i);
        db.SqlExec(QStringLiteral("insert into account_club (id, accountid, clubid) values "
                                  "('%1', 'a', '%2')")
                       .arg(membership, kClubs[i % 3]));
        FillLedger(db, membership, 250, 250);
    }
    db.desconectar();
}

// daily quotes of every club, the last on 2025-12-31
void addQuotes(const QString& path, int perClub) {
    // Quote i of a club is dated i days before 2025-12-31, with price 10 + i mod 17. With 10 per
    // club, the quotes cover 2025-12-22 to 2025-12-31.
    TBaseContext db;
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    db.conectar();
    for (const char* club : kClubs)
        db.SqlExec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) "
                                  "do begin insert into club_quote (id, clubid, quotedat, price) "
                                  "values ('%2-' || :i, '%2', dateadd(-:i day to timestamp "
                                  "'2025-12-31 00:00:00'), 10 + mod(:i, 17)); i = i + 1; end end")
                       .arg(perClub)
                       .arg(club));
    db.Transacao()->commit();
    db.desconectar();
}

void report(const char* what, const char* base, const std::vector<double>& a, const char* other,
            const std::vector<double>& b, const char* goal) {
    std::printf("%-34s %s %8.3f ms  %s %8.3f ms  ratio %.2f (goal <= %s)\n", what, base, median(a),
                other, median(b), median(b) / median(a), goal);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString few = folder.path() + "/few.fdb";
    const QString many = folder.path() + "/many.fdb";
    std::printf("create 200 memberships of 250 movements: %.0f ms\n",
                millisecondsOf([&] { createBook(few); }));
    // Copying before adding quotes leaves both books with identical stock, differing only in how
    // many quotes they hold.
    QFile::copy(few, many);
    addQuotes(few, 10);
    addQuotes(many, 1000);

    std::vector<double> plain, valued, fewQuotes, manyQuotes;
    int rows = 0;
    // With againstPlain set, each valued timing is also stored in valued, next to a plain timing
    // taken in the same iteration on the same book.
    const auto measure = [&](const QString& path, std::vector<double>& withQuotes,
                             bool againstPlain) {
        useBook(path);
        TInventoryByAccountRepo* stock = TSingleton<TInventoryByAccountRepo>::GetInstance();
        // Both queries run once untimed before measuring.
        stock->GetDataSetActivesByAccount(TDateTime()); // warm-up
        stock->GetDataSet(kStockWithoutValuation);
        for (int i = 0; i < 11; ++i) {
            if (againstPlain)
                plain.push_back(millisecondsOf([&] { stock->GetDataSet(kStockWithoutValuation); }));
            withQuotes.push_back(millisecondsOf(
                [&] { rows = stock->GetDataSetActivesByAccount(TDateTime())->Count(); }));
            if (againstPlain)
                valued.push_back(withQuotes.back());
        }
    };
    // alternating halves spread the machine's noise over both books
    for (int half = 0; half < 2; ++half) {
        // Only the 1,000-quote book supplies the plain-against-valued pairs.
        measure(many, manyQuotes, true);
        measure(few, fewQuotes, false);
    }
    // The last measure used the few-quote book. Its stock must give one row for each of the 200
    // memberships, and the repository's valuation must report zero unquoted.
    if (rows != 200 ||
        TSingleton<TInventoryByAccountRepo>::GetInstance()->Valuation().Totals().unquoted != 0) {
        std::fprintf(stderr, "unexpected stock: %d memberships\n", rows);
        return 1;
    }
    // The first line compares the valued stock with the stock without valuation; the second
    // compares 10 with 1,000 quotes per club.
    report("stock by account, 1,000 quotes", "plain:", plain, "valued:", valued, "1.2");
    report("stock by account, valued", "10 quotes:", fewQuotes, "1,000:", manyQuotes, "1.1");
    TSingletons::ReleaseAll();
    return 0;
}
