/*
 * Writes a fixed book straight into the tables through the exec callback, one SQL statement per
 * call. The caller supplies the ids of the bank, revenue and expense plans; only the cash plan
 * 'caixa' is created here, and all four are referred to by id. Clubs and account_club rows are
 * written before the inventory rows that point at them, and each forecast takes the revenue or
 * expense plan by its direction. Ids come from counters that restart on each call, so writing the
 * book twice into one database repeats them.
 */
#pragma once

#include <QDate>
#include <QString>
#include <functional>

// the day the book is read on
inline const QDate kPainelBookDay(2025, 5, 15);

// A reseller's book on 15/05/2025, written straight into the tables: two clubs, three
// memberships with purchases and sales, entries on two cash accounts, open payables and
// receivables, one paid payable and a monthly rent still expected.
inline void WritePainelBook(const std::function<void(const QString&)>& exec, const QString& bank,
                            const QString& revenue, const QString& expense) {
    // The only plan created here; iscashorbank 1 makes it the second cash account beside the
    // caller's bank plan.
    exec("insert into plan_type (id, seq, name, kind, iscashorbank) values "
         "('caixa', 0, 'Caixa', 0, 1)");
    // Counter behind the ids e1, e2, e3 of the financial rows; the lambda captures it by
    // reference, so each call of entry takes the next number.
    int entries = 0;
    const auto entry = [&](int direction, const QString& planId, const char* amount,
                           const char* day) {
        // The three-string arg fills %3, %4 and %5 in one call; amount goes in unquoted as a
        // numeric literal while planId and day are quoted.
        exec(QString("insert into financial (id, direction, planid, amount, paidat) values "
                     "('e%1', %2, '%3', %4, '%5')")
                 .arg(++entries)
                 .arg(direction)
                 .arg(planId, amount, day));
    };
    // Aurora gets limitemissions 25, restarttype 2 and validity and bonus validity of 24 and 12
    // months; Cofre has limit and restart type 0 and leaves the validity columns unset.
    exec("insert into club (id, seq, name, clubtype, limitemissions, restarttype, "
         "validitymonths, bonusvaliditymonths) values ('aurora', 1, 'Aurora', 0, 25, 2, 24, 12)");
    exec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
         "('cofre', 2, 'Cofre', 1, 0, 0)");
    exec("insert into account (id, seq, name) values ('ta', 1, 'Titular A')");
    exec("insert into account (id, seq, name) values ('tb', 2, 'Titular B')");
    // Three memberships: both holders in Aurora and only Titular A in Cofre; the inventory rows
    // refer to these ids.
    exec("insert into account_club (id, accountid, clubid) values ('ta-aurora', 'ta', "
         "'aurora')");
    exec("insert into account_club (id, accountid, clubid) values ('tb-aurora', 'tb', "
         "'aurora')");
    exec("insert into account_club (id, accountid, clubid) values ('ta-cofre', 'ta', 'cofre')");
    // membership, day, K, cost per 1K, point type (0 purchase, 3 bonus, 6 sale), passengers
    const struct {
        const char* membership;
        const char* day;
        const char* quantity;
        const char* cost;
        int type;
        // Only the sale rows, type 6 with negative quantities, carry passengers.
        int passengers;
    } movements[] = {
        {"tb-aurora", "2024-06-01", "25", "0", 3, 0},
        {"ta-aurora", "2024-12-10", "10", "18", 0, 0},
        {"ta-aurora", "2024-12-15", "-10", "0", 6, 5},
        {"ta-aurora", "2025-01-10", "100", "18", 0, 0},
        {"tb-aurora", "2025-02-05", "50", "21", 0, 0},
        {"ta-cofre", "2025-04-01", "200", "12.5", 0, 0},
        {"tb-aurora", "2025-04-28", "-10", "0", 6, 2},
        {"ta-aurora", "2025-05-03", "-30", "0", 6, 3},
    };
    // Ids i1 to i8 follow the table order.
    int id = 0;
    // Quantity and cost go in unquoted as numbers and every movement is active; e.g. ta-aurora
    // nets 10 - 10 + 100 - 30 = 70 K and tb-aurora 25 + 50 - 10 = 65 K.
    for (const auto& m : movements)
        exec(QString("insert into inventory (id, accountclubid, historic, createdat, quantity, "
                     "cost, isactive, pointtype, passagercount) values ('i%1', '%2', "
                     "'Movimento', '%3', %4, %5, 1, %6, %7)")
                 .arg(++id)
                 .arg(m.membership, m.day, m.quantity, m.cost)
                 .arg(m.type)
                 .arg(m.passengers));
    // s1 and s2 are finished on their sale days, s3 leaves finishedat unset with total cost 0;
    // s1's total minus totalcost is 900.00 - 540.00 = 360.00.
    exec("insert into sales (id, seq, soldat, finishedat, total, totalcost) values "
         "('s1', 1, '2025-05-03', '2025-05-03', 900.00, 540.00)");
    exec("insert into sales (id, seq, soldat, finishedat, total, totalcost) values "
         "('s2', 2, '2025-04-28', '2025-04-28', 400.00, 200.00)");
    exec("insert into sales (id, seq, soldat, total, totalcost) values "
         "('s3', 3, '2025-05-10', 500.00, 0)");
    // Direction 0 pairs with revenue and 1 with expense, as in the forecasts below; the bank nets
    // 1500.00 - 500.00 = 1000.00 and the cash plan adds 100.00.
    entry(0, bank, "1500.00", "2025-05-01");
    entry(1, bank, "500.00", "2025-05-05");
    entry(0, "caixa", "100.00", "2025-05-02");
    // direction, amount, due day, status
    const struct {
        int direction;
        const char* amount;
        const char* due;
        // 0 leaves a forecast open; the 999.00 payable is the only row with status 1.
        int status;
    } forecasts[] = {
        {1, "300.00", "2025-05-10", 0},  {1, "200.00", "2025-05-15", 0},
        {1, "150.00", "2025-05-22", 0},  {1, "400.00", "2025-05-23", 0},
        {1, "1000.00", "2025-06-14", 0}, {1, "500.00", "2025-06-15", 0},
        {1, "999.00", "2025-05-12", 1},  {0, "800.00", "2025-05-20", 0},
        {0, "2000.00", "2025-06-10", 0},
    };
    // Ids f1 to f9 in table order; each forecast is installment 1 of 1 with seq 0 and event day
    // 2025-01-01.
    int forecastId = 0;
    // The plan is chosen by direction: 0 takes revenue and 1 takes expense.
    for (const auto& f : forecasts)
        exec(QString("insert into financial_forecast (id, seq, direction, planid, amount, "
                     "dueat, status, installment, quantityinstallments, historic, eventday) "
                     "values ('f%1', 0, %2, '%3', %4, '%5', %6, 1, 1, 'Previsão', "
                     "'2025-01-01')")
                 .arg(++forecastId)
                 .arg(f.direction)
                 .arg(f.direction == 0 ? revenue : expense, f.amount, f.due)
                 .arg(f.status));
    // The rent falls on day 25 from 2025-01 to 2025-12 with appliedmonth already at 2025-04; the
    // expense id is concatenated straight into the statement.
    exec("insert into financial_recurrence (id, direction, planid, amount, dayrecurrence, "
         "historic, validitystarts, validityends, appliedmonth) values ('rent', 1, '" +
         expense + "', 600.00, 25, 'Aluguel', '2025-01', '2025-12', '2025-04')");
}
