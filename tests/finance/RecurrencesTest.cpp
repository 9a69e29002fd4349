/*
 * Checks the repository of financial recurrences: the active list it builds, with each row's
 * first, last and next payment days fitted into their months, and how a recurrence is stored,
 * updated, rolled back and removed. The fixture's newRecurrence writes an outgoing 100,00
 * recurrence on the expense plan with a commit and returns the id that Post filled in. dayText
 * reads a date column of the list's current row, so it must be called while the list points at the
 * row under test.
 */
#include "FinanceFixture.h"

#include "base/Exception.h"
#include "finance/FinancialRecurrenceRepo.h"

namespace {

class RecurrencesTest : public FinanceTest {
protected:
    TFinancialRecurrenceRepo& recurrences() {
        return *TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    }
    // Recurrences written here differ only in day, validity, applied month and historic, so the
    // tests tell the rows apart by historic.
    QString newRecurrence(int day, const QString& starts, const QString& ends,
                          const QString& applied, const QString& historic) {
        TFinancialRecurrence recurrence;
        recurrence.direction = qint16(goOut);
        recurrence.planId = expense;
        recurrence.amount = M("100.00");
        recurrence.dayRecurrence = qint16(day);
        recurrence.historic = historic;
        recurrence.validityStarts = starts;
        recurrence.validityEnds = ends;
        recurrence.appliedMonth = applied;
        recurrences().Post(recurrence, true);
        return recurrence.id;
    }
};

// A null value yields an empty string, so a row without a computed day compares equal to "" in the
// cases table.
QString dayText(TBaseData* data, const char* column) {
    const QVariant value = data->Value(data->CurrentRow(), data->FieldIndex(column));
    return value.isNull() ? QString() : value.toDateTime().date().toString("dd/MM/yyyy");
}

// Every row in one list: a day a month lacks must not break the others.
TEST_F(RecurrencesTest, ListComputesFirstLastAndNextDaysInsideTheirMonths) {
    // A day past a month's end falls to that month's last day. Day 31 ending in June gives
    // 30/06/2024, day 30 starting in February 2024 gives 29/02, and day 29 applied in January 2023
    // gives 28/02/2023 as the next day. An applied month equal to the end still yields a next day,
    // 05/01/2025, but it is shown empty. The blank masked text "    -  " counts as never applied,
    // and as a start it leaves every day empty.
    const struct {
        int day;
        const char *starts, *ends, *applied;
        const char *dayStarts, *dayEnds, *dayNext, *shownNext;
    } cases[] = {
        // never applied: the first month is the next, as in the cash flow
        {5, "2024-01", "2024-12", "", "05/01/2024", "05/12/2024", "05/01/2024", "05/01/2024"},
        {5, "2024-01", "2024-12", "2024-12", "05/01/2024", "05/12/2024", "05/01/2025", ""},
        {5, "2024-01", "2024-12", "    -  ", "05/01/2024", "05/12/2024", "05/01/2024",
         "05/01/2024"},
        {31, "2024-01", "2024-12", "2024-04", "31/01/2024", "31/12/2024", "31/05/2024",
         "31/05/2024"},
        {31, "2024-01", "2024-06", "2024-05", "31/01/2024", "30/06/2024", "30/06/2024",
         "30/06/2024"},
        {30, "2024-02", "2025-02", "", "29/02/2024", "28/02/2025", "29/02/2024", "29/02/2024"},
        {29, "2023-01", "2023-12", "2023-01", "29/01/2023", "29/12/2023", "28/02/2023",
         "28/02/2023"},
        {5, "    -  ", "", "", "", "", "", ""},
    };
    // The test does not assume the list's order: each row finds its case through the historic
    // written for it.
    std::map<QString, size_t> byHistoric;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const QString historic = QString("caso %1").arg(i);
        newRecurrence(c.day, c.starts, c.ends, c.applied, historic);
        byHistoric[historic] = i;
    }
    TBaseData* list = recurrences().GetDataSetActives();
    // Every case comes back as a row, including the one without a valid start.
    ASSERT_EQ(list->Count(), int(std::size(cases)));
    for (list->First(); !list->Eof(); list->Next()) {
        const auto& c = cases[byHistoric.at(list->fstr("historic"))];
        SCOPED_TRACE(QString("day %1 from %2 to %3 applied '%4'")
                         .arg(c.day)
                         .arg(c.starts, c.ends, c.applied)
                         .toStdString());
        EXPECT_EQ(dayText(list, "daystarts"), c.dayStarts);
        EXPECT_EQ(dayText(list, "dayends"), c.dayEnds);
        EXPECT_EQ(dayText(list, "daynext"), c.dayNext);
        // In these cases the shown next day differs from the computed one only for the recurrence
        // already applied in its last month.
        EXPECT_EQ(list->DisplayText(list->CurrentRow(), list->FieldIndex("daynext")), c.shownNext);
    }
    EXPECT_EQ(list->FieldByName("daynext").DisplayLabel, "Próximo pgto");
    // Every case is outgoing, so row 0 serves whichever recurrence it holds.
    EXPECT_EQ(list->DisplayText(0, list->FieldIndex("direction")), "Saída");
}

TEST_F(RecurrencesTest, ReadWriteAndRemove) {
    const QString id = newRecurrence(10, "2024-03", "2024-08", "", "Aluguel");
    auto stored = recurrences().GetById(id);
    EXPECT_EQ(stored->planName, "Compras de pontos");
    EXPECT_EQ(stored->amount, M("100.00"));
    EXPECT_GT(stored->seq, 0);
    // An id holding quotes finds no row and yields an empty record rather than matching every row.
    EXPECT_TRUE(recurrences().GetById("x' or 'a'='a")->id.isEmpty());
    EXPECT_TRUE(recurrences().GetBySignatureId("none")->id.isEmpty());
    // The one recurrence written above is the only one, and it is on the expense plan.
    ASSERT_EQ(recurrences().GetListByPlanId(expense).size(), 1u);
    EXPECT_TRUE(recurrences().GetListByPlanId(revenue).empty());

    // a composed description longer than its column is cut, not refused
    stored->historic = QString(1200, 'h');
    stored->appliedMonth = "2024-05";
    recurrences().Post(*stored, true);
    // The 1200 characters are stored as the first 1000.
    EXPECT_EQ(recurrences().GetById(id)->historic, QString(1000, 'h'));
    // An update keeps the sequence number given on insert.
    EXPECT_EQ(recurrences().GetById(id)->seq, stored->seq);

    // without a commit the caller decides
    TFinancialRecurrence other = *recurrences().GetById(id);
    // With the id cleared, Post writes a second row, which the rollback removes, so one row
    // remains.
    other.id.clear();
    recurrences().Post(other, false);
    recurrences().TransactionRollback();
    EXPECT_EQ(count("select count(*) from financial_recurrence"), 1);

    // Remove reports success and leaves the table empty.
    EXPECT_TRUE(recurrences().Remove(id));
    EXPECT_EQ(count("select count(*) from financial_recurrence"), 0);
}

} // namespace
