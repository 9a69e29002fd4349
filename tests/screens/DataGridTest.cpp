#include "TestSupport.h"

#include "data/BaseContext.h"
#include "screens/DataGrid.h"

#include <QCoreApplication>
#include <memory>

namespace {

// A list with two long text columns among a number, dates and an amount.
class DataGridFitTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        TBaseContext& db = context();
        db.SqlExec("create table holder (seq integer, name varchar(60), note varchar(40), "
                   "born date, amount numeric(18,2), paid timestamp)");
        db.Transacao()->commit();
        db.SqlExec("insert into holder values (1, 'Maria Aparecida dos Santos Figueiredo "
                   "Albuquerque', 'cliente antiga', '1980-05-17', 1500.25, '2024-04-20 00:00')");
        db.SqlExec("insert into holder values (2, 'Ana', '', '1990-01-02', 2, null)");
        db.Transacao()->commit();
        data =
            db.NewClientOOP("select seq, name, note, born, amount, paid from holder order by seq");
        grid.SetDataSet(data.get());
        grid.show();
    }
    // the widths with the grid's room set to viewport pixels
    void fitTo(int viewport) {
        grid.resize(viewport + grid.width() - grid.viewport()->width(), 300);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.viewport()->width(), viewport);
    }
    int width(const char* column) const {
        return grid.columnWidth(data->FieldIndex(QLatin1String(column)));
    }
    int minimum(const char* column) const {
        return grid.TextColumnMinimum(data->FieldIndex(QLatin1String(column)));
    }
    int total() const {
        int sum = 0;
        for (int column = 0; column < data->FieldCount(); ++column)
            sum += grid.isColumnHidden(column) ? 0 : grid.columnWidth(column);
        return sum;
    }
    std::unique_ptr<TBaseData> data;
    TDataGrid grid;
};

TEST_F(DataGridFitTest, NumbersAndDatesKeepTheirWidthAndTextsShareTheRest) {
    fitTo(3000); // room for all: every column as wide as it wants
    const int seq = width("seq"), born = width("born"), amount = width("amount");
    const int paid = width("paid");
    const int name = width("name"), note = width("note");
    EXPECT_EQ(name, grid.ColumnWidth(50)); // a long text wants 50 characters at most
    EXPECT_EQ(note, grid.ColumnWidth(40));
    EXPECT_GE(born, grid.fontMetrics().horizontalAdvance("17/05/1980"));
    // moments with no time of day show as dates: no room kept for the hours
    EXPECT_EQ(paid,
              std::max(grid.ColumnWidth(10), grid.Header()->TitleWidth(data->FieldIndex("paid"))));

    const int fixed = seq + born + amount + paid;
    const struct {
        int room; // for the text columns
        bool atMinimum;
    } cases[] = {{(name + note) * 3 / 4, false}, {(name + note) / 2, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        fitTo(fixed + c.room);
        EXPECT_EQ(width("seq"), seq);
        EXPECT_EQ(width("born"), born);
        EXPECT_EQ(width("amount"), amount);
        EXPECT_EQ(width("paid"), paid);
        EXPECT_GE(width("name"), minimum("name"));
        EXPECT_GE(width("note"), minimum("note"));
        if (c.atMinimum) {
            EXPECT_EQ(width("name"), minimum("name"));
            EXPECT_EQ(width("note"), minimum("note"));
        } else {
            // shared by the width each wants, filling the grid to the pixel or two rounding takes
            EXPECT_LE(total(), grid.viewport()->width());
            EXPECT_GE(total(), grid.viewport()->width() - 2);
            EXPECT_NEAR(double(width("name")) / width("note"), double(name) / note, 0.05);
        }
    }
    // the minimum: 12 characters or the title, whichever is wider
    EXPECT_EQ(minimum("name"),
              std::max(grid.ColumnWidth(12), grid.Header()->TitleWidth(data->FieldIndex("name"))));
}

TEST_F(DataGridFitTest, ACutTextShowsWholeAsItsHint) {
    fitTo(width("seq") + width("born") + width("amount") + width("paid") + 10);
    const QModelIndex longName = data->index(0, data->FieldIndex("name"));
    const QModelIndex shortName = data->index(1, data->FieldIndex("name"));
    EXPECT_EQ(grid.CutCellText(longName), "Maria Aparecida dos Santos Figueiredo Albuquerque");
    EXPECT_EQ(grid.CutCellText(shortName), "");
    EXPECT_EQ(grid.CutCellText(data->index(0, data->FieldIndex("amount"))), "");
}

} // namespace
