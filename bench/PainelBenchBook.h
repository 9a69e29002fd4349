#pragma once

#include "data/BaseContext.h"

#include <QDate>
#include <QString>

// The size of a book of the Painel's benchmark: memberships, days of history, movements per
// membership, sales, entries and forecasts.
struct TPainelBenchBook {
    int memberships;
    int days;
    int movements;
    int sales;
    int entries;
    int forecasts;
};

// Writes into db, committed, a reseller's book whose history ends on day: memberships of holders
// in four clubs (two airlines with validities and a limit of passengers restarting by year and
// by 365 days) with movements each, of every ten nine lots of 10 K and a sale of 80 K (so that
// the newest ninth of the lots still hold points); sales finished and entries on three banks
// over the history; forecasts over as many days centred on day, the past ones paid but 2 %
// (receivable and payable), the future ones open; 50 recurrences.
inline void WritePainelBenchBook(TBaseContext& db, QDate day, const TPainelBenchBook& book) {
    const int days = book.days, movements = book.movements;
    const QString start = day.addDays(-days).toString("yyyy-MM-dd");
    db.SqlExec("insert into client (id, seq, name) values ('cl', 0, 'Carla')");
    for (const char* bank : {"b1", "b2", "b3"})
        db.SqlExec(QString("insert into plan_type (id, seq, name, kind, iscashorbank) values "
                           "('%1', 0, 'Banco %1', 0, 1)")
                       .arg(bank));
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Receita', 1)");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Despesa', 2)");
    // club, type, limit of passengers, restart (2 by year, 3 by 365 days), validities in months
    db.SqlExec(
        "insert into club (id, seq, name, clubtype, limitemissions, restarttype, "
        "validitymonths, bonusvaliditymonths) values ('c0', 0, 'Aérea Um', 0, 25, 2, 24, 12)");
    db.SqlExec(
        "insert into club (id, seq, name, clubtype, limitemissions, restarttype, "
        "validitymonths, bonusvaliditymonths) values ('c1', 0, 'Aérea Dois', 0, 25, 3, 24, 12)");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c2', 0, 'Banco Um', 1)");
    db.SqlExec("insert into club (id, seq, name, clubtype) values ('c3', 0, 'Banco Dois', 1)");
    db.SqlExec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "if (mod(i, 4) = 0) then insert into account (id, seq, name) values "
                       "('a' || (:i / 4), 0, 'Titular ' || (:i / 4)); "
                       "insert into account_club (id, accountid, clubid) values ('m' || :i, "
                       "'a' || (:i / 4), 'c' || mod(:i, 4)); i = i + 1; end end")
            .arg(book.memberships));
    db.Transacao()->commit();
    for (int membership = 0; membership < book.memberships; ++membership) {
        db.SqlExec(
            // clang-format off
            QStringLiteral(
                "execute block as declare i integer = 0; begin while (i < %1) do begin "
                "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                "isactive, pointtype, passagercount) values ('m%2-' || :i, 'm%2', 'Movimento', "
                "dateadd(cast(:i as bigint) * %3 * 1440 / %1 minute to timestamp '%4'), "
                "iif(mod(:i, 10) = 9, -80, 10), 10 + mod(:i, 7), 1, iif(mod(:i, 10) = 9, 6, 0), "
                "iif(mod(:i, 10) = 9, 1 + mod(:i, 3), 0)); "
                "i = i + 1; end end")
                // clang-format on
                .arg(movements)
                .arg(membership)
                .arg(days)
                .arg(start));
        db.Transacao()->commit();
    }
    db.SqlExec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do "
                              "begin insert into sales (id, seq, clientid, soldat, finishedat, "
                              "totalcost, total) values ('s' || :i, 0, 'cl', "
                              "dateadd(:i * %2 / %1 day to date '%3'), "
                              "dateadd(:i * %2 / %1 day to date '%3'), 200, 260 + mod(:i, 40)); "
                              "i = i + 1; end end")
                   .arg(book.sales)
                   .arg(days)
                   .arg(start));
    db.SqlExec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do "
                              "begin insert into financial (id, seq, direction, planid, amount, "
                              "paidat, historic, closeid) values ('e' || :i, 0, mod(:i, 2), "
                              "'b' || (1 + mod(:i, 3)), 10 + mod(:i, 13), "
                              "dateadd(:i * %2 / %1 day to date '%3'), 'Lançamento', ''); "
                              "i = i + 1; end end")
                   .arg(book.entries)
                   .arg(days)
                   .arg(start));
    db.SqlExec(
        QStringLiteral(
            "execute block as declare i integer = 0; declare due date; begin "
            "while (i < %1) do begin "
            "due = dateadd(:i * %2 / %1 - %2 / 2 day to date '%3'); "
            "insert into financial_forecast (id, seq, direction, planid, amount, dueat, "
            "status, installment, quantityinstallments, historic, eventday) values "
            "('f' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 100, :due, "
            "iif(:due < date '%3' and mod(:i, 100) not in (0, 51), 1, 0), 1, 1, 'Previsão', :due); "
            "i = i + 1; end end")
            .arg(book.forecasts)
            .arg(days)
            .arg(day.toString("yyyy-MM-dd")));
    db.SqlExec("execute block as declare i integer = 0; begin while (i < 50) do begin "
               "insert into financial_recurrence (id, seq, direction, planid, amount, "
               "dayrecurrence, historic, validitystarts, validityends, appliedmonth) values "
               "('r' || :i, 0, mod(:i, 2), iif(mod(:i, 2) = 0, 'rev', 'exp'), 50 + :i, "
               "1 + mod(:i * 7, 28), 'Recorrência', '2024-' || lpad(1 + mod(:i, 12), 2, '0'), "
               "(2025 + mod(:i, 3)) || '-12', '2024-12'); i = i + 1; end end");
    db.Transacao()->commit();
    // the index of open lots built again, as a book written over many transactions has it: a
    // lot written and spent in one transaction, as above, leaves its old key behind in it
    db.SqlExec("alter index ix_inventory_open inactive");
    db.Transacao()->commit();
    db.SqlExec("alter index ix_inventory_open active");
    db.Transacao()->commit();
}
