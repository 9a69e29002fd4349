/*
 * Reads the Painel's figures from the database. Read opens one transaction with the concurrency
 * and read parameters, runs each figure's select through eachRow in a fixed order and fills a
 * TPainelFigures. It commits only after the last select. projectedDaysOf builds the day-by-day
 * balance path, and projectionOf reduces it to the first negative day or else the lowest balance.
 * ProjectedDays runs the same path in a snapshot of its own. Between two figures, Read calls the
 * BetweenFigures hook, so a test can write meanwhile and check that the figures still agree.
 */
#include "PainelRepo.h"

#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "points/StockValuation.h"

#include <algorithm>

// Empty unless a test sets it; between() checks it before each call, so when it is unset nothing
// runs.
std::function<void()> TPainelRepo::BetweenFigures;

namespace {

// One select of the snapshot, its rows handed over one by one.
void eachRow(FbConnection* connection, FbTransaction& snapshot, const QString& sql,
             const QVariantMap& params, const std::function<void(const FbQuery&)>& row) {
    // Each select gets its own query on the shared snapshot, so every select reads the same
    // instant.
    FbQuery query(connection, &snapshot);
    query.setSql(sql);
    // Every entry is bound by its key, so the sql must name each key as a :param.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    // The callback runs once per row. A select that returns no rows never calls it, and the
    // caller's defaults stay as they are.
    for (query.open(); !query.eof(); query.next())
        row(query);
}

void between() {
    if (TPainelRepo::BetweenFigures)
        TPainelRepo::BetweenFigures();
}

// The balance of every bank and cash account at the end of each day ahead, as the daily cash
// flow gives it from day: what is due before day counts on day. It reads only the days ahead:
// the balance on day is each account's last balance less its entries dated after day, and of
// the forecasts only the open ones.
std::vector<TPainelProjectedDay> projectedDaysOf(FbConnection* connection, FbTransaction& snapshot,
                                                 QDate day) {
    // The balance at the end of day is the sum of the accounts' totals less everything entered
    // after day. Example: totals 1000, with later entries of +200 and -50, give 1000 - 150 = 850.
    Money balance;
    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select coalesce(sum(t.balance), 0) - coalesce(("
                "select sum(pb.incoming - pb.outgoing) "
                "from plan_balance_total l "
                "inner join plan_balance_day pb on pb.planid = l.planid and pb.factday > :day), 0) "
                "from plan_balance_total t"),
            // clang-format on
            {{"day", day}}, [&](const FbQuery& row) { balance = row.asMoney(0); });
    // The path always starts with day itself, holding that balance and zero forecasts; the second
    // select may then fill in this first point.
    std::vector<TPainelProjectedDay> path{{day, Money(), Money(), Money(), balance}};
    // Unions the entries after day, the open forecasts due before until + 1 (overdue ones
    // included) and the recurrences up to until. maxvalue lifts any earlier date to day, and the
    // grouping then gives one row per day in ascending order.
    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select maxvalue(x.d, cast(:day as date)), sum(x.entries), sum(x.fi), sum(x.fo), "
                "sum(x.r) "
                "from (select pb.factday d, pb.incoming - pb.outgoing entries, "
                "0 fi, 0 fo, 0 r "
                "from plan_balance_total t "
                "inner join plan_balance_day pb on pb.planid = t.planid "
                "and pb.factday > :day and pb.factday <= :until "
                "union all "
                "select cast(f.dueat as date), 0, iif(f.direction = 0, f.amount, 0), "
                "iif(f.direction = 0, 0, f.amount), 0 "
                "from financial_forecast f "
                "where f.status = 0 and f.dueat < dateadd(1 day to cast(:until as date)) "
                "union all "
                "select r.creditday, 0, 0, 0, iif(r.direction = 0, r.amount, -r.amount) "
                "from financial_recurrence_months r "
                "where r.creditday <= :until) x "
                "group by 1 "
                "order by 1"),
            // clang-format on
            {{"day", day}, {"until", day.addDays(TPainelRepo::kProjectionDays)}},
            [&](const FbQuery& row) {
                const QDate rowDay = row.value(0).toDate();
                // A row dated after day opens a new point. The row for day itself, which carries
                // whatever fell due before it, lands on the first point.
                if (rowDay > day)
                    path.push_back({rowDay, Money(), Money(), Money(), Money()});
                TPainelProjectedDay& point = path.back();
                point.forecastIn = row.asMoney(2);
                point.forecastOut = row.asMoney(3);
                point.recurrences = row.asMoney(4);
                // The balance runs on from point to point. Example: from 850, a day with
                // forecastIn 100, forecastOut 300 and recurrences 50 ends at 850 + 100 - 300 + 50
                // = 700.
                balance +=
                    row.asMoney(1) + point.forecastIn - point.forecastOut + point.recurrences;
                point.balance = balance;
            });
    return path;
}

