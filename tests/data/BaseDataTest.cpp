/*
 * Tests TBaseData, the dataset that loads a select's rows into memory and serves them in three
 * ways: as a Qt item model, as a cursor with typed field readers, and through a client-side filter
 * and sort engine. The fixture creates a movement table of five rows that mixes nulls, accents, a
 * quoted name, two spellings of one name, and numeric, double, timestamp and padded char columns.
 * It then opens the table ordered by seq. seqs() walks the cursor to list keys in the current
 * filter and index order, and shown() reads the display texts by row index. Filter, sort and
 * format results can therefore be asserted as plain lists.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseData.h"

#include <QSignalSpy>

namespace {

// Five movements of points, enough to filter, sort and sum.
class BaseDataTest : public DatabaseTest {
protected:
    // Row 4 has no cost and no createdat, and only row 2 has a marker. These gaps drive the null
    // cases in the tests below.
    void SetUp() override {
        DatabaseTest::SetUp();
        TBaseContext& db = context();
        db.SqlExec(
            "create table movement (seq integer, name varchar(30), quantity double precision, "
            "cost numeric(15,2), kind smallint, createdat timestamp, marker char(1), valor_total "
            "double precision)");
        db.Transacao()->commit();
        const char* rows[] = {
            "1, 'Ana', 10.5, 1234.5, 0, '2024-01-05 10:00:00', null, 1",
            "2, 'Bruno', 20, 20, 1, '2024-01-06 00:00:00', 'S', 2",
            "3, 'Ana', 30, 0, 1, '2024-02-01 08:30:00', null, 3",
            "4, 'Célia d''Ávila', 0.25, null, 2, null, null, 4",
            "5, 'bruno', 40, 99.99, 0, '2024-03-10 23:59:59', null, 5",
        };
        for (const char* row : rows)
            db.SqlExec(QStringLiteral("insert into movement values (%1)").arg(row));
        db.Transacao()->commit();
        // One test replaces data, but every test starts from this same dataset of five rows in seq
        // order.
        data = db.NewClientOOP("select * from movement order by seq");
    }
    // The loop leaves the cursor past the last row, so callers that need a position set it again.
    QList<int> seqs() {
        QList<int> result;
        for (data->First(); !data->Eof(); data->Next())
            result << data->fint("seq");
        return result;
    }
    // the texts of a column in the grid's order
    QStringList shown(const char* field) {
        QStringList texts;
        for (int row = 0; row < data->Count(); ++row)
            texts << data->DisplayText(row, data->FieldIndex(field));
        return texts;
    }
    std::unique_ptr<TBaseData> data;
};

// A default title is the column name with its first letter capitalised and underscores turned into
// spaces. Field lookup ignores case, the numeric column is typed BCD, and an unknown name throws.
// An empty result still keeps its columns and titles.
TEST_F(BaseDataTest, LoadsEveryRowWithDefaultTitles) {
    EXPECT_TRUE(data->Active());
    EXPECT_EQ(data->Count(), 5);
    EXPECT_EQ(data->columnCount(), 8);
    EXPECT_EQ(data->headerData(0, Qt::Horizontal).toString(), "Seq");
    EXPECT_EQ(data->headerData(7, Qt::Horizontal).toString(), "Valor total");
    EXPECT_EQ(data->FieldByName("createdat").DataType, TFieldType::DateTime);
    EXPECT_EQ(data->FieldByName("KIND").DataType, TFieldType::SmallInt);
    EXPECT_EQ(data->FieldByName("cost").DataType, TFieldType::BCD);
    EXPECT_THROW(data->fstr("nope"), Exception);

    auto empty = context().NewClientOOP("select seq, valor_total from movement where seq < 0");
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->headerData(1, Qt::Horizontal).toString(), "Valor total");
}

// A select on a missing table fails, and the previous rows and presentation stay. Refresh then
// runs the same select again and keeps the titles, the formats and the cursor on row 5. A new Open
// resets the titles.
TEST_F(BaseDataTest, AFailedSelectKeepsTheRowsAndRefreshKeepsThePresentation) {
    data->MakeTitles({"name=Cliente"})->SetFloatFormat({"cost=2"});
    data->Last();
    EXPECT_THROW(data->Open("select * from nowhere"), Exception);
    EXPECT_TRUE(data->Active());
    EXPECT_EQ(data->Count(), 5);
    EXPECT_EQ(data->FieldByName("name").DisplayLabel, "Cliente");
    context().SqlExec("update movement set cost = 1 where seq = 1");
    context().Transacao()->commit();
    data->Refresh();
    EXPECT_EQ(data->RecNo(), 5);
    EXPECT_EQ(data->FieldByName("name").DisplayLabel, "Cliente");
    EXPECT_EQ(data->data(data->index(0, 3)).toString(), "1,00");
    data->Open("select * from movement");
    EXPECT_EQ(data->FieldByName("name").DisplayLabel, "Name"); // a new select starts afresh

    // the old rows go once the select runs: one that fails on its third row leaves none
    EXPECT_THROW(data->Open("select seq, 1 / (seq - 3) x from movement order by seq"), Exception);
    EXPECT_FALSE(data->Active());
    EXPECT_EQ(data->rowCount(), 0);
}

// A reload writes its rows into the memory of the rows it replaces: whatever the new rows are,
// fewer, more, or a column of the same name of another type, they read as selected.
TEST_F(BaseDataTest, AReloadReadsItsOwnRowsWhateverItReplaces) {
    const auto rowsOf = [&] {
        QStringList rows;
        for (data->First(); !data->Eof(); data->Next())
            rows << data->fstr("name") + "|" + data->fstr("cost");
        return rows;
    };
    const struct {
        const char* sql;
        QStringList rows;
    } selects[] = {
        {"select name || '!' name, cast(seq * 2 as varchar(5)) cost from movement where seq > 3 "
         "order by seq",
         {"Célia d'Ávila!|8", "bruno!|10"}},
        {"select m.name, m.cost from movement m, movement n where m.seq = 1 and n.seq <= 3",
         {"Ana|1234,50", "Ana|1234,50", "Ana|1234,50"}},
        {"select 'x' || seq name, seq cost from movement order by seq desc",
         {"x5|5", "x4|4", "x3|3", "x2|2", "x1|1"}},
    };
    for (const auto& select : selects) {
        SCOPED_TRACE(select.sql);
        data->Open(select.sql);
        EXPECT_EQ(rowsOf(), select.rows);
    }
    context().SqlExec("update movement set seq = seq + 10 where seq = 5");
    context().Transacao()->commit();
    data->Refresh();
    EXPECT_EQ(rowsOf(), QStringList({"x15|15", "x4|4", "x3|3", "x2|2", "x1|1"}));
}

TEST_F(BaseDataTest, IsAWellBehavedItemModel) {
    // The tester is attached before any change, so the filter, the sort, the refresh, the new
    // select and Close all run under its watch.
    StrictModelTester tester(data.get());
    data->filterStr("kind = 1");
    data->AddIndex("IDX$Dname", "name", true);
    data->SetIndexName("IDX$Dname");
    data->Refresh();
    data->Open("select seq from movement");
    data->Close();
    EXPECT_EQ(data->rowCount(), 0);
}

// Titles can be given as name=title pairs or as two lists whose lengths must match; names with no
// column are skipped. SizeTitles scales the display width by a factor. Number columns align right
// and text columns align left.
TEST_F(BaseDataTest, PresentationOfColumns) {
    data->MakeTitles({"name=Cliente", "quantity=Quantidade", "missing=Nada"});
    data->MakeTitles(QStringList{"seq", "cost"}, QStringList{"Nº", "Custo"});
    EXPECT_THROW(data->MakeTitles(QStringList{"seq"}, QStringList{}), Exception);
    try {
        data->MakeTitles(QStringList{"seq", "cost"}, QStringList{"x"});
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Counts not match");
    }
    data->MakeInvisible({"marker", "missing"});
    data->SizeTitles({"name"}, 1.55);
    data->SizeTitles({"seq"}, 0.8);
    EXPECT_EQ(data->FieldByName("name").DisplayLabel, "Cliente");
    EXPECT_EQ(data->FieldByName("seq").DisplayLabel, "Nº");
    EXPECT_EQ(data->FieldByName("cost").DisplayLabel, "Custo");
    EXPECT_FALSE(data->FieldByName("marker").Visible);
    EXPECT_EQ(data->FieldByName("name").DisplayWidth, 15);
    EXPECT_EQ(data->FieldByName("seq").DisplayWidth, 8);
    EXPECT_EQ(data->FieldByName("quantity").Alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(data->FieldByName("name").Alignment, Qt::AlignLeft | Qt::AlignVCenter);
}

// A numeric column shows its decimals with a comma by default. A count of n decimals becomes the
// format #,##0 followed by n zeros after the point, which shows a dot between thousands. A count
// that is not a number leaves the format as it was, and a blank one clears it. A timestamp at
// midnight shows only its date, and EditRole returns the raw double.
TEST_F(BaseDataTest, NumberFormatsUseTheLocaleSeparators) {
    const QModelIndex cost = data->index(0, 3);
    const QModelIndex quantity = data->index(0, 2);
    EXPECT_EQ(data->data(cost).toString(), "1234,50"); // a numeric shows its decimals
    data->SetFloatFormat({"cost=2", "quantity=0", "missing=2"});
    EXPECT_EQ(data->FieldByName("cost").DisplayFormat, "#,##0.00");
    EXPECT_EQ(data->FieldByName("quantity").DisplayFormat, "#,##0");
    EXPECT_EQ(data->data(cost).toString(), "1.234,50");
    EXPECT_EQ(data->data(quantity).toString(), "11");        // 10,5 rounds half up
    EXPECT_EQ(data->data(data->index(3, 3)).toString(), ""); // null stays blank
    data->SetFloatFormat({"cost=x"});
    EXPECT_EQ(data->FieldByName("cost").DisplayFormat, "#,##0.00");
    data->SetFloatFormat({"cost= "});
    EXPECT_EQ(data->FieldByName("cost").DisplayFormat, "");
    EXPECT_EQ(data->data(cost).toString(), "1234,50"); // a numeric shows its decimals
    EXPECT_EQ(data->data(data->index(0, 5)).toString(), "05/01/2024 10:00:00");
    EXPECT_EQ(data->data(data->index(1, 5)).toString(), "06/01/2024");
    EXPECT_EQ(data->data(cost, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(data->data(cost, Qt::EditRole).toDouble(), 1234.5);
}

// The handler applies only to the integer columns that SetFieldGetText lists. Listing a column
// tags it with 1, gives it a width of 10 and aligns it left, but only once a handler is set. Row 4
// has kind 2, outside the handler's table, so its text stays empty: an enumerated column shows
// only what the handler writes.
TEST_F(BaseDataTest, DisplayTextHandlerReplacesTheShownText) {
    data->SetFieldGetText({"kind"}); // no handler yet: nothing changes
    EXPECT_EQ(data->FieldByName("kind").Tag, 0);
    data->DSFieldGetText = [](const TFieldValue& field, QString& text, bool) {
        static const char* const kinds[] = {"Compra", "Venda"};
        if (!field.IsNull() && field.AsInteger() < 2)
            text = kinds[field.AsInteger()];
    };
    data->SetFieldGetText({"kind", "name"});
    const TField& kind = data->FieldByName("kind");
    EXPECT_EQ(kind.Tag, 1);
    EXPECT_EQ(data->FieldByName("name").Tag, 0); // only integer columns are enumerations
    EXPECT_EQ(kind.DisplayWidth, 10);
    EXPECT_EQ(kind.Alignment, Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(data->data(data->index(0, 4)).toString(), "Compra");
    EXPECT_EQ(data->data(data->index(1, 4)).toString(), "Venda");
    EXPECT_EQ(data->data(data->index(3, 4)).toString(), ""); // the handler set nothing
}

// fstrq doubles the inner quotes and, like fcopy, can take a start counted from 1 and a length, so
// "Célia d'Ávila" from 7 for 2 gives d'. A null cost reads as 0. fcontainst, finsideof and
// fmatchText ignore case, while fmatchStr does not.
TEST_F(BaseDataTest, FieldReadersOfTheCurrentRow) {
    data->SetRecNo(4);
    EXPECT_EQ(data->RecNo(), 4);
    EXPECT_EQ(data->fstr("name"), "Célia d'Ávila");
    EXPECT_EQ(data->fstrq("name"), "'Célia d''Ávila'");
    EXPECT_EQ(data->fstrq("name", 1, 5), "'Célia'");
    EXPECT_EQ(data->fcopy("name", 7, 2), "d'");
    EXPECT_EQ(data->fcopy("name", 5), "Célia");
    EXPECT_TRUE(data->fnull("cost"));
    EXPECT_EQ(data->ffloat("cost"), 0);
    EXPECT_TRUE(data->fnull("createdat"));
    EXPECT_TRUE(data->fempty("marker"));
    EXPECT_TRUE(data->fcontainst("name", "ávila"));
    EXPECT_TRUE(data->finsideof("name", "Dona CÉLIA D'ÁVILA da Silva"));
    EXPECT_TRUE(data->fmatchText("name", {"x", "célia d'ávila"}));
    EXPECT_FALSE(data->fmatchStr("name", {"x", "célia d'ávila"}));
    data->First();
    EXPECT_EQ(data->fstr("quantity"), "10,5");
    EXPECT_EQ(data->ffloat_fb("quantity"), "10.5");
    EXPECT_EQ(data->fint("seq"), 1);
    EXPECT_EQ(data->ffloat("cost"), 1234.5);
    // The second argument of ffloat rounds: 3 rounds 1234.5 to thousands, giving 1000, and -1
    // keeps one decimal.
    EXPECT_EQ(data->ffloat("cost", 3), 1000);
    EXPECT_EQ(data->fdate("createdat").date(), QDate(2024, 1, 5));
    EXPECT_NEAR(data->fdatet("createdat").value() - data->fdate("createdat").value(), 10.0 / 24,
                1e-9);
    EXPECT_EQ(data->fstrdate("createdat", "dd/mm/yyyy hh:nn"), "05/01/2024 10:00");
    EXPECT_EQ(data->fdate_fb("createdat"), "'2024-01-05'");
    EXPECT_EQ(data->fdatet_fb("createdat", false), "2024-01-05 10:00:00");
    // By default fequals trims and ignores case, and passing false makes it exact. fdif calls Ana
    // and ana different, so it compares exactly.
    EXPECT_TRUE(data->fequals("name", " Ana "));
    EXPECT_FALSE(data->fequals("name", " Ana ", false));
    EXPECT_TRUE(data->fdif("name", "ana"));
    data->Next();
    EXPECT_EQ(data->ffloat("quantity", -1), 20);
    EXPECT_EQ(TBaseData::ffloat_fb(2.5), "2.5");
}

TEST_F(BaseDataTest, RoundingHalvesGoToEven) {
    // 0.125 is exact in binary, so rounding it to two decimals is a true tie and goes down to the
    // even 0.12.
    auto values = context().NewClientOOP(
        "select cast(2.345 as double precision) a, cast(0.125 as double precision) b "
        "from rdb$database");
    EXPECT_DOUBLE_EQ(values->ffloat("b", -2), 0.12);
    EXPECT_DOUBLE_EQ(values->ffloat("a", -1), 2.3);
}

// Each Next emits AfterScroll once. Last leaves Eof true on the last row, Prior clears it, and
// Prior on the first row sets Bof without moving.
TEST_F(BaseDataTest, CursorMovesAndNotifiesAfterScroll) {
    QSignalSpy scrolled(data.get(), &TBaseData::AfterScroll);
    EXPECT_FALSE(data->Eof());
    data->Next();
    data->Next();
    EXPECT_EQ(data->RecNo(), 3);
    EXPECT_EQ(scrolled.count(), 2);
    data->Last();
    EXPECT_EQ(data->fint("seq"), 5);
    EXPECT_TRUE(data->Eof());
    data->Prior();
    EXPECT_EQ(data->fint("seq"), 4);
    EXPECT_FALSE(data->Eof());
    data->First();
    data->Prior();
    EXPECT_TRUE(data->Bof());
    EXPECT_EQ(data->fint("seq"), 1);
}

TEST_F(BaseDataTest, FiltersSelectTheLoadedRows) {
    // Text comparisons keep case and ignore trailing blanks. A quoted literal against a number
    // column is read as the number as shown, so '0,25' matches 0.25. Dates accept both year-first
    // and day/month/year text. A null fails every comparison, so marker <> 'S' matches nothing. A
    // literal of 99.985 falls between the cents 99.98 and 99.99.
    const std::pair<const char*, QList<int>> cases[] = {
        {" name = 'Ana'", {1, 3}},
        {" name = 'Ana' and  kind = 1", {3}},
        {"kind = 0 or kind = 2", {1, 4, 5}},
        {"quantity > 10.5", {2, 3, 5}},
        {"quantity >= 10.5 and quantity <= 30", {1, 2, 3}},
        {"quantity < 1", {4}},
        {"cost is null", {4}},
        {"cost is not null and not (kind = 0)", {2, 3}},
        {"marker = 'S'", {2}},
        {"marker <> 'S'", {}},
        {"name like 'B%'", {2}},
        {"name like '%Ávila'", {4}},
        {"name like '%ávila'", {}}, // texts compare with case
        {"seq in (1, 5)", {1, 5}},
        {"seq in (-1, 3)", {3}},
        {"name in ('Ana', 'bruno  ', 'Zé')", {1, 3, 5}}, // trailing blanks do not count
        {"marker in ('S', 'x')", {2}},                   // a padded char column
        {"quantity in (20, '0,25')", {2, 4}},            // a text meets a number as it is shown
        {"quantity = '20'", {2}}, // a text that reads as a number compares as one
        {"name in ('ana')", {}},
        {"createdat >= '2024-01-06' and createdat < '01/03/2024'", {2, 3}},
        {"name = 'Célia d''Ávila'", {4}},
        {"cost = -1", {}},
        {"valor_total = 2", {2}},
        // a numeric column compares its scaled integers with the literal on the same scale,
        // a literal between two cents included
        {"cost > 99.99", {1}},
        {"cost >= 99.99", {1, 5}},
        {"cost > 99.985", {1, 5}},
        {"cost < 99.985", {2, 3}},
        {"cost = 99.985", {}},
        {"cost <> 99.985", {1, 2, 3, 5}},
        {"cost <= 20", {2, 3}},
        {"cost > -0.001", {1, 2, 3, 5}},
        {"cost < -0.001", {}},
        {"cost = 1234.500", {1}},
        {"seq > 2.5", {3, 4, 5}},
        {"seq <= 2.5", {1, 2}},
        {"seq = '2'", {2}},
    };
    // Each filter applies to all the loaded rows, not to the rows the previous filter kept.
    for (const auto& [filter, expected] : cases) {
        data->filterStr(filter);
        EXPECT_TRUE(data->Filtered());
        EXPECT_EQ(seqs(), expected) << filter;
        EXPECT_EQ(data->rowCount(), expected.size()) << filter;
    }
    data->filterClear();
    EXPECT_FALSE(data->Filtered());
    EXPECT_EQ(data->Filter(), "");
    EXPECT_EQ(data->Count(), 5);
}

// SetFiltered(false) shows every row again but keeps the filter text, so switching filtering back
// on restores the same selection.
TEST_F(BaseDataTest, ChangingTheFilterResetsTheViewsOnce) {
    QSignalSpy resets(data.get(), &QAbstractItemModel::modelReset);
    data->filterStr("kind = 1");
    data->filterStr("kind = 0");
    data->SetFilter("kind = 2");
    data->SetFiltered(true); // already on: nothing to do again
    EXPECT_EQ(resets.count(), 4);
    EXPECT_EQ(seqs(), QList<int>({4}));
    data->SetFiltered(false);
    EXPECT_EQ(data->Count(), 5);
    data->SetFiltered(true);
    EXPECT_EQ(seqs(), QList<int>({4}));
}

TEST_F(BaseDataTest, BadFiltersAreRefusedWithAMessage) {
    // Each of these fails somewhere different: an unknown column, a missing value, an unclosed
    // quote or parenthesis, a trailing and, an unknown operator, or a text that is not a date. All
    // of them throw an Exception whose message begins the same way.
    for (const char* filter : {"nope = 1", "name = ", "name = 'open", "seq = 1 and", "(seq = 1",
                               "seq ~ 2", "createdat = 'ontem'"}) {
        try {
            data->filterStr(filter);
            ADD_FAILURE() << filter;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith("Filtro inválido")) << e.message().toStdString();
        }
    }
}

TEST_F(BaseDataTest, FilterAndPositionSurviveALoop) {
    data->filterStr("kind = 1");
    data->Next();
    EXPECT_EQ(data->fint("seq"), 3);
    // With the prepare flag and a filter, fsum adds up only the kind 0 rows, 10.5 + 40 = 50.5.
    // Afterwards the kind 1 filter and the cursor on seq 3 are back in place.
    EXPECT_DOUBLE_EQ(data->fsum("quantity", true, "kind = 0"), 50.5);
    EXPECT_EQ(data->Filter(), "kind = 1");
    EXPECT_EQ(data->Count(), 2);
    EXPECT_EQ(data->fint("seq"), 3);
    // without preparing, the sum runs from the current row to the end
    EXPECT_DOUBLE_EQ(data->fsum("quantity"), 30);

    // The flags store the position, swap in the formatted filter and move to the first row. With
    // ol_filterClear_done, prepare_loop_done leaves no filter instead of restoring kind = 1.
    data->prepare_loop_fmt("seq > %d", {1}, ol_storeRecno | ol_filterClear_done | ol_go_first);
    EXPECT_EQ(data->Count(), 4);
    data->prepare_loop_done();
    EXPECT_FALSE(data->Filtered());
}

// restoreRecNo goes back to the stored row. Once the delete leaves only two rows, stored row 5 no
// longer exists and the cursor stays where it is. On an empty dataset RecNo stays 0.
TEST_F(BaseDataTest, RestoreRecNoStaysWhenTheRowIsGone) {
    data->Last();
    data->storeRecNo();
    data->First();
    data->restoreRecNo();
    EXPECT_EQ(data->RecNo(), 5);
    context().SqlExec("delete from movement where seq > 2");
    context().Transacao()->commit();
    data->Refresh();
    data->SetRecNo(2);
    data->restoreRecNo();
    EXPECT_EQ(data->RecNo(), 2);
    auto empty = context().NewClientOOP("select * from movement where seq < 0");
    empty->storeRecNo();
    empty->restoreRecNo();
    EXPECT_EQ(empty->RecNo(), 0);
}

TEST_F(BaseDataTest, MarkerColumnIsCheckedAndUnchecked) {
    // CheckUnCheckRow switches the marker of the current row between S and empty.
    // CheckUnCheckAllRows with a filter marks only the matching rows (kind 0, seqs 1 and 5), then
    // leaves the cursor where it was and no filter on. Row 2 already had its marker from the
    // fixture.
    data->CheckUnCheckRow("marker");
    EXPECT_EQ(data->fstr("marker"), "S");
    data->CheckUnCheckRow("marker");
    EXPECT_EQ(data->fstr("marker"), "");
    data->Next();
    data->CheckUnCheckAllRows(true, "marker", "kind = 0");
    EXPECT_EQ(data->fint("seq"), 2);
    EXPECT_FALSE(data->Filtered());
    data->filterStr("marker = 'S'");
    EXPECT_EQ(seqs(), QList<int>({1, 2, 5}));
    data->filterClear();
    data->CheckUnCheckAllRows(false, "marker");
    data->filterStr("marker = 'S'");
    EXPECT_TRUE(data->IsEmpty());
}

// Figures the program works out after the select (a typed null there) read, sort and filter
// as if the select had given them, and a reload drops them.
TEST_F(BaseDataTest, ColumnsFilledByTheProgramSortAndFilterLikeTheOthers) {
    // SetMoneyColumn and SetDateColumn fill values in load order, and rows past the end of the
    // list stay null, as do nullopt and a zero date. Ascending, null comes first and then -0,25,
    // 0,00, 1,50 and 999,99, which gives seqs 2, 3, 5, 1 and 4. A column of the wrong type is
    // refused, and Refresh drops the filled values.
    data = context().NewClientOOP("select seq, cast(null as numeric(18,2)) worked, "
                                  "cast(null as date) dia, valor_total from movement order by seq");
    data->SetFloatFormat({"worked=2"});
    data->SetMoneyColumn("worked", {Money::fromCents(150), std::nullopt, Money::fromCents(-25),
                                    Money::fromCents(99999), Money::fromCents(0)});
    data->SetMoneyColumn("valor_total", {Money::fromCents(1), Money::fromCents(2)});
    data->SetDateColumn("dia", {TDateTime::fromDate(QDate(2025, 3, 1)), TDateTime()});
    EXPECT_EQ(shown("worked"), QStringList({"1,50", "", "-0,25", "999,99", "0,00"}));
    EXPECT_EQ(shown("dia"), QStringList({"01/03/2025", "", "", "", ""}));
    EXPECT_EQ(data->fmoney("valor_total"), Money::fromCents(1)); // a float column takes it too
    data->AddIndex("IDX$Aworked", "worked", false);
    data->SetIndexName("IDX$Aworked");
    EXPECT_EQ(seqs(), QList<int>({2, 3, 5, 1, 4}));
    data->filterStr("worked > 1");
    EXPECT_EQ(seqs(), QList<int>({1, 4}));
    EXPECT_THROW(data->SetMoneyColumn("seq", {}), Exception);
    EXPECT_THROW(data->SetDateColumn("worked", {}), Exception);
    data->filterClear();
    data->Refresh();
    EXPECT_EQ(shown("worked"), QStringList({"", "", "", "", ""}));
}

TEST_F(BaseDataTest, IndexesSortByOneOrSeveralColumns) {
    // The third argument of AddIndex makes the order descending, and ';' separates several
    // columns. Sorting by kind and then quantity gives kind 0 (10.5, 40), then kind 1 (20, 30),
    // then kind 2.
    data->AddIndex("IDX$Dquantity", "quantity", true);
    data->SetIndexName("IDX$Dquantity");
    EXPECT_EQ(seqs(), QList<int>({5, 3, 2, 1, 4}));
    data->AddIndex("IDX$A1", "kind;quantity", false);
    data->SetIndexName("IDX$A1");
    EXPECT_EQ(data->IndexFieldNames(), "kind;quantity");
    EXPECT_EQ(seqs(), QList<int>({1, 5, 2, 3, 4}));
    data->AddIndex("IDX$Acost", "cost", false);
    data->SetIndexName("IDX$Acost");
    EXPECT_EQ(seqs(), QList<int>({4, 3, 2, 5, 1})); // null first
    data->AddIndex("IDX$Aname", "name", false);
    data->SetIndexName("IDX$Aname");
    data->filterStr("kind <> 2");
    EXPECT_EQ(seqs(), QList<int>({1, 3, 5, 2})); // the filter keeps the order
    data->Refresh();
    EXPECT_EQ(seqs(), QList<int>({1, 3, 5, 2}));
    // An empty index name brings back load order. An unknown index or a missing column throws.
    data->SetIndexName("");
    EXPECT_EQ(seqs(), QList<int>({1, 2, 3, 5}));
    EXPECT_THROW(data->SetIndexName("IDX$Anone"), Exception);
    EXPECT_THROW(data->AddIndex("IDX$Ax", "missing", false), Exception);
}

} // namespace
