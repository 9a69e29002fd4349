#include "FinanceFixture.h"

#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/ApplyMonthRecurrenceUseCase.h"
#include "finance/FinancialRecurrenceRepo.h"

namespace {

class RecurrenceApplyTest : public FinanceTest {
protected:
    TFinancialRecurrenceRepo& recurrences() {
        return *TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    }
    QString newRecurrence(int day, const QString& starts, const QString& applied = QString()) {
        TFinancialRecurrence recurrence;
        recurrence.direction = qint16(goOut);
        recurrence.planId = expense;
        recurrence.amount = M("150.00");
        recurrence.dayRecurrence = qint16(day);
        recurrence.historic = QStringLiteral("Aluguel");
        recurrence.validityStarts = starts;
        recurrence.validityEnds = QStringLiteral("2025-12");
        recurrence.appliedMonth = applied;
        recurrences().Post(recurrence, true);
        return recurrence.id;
    }
    TApplyFinanciaRecurrenceModel application(const QString& id, bool paid) {
        TApplyFinanciaRecurrenceModel payload;
        payload.recurrenceId = id;
        payload.eventDay = Day(2024, 2, 5);
        payload.dueAt = Day(2024, 2, 5);
        payload.planId = expense;
        payload.bankPlanId = paid ? bank : QString();
        payload.historic = QStringLiteral("Aluguel fevereiro");
        payload.amount = M("150.00");
        payload.itsPaid = paid;
        payload.updateApplyMonthLanc = true;
        return payload;
    }
    QString appliedMonth(const QString& id) { return recurrences().GetById(id)->appliedMonth; }
    // "status|amount|due|paid|close key" of every forecast
    QStringList forecastRows() {
        return rows(
            "select status, cast(amount as varchar(20)), cast(cast(dueat as date) as varchar(10)), "
            "coalesce(cast(cast(paidat as date) as varchar(10)), '-'), "
            "coalesce(closeid, '-') from financial_forecast order by dueat");
    }
};

QString dayText(TDateTime day) {
    return day.isNull() ? QString() : day.date().toString("dd/MM/yyyy");
}

// The proposal the screens make and the next payment day the list shows come from the same
// rule, and the day always exists.
TEST_F(RecurrenceApplyTest, TheProposedDayIsTheNextMonthsDayAndAgreesWithTheList) {
    const struct {
        int day;
        const char *starts, *applied, *proposed;
    } cases[] = {
        {5, "2024-01", "", "05/02/2024"},
        {5, "2024-01", "2024-02", "05/03/2024"},
        {5, "2024-01", "    -  ", "05/02/2024"},
        {31, "2024-01", "", "29/02/2024"},
        {31, "2024-03", "", "30/04/2024"},
        {31, "2024-01", "2024-04", "31/05/2024"},
        {30, "2024-01", "2024-02", "30/03/2024"},
        {31, "2024-01", "2024-12", "31/01/2025"},
        {5, "    -  ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("day %1 from %2 applied '%3'")
                         .arg(c.day)
                         .arg(c.starts, c.applied)
                         .toStdString());
        const TDateTime proposed =
            TFinancialRecurrenceModel::ProposedDay(c.applied, c.starts, c.day);
        EXPECT_EQ(dayText(proposed), c.proposed);
        const QVariant listed =
            context()
                .SqlScalar("select recurrence_day(iif(month_index('%s') is null, '%s', '%s'), "
                           "%s, 1) from rdb$database",
                           {c.applied, c.starts, c.applied, QString::number(c.day)})
                .Value;
        EXPECT_EQ(listed.isNull() ? QString() : listed.toDateTime().date().toString("dd/MM/yyyy"),
                  c.proposed);
    }
}

TEST_F(RecurrenceApplyTest, AnyMonthTakesADayUpTo31) {
    const struct {
        const char* month;
        int day;
        bool valid;
    } cases[] = {
        {"2024-04", 31, true},  {"2024-02", 30, true}, {"2023-02", 29, true}, {"2024-04", 30, true},
        {"2024-04", 32, false}, {"2024-04", 0, false}, {"    -  ", 5, false}, {"", 5, false},
        {"2024-13", 5, false},  {"24-04", 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFinancialRecurrenceModel::ValidMonth(c.month, c.day), c.valid)
            << c.month << " day " << c.day;
}

TEST_F(RecurrenceApplyTest, AnOpenApplicationWritesOnlyTheForecastAndTheMonth) {
    const QString id = newRecurrence(5, "2024-01");
    TApplyFinancialRecurrenceUseCase apply;
    ASSERT_TRUE(apply.Run(application(id, false))) << apply.lastError.toStdString();
    EXPECT_EQ(forecastRows(), QStringList({"0|150.00|2024-02-05|-|-"}));
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(appliedMonth(id), "2024-02");
    EXPECT_EQ(dayText(recurrences().GetById(id)->ProposedDay()), "05/03/2024");
}

TEST_F(RecurrenceApplyTest, APaidApplicationBooksTheEntryAndASettledForecastWithoutCloseKey) {
    const QString id = newRecurrence(5, "2024-01");
    TApplyFinanciaRecurrenceModel payload = application(id, true);
    payload.updateApplyMonthLanc = false;
    TApplyFinancialRecurrenceUseCase apply;
    ASSERT_TRUE(apply.Run(payload)) << apply.lastError.toStdString();
    EXPECT_EQ(forecastRows(), QStringList({"1|150.00|2024-02-05|2024-02-05|-"}));
    EXPECT_EQ(
        rows("select direction, planid, cast(amount as varchar(20)), historic from financial"),
        QStringList({"1|" + bank + "|150.00|Aluguel fevereiro"}));
    EXPECT_EQ(balances(bank), QStringList({"2024-02-05|0.00|0.00|150.00|-150.00"}));
    EXPECT_EQ(appliedMonth(id), "");
}

// Nothing is written unless all of it is: a refusal before the first write, or the database's
// refusal of the last write after the month and the entry went in.
TEST_F(RecurrenceApplyTest, ARefusedApplicationLeavesEverythingAsItWas) {
    const QString id = newRecurrence(5, "2024-01", "2024-01");
    const struct {
        const char* name;
        std::function<void(TApplyFinanciaRecurrenceModel&)> change;
        const char* message; // empty: the database's own
    } cases[] = {
        {"paid without a bank", [](auto& p) { p.bankPlanId.clear(); },
         "Banco de pagamento precisa ser selecionado"},
        {"no amount", [](auto& p) { p.amount = Money(); }, "Valor deve ser maior que zero"},
        {"no event day", [](auto& p) { p.eventDay = TDateTime(); },
         "Data do evento precisa ser preenchida"},
        {"an account the database does not know", [](auto& p) { p.planId = "no-such-plan"; }, ""},
        {"a recurrence that is gone", [](auto& p) { p.recurrenceId = "gone"; },
         "Registro não encontrado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TApplyFinanciaRecurrenceModel payload = application(id, true);
        c.change(payload);
        TApplyFinancialRecurrenceUseCase apply;
        EXPECT_FALSE(apply.Run(payload));
        if (*c.message)
            EXPECT_EQ(apply.lastError, QString::fromUtf8(c.message));
        else
            EXPECT_FALSE(apply.lastError.isEmpty());
        EXPECT_TRUE(forecastRows().isEmpty());
        EXPECT_EQ(count("select count(*) from financial"), 0);
        EXPECT_TRUE(balances(bank).isEmpty());
        EXPECT_EQ(appliedMonth(id), "2024-01");
        EXPECT_FALSE(context().Transacao()->active());
    }
    EXPECT_TRUE(errorLog().contains("TApplyFinancialRecurrenceUseCase.Run - "));
}

TEST_F(RecurrenceApplyTest, TheDialogsForecastAndMonthAreWrittenTogether) {
    const QString id = newRecurrence(31, "2024-01", "2024-03");
    TFinancialForecast forecast;
    forecast.direction = qint16(goOut);
    forecast.planId = expense;
    forecast.amount = M("150.00");
    forecast.historic = QStringLiteral("Aluguel");
    forecast.eventDay = Day(2024, 4, 30);
    forecast.dueAt = Day(2024, 5, 10); // moved to another month: that month is applied

    TFinancialForecast refused = forecast;
    refused.planId = QStringLiteral("no-such-plan");
    TApplyFinancialRecurrenceUseCase apply;
    EXPECT_FALSE(apply.Run(refused, id, true));
    EXPECT_EQ(appliedMonth(id), "2024-03");
    EXPECT_TRUE(forecastRows().isEmpty());

    refused = forecast;
    refused.historic.clear();
    EXPECT_FALSE(apply.Run(refused, id, true));
    EXPECT_EQ(apply.lastError, "Histórico precisa ser preenchido");

    ASSERT_TRUE(apply.Run(forecast, id, true)) << apply.lastError.toStdString();
    EXPECT_EQ(appliedMonth(id), "2024-05");
    EXPECT_EQ(forecastRows(), QStringList({"0|150.00|2024-05-10|-|-"}));

    forecast.id.clear();
    forecast.dueAt = Day(2024, 6, 30);
    ASSERT_TRUE(apply.Run(forecast, id, false));
    EXPECT_EQ(appliedMonth(id), "2024-05");
    EXPECT_EQ(forecastRows().size(), 2);
}

TEST_F(RecurrenceApplyTest, MarkingAndUnmarkingTheCurrentMonth) {
    const QString id = newRecurrence(5, "2024-01", "2024-03");
    TApplyMonthRecurrenceUseCase mark;
    ASSERT_TRUE(mark.Run(id, false));
    EXPECT_EQ(appliedMonth(id), QDate::currentDate().toString("yyyy-MM"));
    ASSERT_TRUE(mark.Run(id, true));
    EXPECT_EQ(appliedMonth(id), "");
    EXPECT_EQ(dayText(recurrences().GetById(id)->ProposedDay()), "05/02/2024");
    EXPECT_EQ(count("select count(*) from financial_forecast"), 0);

    EXPECT_FALSE(mark.Run("gone", false));
    EXPECT_EQ(mark.lastError, "Registro não encontrado");
    EXPECT_TRUE(errorLog().contains("TApplyMonthRecurrenceUseCase.Run - Id gone - "));
}

} // namespace