// The first day below zero, or else the lowest balance, the earliest of equals.
TPainelProjection projectionOf(const std::vector<TPainelProjectedDay>& path, QDate day) {
    // A path from projectedDaysOf always holds day's point, so chosen always points into it.
    TPainelProjection projection;
    projection.until = day.addDays(TPainelRepo::kProjectionDays);
    // find_if gives the earliest negative point, and min_element gives the first of equal minima.
    // Example: balances 500, 200, 200 choose the second day; balances 500, -10, -300 choose -10,
    // not the lowest.
    const auto negative = std::find_if(path.begin(), path.end(),
                                       [](const auto& point) { return point.balance < Money(); });
    const auto chosen =
        negative != path.end()
            ? negative
            : std::min_element(path.begin(), path.end(),
                               [](const auto& a, const auto& b) { return a.balance < b.balance; });
    projection.goesNegative = negative != path.end();
    projection.day = chosen->day;
    projection.balance = chosen->balance;
    return projection;
}

// One read-only snapshot: every figure read in it stands at the same instant.
const QStringList& snapshotParams() {
    // The concurrency parameter gives a snapshot and read makes it read-only. The list is built
    // once, on first use.
    static const QStringList params{QStringLiteral("concurrency"), QStringLiteral("read"),
                                    QStringLiteral("nowait")};
    return params;
}

} // namespace

