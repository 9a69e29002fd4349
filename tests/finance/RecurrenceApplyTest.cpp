/*
 * Tests the recurrences' proposed next day, month validation, and applying a recurrence with
 * TApplyFinancialRecurrenceUseCase. Apply can run from a TApplyFinanciaRecurrenceModel, as the
 * recurrence screen does, or from a forecast plus the recurrence as read, as the cash-flow dialog
 * does. An application writes an open forecast, or a settled one with its bank entry, and may
 * record the month on the recurrence. The version read with the recurrence lets the use case
 * refuse a month recorded since the read, and every failure must leave all tables and the month as
 * they were. TApplyMonthRecurrenceUseCase sets or clears the month without writing forecasts.
 */
#include "FinanceFixture.h"

#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/ApplyMonthRecurrenceUseCase.h"
#include "finance/FinancialRecurrenceRepo.h"

namespace {

class RecurrenceApplyTest : public FinanceTest {
protected:
    TFinancialRecurrenceRepo& recurrences() {
        // The repository is a singleton shared by every test in this file.
        return *TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    }
    // Months are "yyyy-MM" text; validity ends 2025-12 and the applied month starts empty unless
    // given. Returns the id the post put on the recurrence.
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
    // February's application as the recurrence screen makes it, on the recurrence as it is now
    TApplyFinanciaRecurrenceModel application(const QString& id, bool paid) {
        TApplyFinanciaRecurrenceModel payload;
        payload.recurrenceId = id;
        // The version comes from the stored recurrence, so this payload counts as up to date
        // unless a test swaps it for an older read.
        payload.recurrenceVersion = recurrences().GetById(id)->RecordVersion(id);
        payload.eventDay = Day(2024, 2, 5);
        payload.dueAt = Day(2024, 2, 5);
        payload.planId = expense;
        // A bank is given only when paying.
        payload.bankPlanId = paid ? bank : QString();
        payload.historic = QStringLiteral("Aluguel fevereiro");
        payload.amount = M("150.00");
        payload.itsPaid = paid;
        // Asks for February to be recorded as the applied month.
        payload.updateApplyMonthLanc = true;
        return payload;
    }
    QString appliedMonth(const QString& id) { return recurrences().GetById(id)->appliedMonth; }
    // "status|amount|due|paid|close key" of every forecast
    QStringList forecastRows() {
        // A missing paid day or close key shows as '-', so open and settled forecasts can be
        // compared as text.
        return rows(
            "select status, cast(amount as varchar(20)), cast(cast(dueat as date) as varchar(10)), "
            "coalesce(cast(cast(paidat as date) as varchar(10)), '-'), "
            "coalesce(closeid, '-') from financial_forecast order by dueat");
    }
};

QString dayText(TDateTime day) {
    // A null day gives empty text, so a case with no proposed day expects "".
    return day.isNull() ? QString() : day.date().toString("dd/MM/yyyy");
}

// The proposal the screens make and the next payment day the list shows ("Proximo pgto") come
// from the same rule, agree with the months the cash flow expects (a recurrence never applied
// starts with its first month), and the day always exists.
TEST_F(RecurrenceApplyTest, TheProposedDayIsTheNextMonthsDayAndAgreesWithTheList) {
    // The proposal is the month after the applied one, or the starting month when none is applied,
    // with the day clamped to that month. Worked: day 31 from 2024-02 gives 29/02/2024; applied
    // 2024-04 gives 31/05/2024; applied 2024-12 rolls over to 31/01/2025. A month of spaces and a
    // dash counts as none when applied, and as a start it gives no day at all.
    const struct {
        int day;
        const char *starts, *applied, *proposed;
    } cases[] = {
        {5, "2024-01", "", "05/01/2024"},
        {5, "2024-01", "2024-02", "05/03/2024"},
        {5, "2024-01", "    -  ", "05/01/2024"},
        {31, "2024-02", "", "29/02/2024"},
        {31, "2024-04", "", "30/04/2024"},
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
        // Each case needs the list to hold only its own recurrence.
        exec("delete from financial_recurrence");
        const QString id = newRecurrence(c.day, c.starts, c.applied);
        EXPECT_EQ(dayText(recurrences().GetById(id)->ProposedDay()), c.proposed);
        TBaseData* list = recurrences().GetDataSetActives();
        ASSERT_EQ(list->Count(), 1);
        // The list's daynext column must show the same text as ProposedDay.
        EXPECT_EQ(list->DisplayText(0, list->FieldIndex("daynext")), c.proposed);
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
    // Any day from 1 to 31 is valid for any month, even February 30, because the proposal clamps
    // it later; 0, 32 and badly formed months are refused.
    for (const auto& c : cases)
        EXPECT_EQ(TFinancialRecurrenceModel::ValidMonth(c.month, c.day), c.valid)
            << c.month << " day " << c.day;
}

TEST_F(RecurrenceApplyTest, AnOpenApplicationWritesOnlyTheForecastAndTheMonth) {
    const QString id = newRecurrence(5, "2024-01");
    TApplyFinancialRecurrenceUseCase apply;
    ASSERT_TRUE(apply.Run(application(id, false))) << apply.lastError.toStdString();
    // An open application leaves status 0, with no paid day, close key or bank entry.
    EXPECT_EQ(forecastRows(), QStringList({"0|150.00|2024-02-05|-|-"}));
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(appliedMonth(id), "2024-02");
    // With February recorded, the next proposal is March.
    EXPECT_EQ(dayText(recurrences().GetById(id)->ProposedDay()), "05/03/2024");
}

TEST_F(RecurrenceApplyTest, APaidApplicationBooksTheEntryAndASettledForecastUnderOneCloseKey) {
    const QString id = newRecurrence(5, "2024-01");
    TApplyFinanciaRecurrenceModel payload = application(id, true);
    // Not recording the month leaves it empty, so only the entry and the forecast change.
    payload.updateApplyMonthLanc = false;
    TApplyFinancialRecurrenceUseCase apply;
    ASSERT_TRUE(apply.Run(payload)) << apply.lastError.toStdString();
    const QString closeId = rows("select closeid from financial").value(0);
    EXPECT_EQ(closeId.size(), 36);
    // The settled forecast carries the bank entry's close key.
    EXPECT_EQ(forecastRows(), QStringList({"1|150.00|2024-02-05|2024-02-05|" + closeId}));
    EXPECT_EQ(
        rows("select direction, planid, cast(amount as varchar(20)), historic from financial"),
        QStringList({"1|" + bank + "|150.00|Aluguel fevereiro"}));
    EXPECT_EQ(balances(bank), QStringList({"2024-02-05|0.00|0.00|150.00|-150.00"}));
    // Still empty, as the recurrence started, because the payload asked not to record.
    EXPECT_EQ(appliedMonth(id), "");
}

// Nothing is written unless all of it is: a refusal before the first write, or the database's
// refusal of the last write after the month and the entry went in.
TEST_F(RecurrenceApplyTest, ARefusedApplicationLeavesEverythingAsItWas) {
    // The recurrence already has January applied, so each case can also check that the month stays
    // as it was.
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
        // An empty message means the database refused the write, so the test only requires that
        // some error was kept.
        if (*c.message)
            EXPECT_EQ(apply.lastError, QString::fromUtf8(c.message));
        else
            EXPECT_FALSE(apply.lastError.isEmpty());
        EXPECT_TRUE(forecastRows().isEmpty());
        EXPECT_EQ(count("select count(*) from financial"), 0);
        EXPECT_TRUE(balances(bank).isEmpty());
        EXPECT_EQ(appliedMonth(id), "2024-01");
        // No transaction may stay open after a refusal.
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
    // Recording follows the due date's month, so May is expected and not the event day's April.
    forecast.dueAt = Day(2024, 5, 10); // moved to another month: that month is applied

    TFinancialForecast refused = forecast;
    refused.planId = QStringLiteral("no-such-plan");
    const auto read = recurrences().GetById(id); // as the dialog read it
    TApplyFinancialRecurrenceUseCase apply;
    // The database refuses the plan, so neither the month nor the forecast may be written.
    EXPECT_FALSE(apply.Run(refused, *read, true));
    EXPECT_EQ(appliedMonth(id), "2024-03");
    EXPECT_TRUE(forecastRows().isEmpty());

    refused = forecast;
    refused.historic.clear();
    EXPECT_FALSE(apply.Run(refused, *read, true));
    EXPECT_EQ(apply.lastError, "Histórico precisa ser preenchido");

    // The same read recurrence, version included, is used for all three calls.
    ASSERT_TRUE(apply.Run(forecast, *read, true)) << apply.lastError.toStdString();
    EXPECT_EQ(appliedMonth(id), "2024-05");
    EXPECT_EQ(forecastRows(), QStringList({"0|150.00|2024-05-10|-|-"}));

    // The last Run filled the forecast's id; clearing it makes this a new forecast, and a second
    // row is expected.
    forecast.id.clear();
    forecast.dueAt = Day(2024, 6, 30);
    // Without recording, the older read still goes in and May stays recorded.
    ASSERT_TRUE(apply.Run(forecast, *read, false));
    EXPECT_EQ(appliedMonth(id), "2024-05");
    EXPECT_EQ(forecastRows().size(), 2);
}

// Two users open the application of February; the first applies it. The second, applying the
// same month on the recurrence as it read it, is refused and nothing of theirs is written; a
// second application the user asks for (the month not recorded) and a month missed earlier
// still go in.
TEST_F(RecurrenceApplyTest, AMonthAppliedMeanwhileIsNotAppliedAgain) {
    const QString applied = "A recorrência \"Aluguel\" já foi aplicada para 02/2024, talvez por "
                            "outro usuário. Atualize a lista.";
    const struct {
        const char* screen;
        std::function<bool(TApplyFinancialRecurrenceUseCase&, const TFinancialRecurrenceModel&,
                           bool record)>
            apply;
    } cases[] = {
        {"recurrence screen",
         [this](TApplyFinancialRecurrenceUseCase& apply, const TFinancialRecurrenceModel& read,
                bool record) {
             // Starts from a fresh payload and then puts back the version from the given read, so
             // a stale read stays stale.
             TApplyFinanciaRecurrenceModel payload = application(read.id, true);
             payload.recurrenceVersion = read.RecordVersion(read.id);
             payload.updateApplyMonthLanc = record;
             return apply.Run(payload);
         }},
        {"cash-flow dialog",
         [this](TApplyFinancialRecurrenceUseCase& apply, const TFinancialRecurrenceModel& read,
                bool record) {
             TFinancialForecast forecast;
             forecast.direction = qint16(goOut);
             forecast.planId = expense;
             forecast.amount = M("150.00");
             forecast.historic = QStringLiteral("Aluguel fevereiro");
             forecast.eventDay = Day(2024, 2, 5);
             forecast.dueAt = Day(2024, 2, 5);
             return apply.Run(forecast, read, record);
         }},
    };
    // Each screen starts from empty tables and a new recurrence with January applied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        exec("delete from financial");
        exec("delete from financial_forecast");
        exec("delete from financial_recurrence");
        const QString id = newRecurrence(5, "2024-01", "2024-01");
        // Read before the first user applies, so its version is older than the stored one.
        const auto second = recurrences().GetById(id); // opened by the second user
        TApplyFinancialRecurrenceUseCase first;
        ASSERT_TRUE(c.apply(first, *recurrences().GetById(id), true))
            << first.lastError.toStdString();
        const QStringList once = forecastRows() + entryRows();

        TApplyFinancialRecurrenceUseCase again;
        // The same month recorded on an older read is refused with the message above, and no row
        // changes.
        EXPECT_FALSE(c.apply(again, *second, true));
        EXPECT_EQ(again.lastError, applied);
        EXPECT_EQ(forecastRows() + entryRows(), once);
        EXPECT_EQ(appliedMonth(id), "2024-02");

        TApplyFinancialRecurrenceUseCase unrecorded;
        // Not recording the month skips that refusal, so a wanted second application goes in.
        EXPECT_TRUE(c.apply(unrecorded, *second, false)) << unrecorded.lastError.toStdString();
        EXPECT_EQ(forecastRows().size(), 2);
    }

    // January, missed, applied after February
    const QString id = rows("select id from financial_recurrence").value(0);
    // application reads the current version, so this is not stale; January is recorded even though
    // February came first.
    TApplyFinanciaRecurrenceModel january = application(id, false);
    january.eventDay = january.dueAt = Day(2024, 1, 5);
    TApplyFinancialRecurrenceUseCase late;
    EXPECT_TRUE(late.Run(january)) << late.lastError.toStdString();
    EXPECT_EQ(appliedMonth(id), "2024-01");
}

TEST_F(RecurrenceApplyTest, MarkingAndUnmarkingTheCurrentMonth) {
    const QString id = newRecurrence(5, "2024-01", "2024-03");
    TApplyMonthRecurrenceUseCase mark;
    // Passing false records the current month; passing true clears it.
    ASSERT_TRUE(mark.Run(id, false));
    EXPECT_EQ(appliedMonth(id), QDate::currentDate().toString("yyyy-MM"));
    ASSERT_TRUE(mark.Run(id, true));
    EXPECT_EQ(appliedMonth(id), "");
    // no month applied: the first month again
    EXPECT_EQ(dayText(recurrences().GetById(id)->ProposedDay()), "05/01/2024");
    EXPECT_EQ(count("select count(*) from financial_forecast"), 0);

    // An unknown id fails, and the log names that id.
    EXPECT_FALSE(mark.Run("gone", false));
    EXPECT_EQ(mark.lastError, "Registro não encontrado");
    EXPECT_TRUE(errorLog().contains("TApplyMonthRecurrenceUseCase.Run - Id gone - "));
}

} // namespace
