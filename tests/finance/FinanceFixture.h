#pragma once

#include "ServerFixture.h"
#include "TestSupport.h"

#include "base/Money.h"
#include "data/BaseData.h"
#include "data/BaseSingleton.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"
#include "finance/PlanTypeRepo.h"

#include <QStringList>

inline TDateTime Day(int year, int month, int day) {
    return TDateTime::fromDate(QDate(year, month, day));
}

inline Money M(const char* decimal) {
    return Money::fromDecimal(QString::fromLatin1(decimal));
}

inline void PrintTo(const Money& value, std::ostream* out) {
    *out << value.toSql().toStdString();
}

// A database with a bank account, a revenue and an expense account and the repositories.
class FinanceTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        newPlans();
    }

    // the bank, revenue, expense and other in and out accounts
    void newPlans() {
        bank = newPlan("Banco Aurora", kCashOrBank);
        revenue = newPlan("Vendas de milhas", kRevenue);
        expense = newPlan("Compras de pontos", kExpense);
        otherIn = newPlan("Juros recebidos", kOuthersIn);
        otherOut = newPlan("Tarifas", kOuthersOut);
    }

    TPlanTypeRepo& plans() { return *TSingleton<TPlanTypeRepo>::GetInstance(); }
    TFinancialForecastRepo& forecasts() {
        return *TSingleton<TFinancialForecastRepo>::GetInstance();
    }
    TFinancialRepo& entries() { return *TSingleton<TFinancialRepo>::GetInstance(); }
    QString errorLog() { return ReadTextFile(programFolder() + "erros.log"); }

    QString newPlan(const QString& name, EnumKind kind) {
        TPlanType plan;
        plan.name = name;
        plan.kind = qint16(kind);
        plans().Post(plan);
        return plan.id;
    }

    // an open forecast, committed
    QString newForecast(EnumPlanDirection direction, const QString& planId, Money amount,
                        TDateTime due, const QString& batchPaymentId = QString()) {
        TFinancialForecast forecast;
        forecast.direction = qint16(direction);
        forecast.planId = planId;
        forecast.amount = amount;
        forecast.dueAt = due;
        forecast.eventDay = due;
        forecast.historic = QStringLiteral("Previsão");
        forecast.installment = 1;
        forecast.quantityInstallments = 1;
        forecast.batchPaymentId = batchPaymentId;
        forecasts().Post(forecast, true);
        return forecast.id;
    }

    // an entry of the given account (the bank when blank), committed
    void newEntry(EnumPlanDirection direction, const char* amount, TDateTime day,
                  const QString& planId = QString()) {
        TFinancialModel row;
        row.direction = qint16(direction);
        row.planId = planId.isEmpty() ? bank : planId;
        row.amount = M(amount);
        row.paidAt = day;
        row.historic = QStringLiteral("Lançamento");
        entries().Post(row, true);
    }
    // a recurrence of 90,00 out on day 31, committed
    void newRecurrence31(const QString& id, const QString& historic, const QString& starts,
                         const QString& ends, const QString& applied) {
        context().SqlExec("insert into financial_recurrence (id, seq, direction, planid, amount, "
                          "dayrecurrence, historic, validitystarts, validityends, appliedmonth) "
                          "values ('%s', 0, 1, '%s', 90, 31, '%s', '%s', '%s', '%s')",
                          {id, expense, historic, starts, ends, applied});
        context().Transacao()->commit();
    }
    // A small known book: entries on several days of March and April 2024 on the bank, a
    // forecast open on 20 April and a recurrence for April and May never applied.
    void smallBook() {
        newEntry(goIn, "1000.00", Day(2024, 3, 4));
        newEntry(goOut, "200.00", Day(2024, 3, 15));
        newEntry(goOut, "50.00", Day(2024, 3, 25));
        newEntry(goIn, "300.00", Day(2024, 4, 2));
        newEntry(goOut, "120.00", Day(2024, 4, 12));
        newForecast(goOut, expense, M("400.00"), Day(2024, 4, 20));
        newRecurrence31("r1", "Assinatura", "2024-04", "2024-05", "    -  ");
    }
    // "direction|plan|amount|day|historic|[closeid]" of every entry, by day
    QStringList entryRows() {
        return rows("select direction, planid, cast(amount as varchar(20)), "
                    "cast(cast(paidat as date) as varchar(10)), historic, '[' || closeid || ']' "
                    "from financial order by paidat, direction desc");
    }

    // The database refuses the event ("insert", "delete", ...) on the table with "Recusado
    // pelo banco", when the condition on the row (PSQL, such as "new.direction = 0") holds.
    void refuse(const char* table, const char* event, const char* condition = "1 = 1") {
        context().SqlExec("create exception e_refused 'Recusado pelo banco'");
        context().Transacao()->commit();
        context().SqlExec(
            QStringLiteral("create trigger refuse_write for %1 before %2 as "
                           "begin if (%3) then exception e_refused; end")
                .arg(QLatin1String(table), QLatin1String(event), QLatin1String(condition)));
        context().Transacao()->commit();
    }

    // committed rows of a select, one line per row, columns joined by "|"
    QStringList rows(const QString& sql) {
        QStringList lines;
        const std::unique_ptr<TBaseData> data = context().NewClientOOP(sql);
        for (data->First(); !data->Eof(); data->Next()) {
            QStringList columns;
            for (int c = 0; c < data->FieldCount(); ++c) // by position: casts share a name
                columns << data->Value(data->CurrentRow(), c).toString().trimmed();
            lines << columns.join('|');
        }
        return lines;
    }
    int count(const QString& sql) { return int(rows(sql).value(0).toInt()); }

    // the daily balances of one account (of every account when blank) as
    // "day|previous|in|out|balance"
    QStringList balances(const QString& planId = QString()) {
        return rows(
            QString("select %1 cast(factday as varchar(10)), "
                    "cast(previous_balance as varchar(20)), cast(incoming as varchar(20)), "
                    "cast(outgoing as varchar(20)), cast(balance as varchar(20)) from "
                    "plan_balance %2 order by planid, factday")
                .arg(planId.isEmpty() ? "planid," : "",
                     planId.isEmpty() ? "" : "where planid = " + TBaseContext::QuotedStr(planId)));
    }

    QString bank, revenue, expense, otherIn, otherOut;
};

// The same accounts on a database of its own on the test server, the other user at hand.
class FinanceOnServerTest : public OnTestServer<FinanceTest> {
protected:
    void SetUp() override {
        OnTestServer::SetUp();
        if (!IsSkipped())
            newPlans();
    }
};