TPainelFigures TPainelRepo::Read(QDate day) {
    // The snapshot is a transaction on the context's connection and is held until the commit at
    // the end.
    FbConnection* connection = TSingleton<TBaseContext>::GetInstance()->Banco();
    FbTransaction snapshot(connection, snapshotParams());
    TPainelFigures figures;
    figures.day = day;

    // each membership's figures at the end of its last day up to day: one seek each
    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select c.name, d.totalquantity, d.averagecost "
                "from account_club ac "
                "inner join club c on c.id = ac.clubid "
                "inner join inventory_day d on d.accountclubid = ac.id "
                "and d.movementday = (select max(l.movementday) "
                "from inventory_day l "
                "where l.accountclubid = ac.id and l.movementday <= :day) "
                "order by c.name, c.id"),
            // clang-format on
            {{"day", day}}, [&](const FbQuery& row) {
                // Entries are keyed by the trimmed club name alone. Rows are ordered by name, so
                // each name's rows arrive together and sum into one entry.
                const QString club = row.asString(0).trimmed();
                if (figures.stock.empty() || figures.stock.back().clubName != club)
                    figures.stock.push_back({club, 0, Money()});
                // The quantity always adds in. Cost adds only when Valued accepts the quantity,
                // each membership valued by BookValue at its own average cost.
                const double thousands = row.asDouble(1);
                figures.stock.back().thousands += thousands;
                if (TStockValuation::Valued(thousands))
                    figures.stock.back().cost +=
                        TStockValuation::BookValue(thousands, row.asDouble(2));
            });
    // A test can write here; the later selects still see the snapshot's instant.
    between();

    // The month runs from its 1st up to, but not including, day + 1, so every time on day counts.
    // count(*) always returns one row, and coalesce gives a profit of 0 when there are no sales.
    const QDate firstOfMonth(day.year(), day.month(), 1);
    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select count(*), coalesce(sum(s.total - s.totalcost), 0) "
                "from sales s "
                "where s.finishedat >= :first and s.finishedat < :after"),
            // clang-format on
            {{"first", firstOfMonth}, {"after", day.addDays(1)}}, [&](const FbQuery& row) {
                figures.monthSales = int(row.asInt64(0));
                figures.monthProfit = row.asMoney(1);
            });
    between();

    // Only open payables (status 0, direction 1). The timestamp bounds are exclusive, so after7 is
    // day + 8 and after30 is day + 31, and days + 7 and + 30 count whole. within30 starts at day
    // too, so it includes within7's payables.
    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select sum(iif(f.dueat < :day, 1, 0)), "
                "coalesce(sum(iif(f.dueat < :day, f.amount, 0)), 0), "
                "sum(iif(f.dueat >= :day and f.dueat < :after7, 1, 0)), "
                "coalesce(sum(iif(f.dueat >= :day and f.dueat < :after7, f.amount, 0)), 0), "
                "sum(iif(f.dueat >= :day, 1, 0)), "
                "coalesce(sum(iif(f.dueat >= :day, f.amount, 0)), 0) "
                "from financial_forecast f "
                "where f.status = 0 and f.direction = 1 and f.dueat < :after30"),
            // clang-format on
            {{"day", day}, {"after7", day.addDays(8)}, {"after30", day.addDays(31)}},
            [&](const FbQuery& row) {
                figures.overdue = {int(row.asInt64(0)), row.asMoney(1)};
                figures.within7 = {int(row.asInt64(2)), row.asMoney(3)};
                figures.within30 = {int(row.asInt64(4)), row.asMoney(5)};
            });
    between();

    // Read in the same snapshot, so the projection's balances agree with the figures above.
    figures.projection = projectionOf(projectedDaysOf(connection, snapshot, day), day);
    between();

    // the lots still holding points that expire within 30 days, and those expired already,
    // reached through each membership's open lots
    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select coalesce(sum(iif(i.openexpiry > :day, i.lotleft, 0)), 0), "
                "coalesce(sum(iif(i.openexpiry > :day, 1, 0)), 0), "
                "count(distinct iif(i.openexpiry > :day, i.accountclubid, null)), "
                "coalesce(sum(iif(i.openexpiry <= :day, i.lotleft, 0)), 0) "
                "from account_club ac "
                "inner join inventory i on i.accountclubid = ac.id "
                "and i.openexpiry >= date '0001-01-01' and i.openexpiry <= :after30 "
                // named: left to itself the optimizer reads every movement of each membership
                "plan join (ac natural, i index (ix_inventory_open))"),
            // clang-format on
            {{"day", day}, {"after30", day.addDays(30)}}, [&](const FbQuery& row) {
                // Lots with openexpiry after day count as expiring; those on or before day add
                // only to expiredThousands. A null openexpiry fails both bounds, so such a lot
                // counts nowhere. count distinct skips the nulls from the iif, so memberships
                // counts only expiring lots.
                figures.expiring = {row.value(0).toDouble(), int(row.asInt64(1)),
                                    int(row.asInt64(2)), row.value(3).toDouble()};
            });
    between();

    eachRow(connection, snapshot,
            // clang-format off
            QStringLiteral(
                "select c.name, a.name, accountclub_pass_count_at(ac.id, :day), c.limitemissions, "
                "ac.id, "
                // the first day the count takes in, as accountclub_pass_count_at starts it
                "cast(case c.restarttype "
                "when 2 then month_first_day(extract(year from cast(:day as date)), 1) "
                "when 3 then dateadd(-365 day to cast(:day as date)) "
                "end as date) "
                "from account_club ac "
                "inner join club c on c.id = ac.clubid "
                "inner join account a on a.id = ac.accountid "
                "where c.limitemissions > 0 and c.isactive = 1 and a.isactive = 1 "
                "order by 3 desc, 1, 2"),
            // clang-format on
            {{"day", day}}, [&](const FbQuery& row) {
                // Only active memberships of active clubs with a positive limit, the most used
                // first. restarttype 2 starts from month_first_day of day's year and month 1, and
                // 3 starts 365 days before day. Any other type has no case, so periodStart comes
                // back null.
                figures.cpfSlots.push_back({row.asString(4).trimmed(), row.asString(0).trimmed(),
                                            row.asString(1).trimmed(), int(row.asInt64(2)),
                                            int(row.asInt64(3)), row.value(5).toDate()});
            });
    // The commit comes after every select, so all figures share this one snapshot.
    snapshot.commit();
    return figures;
}

std::vector<TPainelProjectedDay> TPainelRepo::ProjectedDays(QDate day) {
    FbConnection* connection = TSingleton<TBaseContext>::GetInstance()->Banco();
    FbTransaction snapshot(connection, snapshotParams());
    // This snapshot is separate from any Read, so the path may differ from a projection read
    // earlier.
    std::vector<TPainelProjectedDay> path = projectedDaysOf(connection, snapshot, day);
    snapshot.commit();
    return path;
}
