/*
 * Tests the base repository layer through a small repository over the club table. The first group
 * only builds SQL text: the context points at a database file that does not exist, and ColumnSql,
 * FilterToSql and the query-condition helpers are checked against expected strings. The second
 * group runs against a real database seeded with three committed clubs. It covers dataset schema,
 * how a search is composed, control-character handling, combo-box models, rollback of a failed
 * Write, and a use case whose failure must leave nothing half written. Filters resolve a column
 * only through the search SQL set beforehand, so each test calls SetSearch or SetSearchSql first.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseRepo.h"
#include "data/BaseSingleton.h"
#include "data/BaseUseCase.h"

namespace {

// A repository over the clubs table, searchable the way the program's search screens are.
class TTestClubsRepo : public TBaseRepo {
public:
    // tableName names the table whose schema GetDataSet applies to the fields, as the labels and
    // widths checked in GetDataSetAppliesTheTablesSchema show.
    TTestClubsRepo() { tableName = "club"; }
    // This is a soft delete: the row stays and only isactive drops to 0, inside Write so it gets
    // the same rollback handling. It returns true whether or not any row matched. The id goes
    // through QuotedStr instead of being spliced in raw.
    bool Remove(const QString& id) override {
        Write([&] {
            context->SqlExec("update club set isactive = 0 where id = %s",
                             {TBaseContext::QuotedStr(id)});
        });
        return true;
    }
    // Searches table club under alias c, orders by c.name, and exposes c.name as "clube", so
    // filters address that alias. The where text becomes the fixed condition. When it is empty the
    // command has no where clause, and when it is set, filters are joined to it with "and".
    void SetSearch(const QString& where) {
        SetSearchSql("club", "c", "c.seq, c.name clube, c.clubtype, c.limitemissions,c.id", "",
                     where, "c.name");
    }
    using TBaseRepo::Write;
};

// The type defaults to text and isEnum to false. With isEnum on an integer column, "=" and "<>"
// turn a comma list into "in" and "not in".
TFilterProps filter(const QString& field, const QString& condition, const QString& value,
                    TFieldPropsType type = TFieldPropsType::ftText, bool isEnum = false) {
    TFilterProps props;
    props.field = field;
    props.condition = condition;
    props.value = value;
    props.type = type;
    props.isEnum = isEnum;
    return props;
}

// The value is left empty because dates travel in date1 and date2. A default TDateTime as the
// second date makes the range open, so ">=" with one date gives a single bound.
TFilterProps period(const QString& field, const QString& condition, TDateTime first,
                    TDateTime second, TFieldPropsType type) {
    TFilterProps props = filter(field, condition, QString(), type);
    props.date1 = first;
    props.date2 = second;
    return props;
}

class BaseRepoSqlTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // a repository connects on creation; these tests only build text
        TSingleton<TBaseContext>::GetInstance()->ConfigureStr(
            ";databaseName=127.0.0.1:" + programFolder() + "none.fdb");
    }
};

// ColumnSql turns an output column name into the expression behind it. Matching ignores case, so
// CLUBE finds c.name. An "as" keyword is dropped, so total maps to sum(i.quantity). Spaces and
// newlines around items are ignored. A bare unqualified name gets the main alias, so seq becomes
// i.seq, and an unknown name gives an empty string.
TEST_F(BaseRepoSqlTest, ColumnSqlFindsTheExpressionBehindAColumn) {
    TTestClubsRepo repo;
    repo.SetSearchSql("inventory", "i",
                      "i.id, i.createdat,  c.name clube , i.quantity,seq, coalesce(a.name, '') "
                      "conta,\n  i.averagecost, sum(i.quantity) as total",
                      "", "", "");
    const std::pair<const char*, const char*> cases[] = {
        {"clube", "c.name"},
        {"CLUBE", "c.name"},
        {"quantity", "i.quantity"},
        {"id", "i.id"},
        {"seq", "i.seq"},
        {"conta", "coalesce(a.name, '')"},
        {"total", "sum(i.quantity)"},
        {"averagecost", "i.averagecost"},
        {"missing", ""},
    };
    for (const auto& [field, sql] : cases)
        EXPECT_EQ(repo.ColumnSql(field), sql) << field;
}

// For the "null" condition, text compares coalesce(..., '') with '', and a plain integer compares
// coalesce(..., 0) with 0. Enum and date columns use "is null". A period under "=" is an inclusive
// range. Date prints only the day, while timestamp and datetime also print the time. Quotes inside
// text are doubled. A float "1.234,50" reads the dot as a thousands separator and the comma as the
// decimal, giving 1234.50. An integer value is trimmed.
TEST_F(BaseRepoSqlTest, FilterToSqlWritesEveryConditionAndType) {
    TTestClubsRepo repo;
    repo.SetSearch("");
    const TDateTime first = TDateTime::fromDate(QDate(2024, 1, 31));
    // The upper bound ends at 23:59:59, so the timestamp case shows that its time is kept rather
    // than cut to the day.
    const TDateTime second = TDateTime::fromDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    const std::pair<TFilterProps, const char*> cases[] = {
        {filter("clube", "null", ""), "coalesce(c.name, '') = ''"},
        {filter("seq", "null", "", TFieldPropsType::ftInteger), " coalesce(c.seq, 0) = 0"},
        {filter("clubtype", "null", "", TFieldPropsType::ftInteger, true), "c.clubtype is null"},
        {filter("seq", "null", "", TFieldPropsType::ftDate), "c.seq is null"},
        {period("seq", "=", first, second, TFieldPropsType::ftDate),
         " c.seq >= '2024-01-31' and c.seq <= '2024-02-29'"},
        {period("seq", "=", first, second, TFieldPropsType::ftTimeStamp),
         " c.seq >= '2024-01-31 00:00:00' and c.seq <= '2024-02-29 23:59:59'"},
        {period("seq", ">=", first, TDateTime(), TFieldPropsType::ftDateTime),
         " c.seq >= '2024-01-31 00:00:00'"},
        {period("seq", "<", first, TDateTime(), TFieldPropsType::ftDate), " c.seq < '2024-01-31'"},
        {filter("clubtype", "=", "0,2", TFieldPropsType::ftInteger, true), "c.clubtype in (0,2)"},
        {filter("clubtype", "<>", "0,2", TFieldPropsType::ftInteger, true),
         "c.clubtype not in (0,2)"},
        {filter("clube", "like%", "Ana", TFieldPropsType::ftText), "c.name like 'Ana%'"},
        {filter("clube", "%like", "Ana", TFieldPropsType::ftText), "c.name like '%Ana'"},
        {filter("clube", "%like%", "O'Neil", TFieldPropsType::ftText), "c.name like '%O''Neil%'"},
        // what the user types matches itself, wildcards included
        {filter("clube", "%like%", "50%_a\\b", TFieldPropsType::ftText),
         "c.name like '%50\\%\\_a\\\\b%' escape '\\'"},
        {filter("clube", "=", "O'Neil"), "c.name ='O''Neil'"},
        {filter("clube", "<>", "x"), "c.name <>'x'"},
        {filter("limitemissions", ">=", "1.234,50", TFieldPropsType::ftFloat),
         "c.limitemissions >=1234.50"},
        {filter("limitemissions", "<", "-3", TFieldPropsType::ftFloat), "c.limitemissions <-3"},
        {filter("seq", "=", " 12 ", TFieldPropsType::ftInteger), "c.seq =12"},
    };
    for (const auto& [props, sql] : cases)
        EXPECT_EQ(repo.FilterToSql(props), sql)
            << props.field.toStdString() << " " << props.condition.toStdString();
}

// Every case here must throw. ftTime has no conversion, integers accept nothing beyond a number,
// and each item of an enum list must be an integer. An unknown condition string and the unmapped
// type 99 are refused. Floats refuse "1.5", an exponent and the empty string. Over-long numbers, a
// period with no valid date, and a column absent from the search are refused as well.
TEST_F(BaseRepoSqlTest, FilterToSqlRefusesWhatCannotBeWrittenSafely) {
    TTestClubsRepo repo;
    repo.SetSearch("");
    const TDateTime day = TDateTime::fromDate(QDate(2024, 1, 1));
    const std::pair<TFilterProps, const char*> cases[] = {
        {period("seq", "=", day, day, TFieldPropsType::ftTime),
         "Conversao ftTime não implementada"},
        {period("seq", "=", day, TDateTime(), TFieldPropsType::ftTime),
         "Conversao ftTime não implementada 2"},
        {filter("seq", "=", "1; delete from club", TFieldPropsType::ftInteger),
         "não é um número inteiro válido"},
        {filter("seq", "=", "1 or 1=1", TFieldPropsType::ftInteger),
         "não é um número inteiro válido"},
        {filter("limitemissions", "=", "2,5 or 1=1", TFieldPropsType::ftFloat),
         "não é um número válido"},
        {filter("limitemissions", "=", "", TFieldPropsType::ftFloat), "não é um número válido"},
        {filter("clubtype", "=", "0,1) or (1=1", TFieldPropsType::ftInteger, true),
         "não é um número inteiro válido"},
        {filter("clube", "= 'x' or ''=", "y"), "Condição de filtro desconhecida"},
        {filter("clube", "=", "1", TFieldPropsType(99)), "Conversao de tipo não mapeado"},
        {filter("limitemissions", "=", "1.5", TFieldPropsType::ftFloat), "não é um número válido"},
        {filter("limitemissions", "=", "1,5e3", TFieldPropsType::ftFloat),
         "não é um número válido"},
        {filter("limitemissions", "=", "1234567890123456789", TFieldPropsType::ftFloat),
         "é longo demais para o filtro de limitemissions"},
        {filter("seq", "=", "99999999999", TFieldPropsType::ftInteger),
         "é longo demais para o filtro de seq"},
        {period("seq", "=", TDateTime(), TDateTime(), TFieldPropsType::ftDate),
         "Informe uma data válida para o filtro de seq"},
        {filter("createdat", "=", "x"), "Esta pesquisa não tem a coluna \"createdat\""},
    };
    // ADD_FAILURE rather than FAIL keeps the loop going, so one accepted case does not hide the
    // rest. The check uses contains, so only the quoted part of each message is pinned.
    for (const auto& [props, message] : cases) {
        try {
            const QString sql = repo.FilterToSql(props);
            ADD_FAILURE() << "accepted: " << sql.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message)))
                << e.message().toStdString();
        }
    }
}

// GetConditionSql returns the operator padded with spaces on both sides, and qcStarts and
// qcContains both give " like ". AddCriteria on fresh props leaves tableName empty and stores the
// value SQL exactly as passed.
TEST_F(BaseRepoSqlTest, SimpleQueryConditions) {
    const std::pair<TQueryConditions, const char*> cases[] = {
        {qcEquals, " = "},
        {qcDiff, " <> "},
        {qcIsGreaterThan, " > "},
        {qcIsGreaterThanOrEquals, " >= "},
        {qcIsLessThan, " < "},
        {qcIsLessThanOrEquals, " <= "},
        {qcStarts, " like "},
        {qcNotStarts, " not like "},
        {qcContains, " like "},
        {qcIsNull, " is null "},
        {qcIsNotNull, " is not null "},
    };
    for (const auto& [condition, text] : cases)
        EXPECT_EQ((TQueryFilterProps{"x", condition, "'v'"}.GetConditionSql()), text);
    const TQueryProps props = TQueryProps::GetProps().AddCriteria("clubid", qcEquals, "'c1'");
    EXPECT_TRUE(props.tableName.isEmpty());
    ASSERT_EQ(props.criateria.size(), 1u);
    EXPECT_EQ(props.criateria[0].GetValuesSql(), "'c1'");
}

class BaseRepoTest : public DatabaseTest {
protected:
    // Three clubs are seeded: c1 with clubtype 0 and restarttype 2, c2 with clubtype 1, and c3
    // inactive with restarttype 9. The commit keeps them from being undone when a test's failed
    // write rolls back.
    void SetUp() override {
        DatabaseTest::SetUp();
        TBaseContext& db = context();
        db.SqlExec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
                   "('c1', 0, 'Latam Pass', 0, 25, 2)");
        db.SqlExec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
                   "('c2', 0, 'Livelo', 1, 0, 0)");
        db.SqlExec("insert into club (id, seq, name, clubtype, limitemissions, restarttype, "
                   "isactive) values "
                   "('c3', 0, 'Antigo', 1, 0, 9, 0)");
        db.Transacao()->commit();
    }
};

// The singleton repository needs no explicit connect. GetIds fills %d from the argument list and
// returns only the active ids, in order.
TEST_F(BaseRepoTest, ConnectsThroughTheSettingsWhenTheContextIsNot) {
    auto* repo = TSingleton<TTestClubsRepo>::GetInstance();
    EXPECT_TRUE(context().connected());
    EXPECT_EQ(repo->GetIds("select id from club where isactive = %d order by id", {1}),
              QStringList({"c1", "c2"}));
    TSingleton<TTestClubsRepo>::ReleaseInstance();
    EXPECT_FALSE(context().connected()); // releasing a repository disconnects the context
}

// GetDataSet hands back the repository's own DataClient. The schema hides id and isactive and sets
// labels, widths and Tag 1 on clubtype. Enumerated columns then show their text instead of the
// stored number.
TEST_F(BaseRepoTest, GetDataSetAppliesTheTablesSchema) {
    TTestClubsRepo repo;
    TBaseData* data = repo.GetDataSet("select * from club order by seq");
    EXPECT_EQ(data, repo.DataClient());
    EXPECT_FALSE(data->FieldByName("id").Visible);
    EXPECT_FALSE(data->FieldByName("isactive").Visible);
    EXPECT_EQ(data->FieldByName("seq").DisplayLabel, "Código");
    EXPECT_EQ(data->FieldByName("restarttype").DisplayLabel, "Tipo reinício");
    EXPECT_EQ(data->FieldByName("name").DisplayWidth, 30);
    EXPECT_EQ(data->FieldByName("clubtype").DisplayWidth, 25);
    EXPECT_EQ(data->FieldByName("clubtype").Tag, 1);
    const int type = data->FieldIndex("clubtype"), restart = data->FieldIndex("restarttype");
    EXPECT_EQ(data->data(data->index(0, type)).toString(), "Cia Aérea");
    EXPECT_EQ(data->data(data->index(1, type)).toString(), "Banco");
    EXPECT_EQ(data->data(data->index(0, restart)).toString(), "Início do ano");
    // Row 2 is c3, whose restarttype 9 has no entry in the enumeration.
    EXPECT_EQ(data->data(data->index(2, restart)).toString(), ""); // outside the enumeration
    // the same dataset follows every reopen
    EXPECT_EQ(repo.GetDataSet(TQueryProps::GetProps().AddCriteria("clubtype", qcEquals, "1")),
              data);
    // Two rows remain: c2 and the inactive c3 both have clubtype 1, and no active-only condition
    // applies here.
    EXPECT_EQ(data->Count(), 2);
    EXPECT_EQ(data->FieldByName("seq").DisplayLabel, "Código");
}

// The names helper walks the dataset from First to Eof and collects the "clube" alias. With an
// empty fixed condition, all three clubs come back, the inactive one included, sorted by name.
TEST_F(BaseRepoTest, SearchBaseCombinesTheFixedConditionAndTheFilters) {
    TTestClubsRepo repo;
    const auto names = [&](TBaseData* data) {
        QStringList result;
        for (data->First(); !data->Eof(); data->Next())
            result << data->fstr("clube");
        return result;
    };
    repo.SetSearch("");
    EXPECT_EQ(names(repo.SearchBase({})), QStringList({"Antigo", "Latam Pass", "Livelo"}));
    EXPECT_FALSE(repo.DataClient()->CommandText().contains("where"));
    repo.SetSearch(" c.isactive = 1");
    EXPECT_EQ(names(repo.SearchBase({filter("clube", "like%", "L")})),
              QStringList({"Latam Pass", "Livelo"}));
    EXPECT_TRUE(repo.DataClient()->CommandText().endsWith(
        "where c.isactive = 1 and c.name like 'L%' order by c.name"))
        << repo.DataClient()->CommandText().toStdString();
    EXPECT_EQ(
        names(repo.SearchBase({filter("clube", "like%", "L"),
                               filter("clubtype", "<>", "0", TFieldPropsType::ftInteger, true)})),
        QStringList({"Livelo"}));
    // A filter that fails validation throws from SearchBase, so no query runs with it.
    EXPECT_THROW(repo.SearchBase({filter("seq", "=", "x", TFieldPropsType::ftInteger)}), Exception);

    // "%" and "_" in a "contém" filter are letters like any other
    context().SqlExec(
        "insert into club (id, seq, name, clubtype) values ('c4', 0, 'Smiles 50%', 0)");
    context().SqlExec(
        "insert into club (id, seq, name, clubtype) values ('c5', 0, 'Smiles 500', 0)");
    context().Transacao()->commit();
    repo.SetSearch("");
    EXPECT_EQ(names(repo.SearchBase({filter("clube", "%like%", "50%")})),
              QStringList({"Smiles 50%"}));
    // "s_5" finds nothing, because the underscore is escaped and matches only itself.
    EXPECT_EQ(names(repo.SearchBase({filter("clube", "%like%", "s_5")})), QStringList());
}

TEST_F(BaseRepoTest, ControlCharactersNeverReachTheDatabase) {
    TTestClubsRepo repo;
    // a NUL pasted into a name is dropped with the other control characters
    const QString pasted = QString("Latam") + QChar(0) + "\x01 Pass\tFidelidade";
    context().SqlExec("update club set name = " + TBaseContext::QuotedStr(pasted) +
                      " where id = 'c1'");
    context().Transacao()->commit();
    // The tab survives, so it is not among the dropped control characters, while the NUL and \x01
    // are removed.
    EXPECT_EQ(context().SqlScalar("select name from club where id = 'c1'").AsString,
              "Latam Pass\tFidelidade");
    // and a statement with a NUL in its text is refused whole, never cut short
    try {
        context().SqlExec("update club set name = 'x' where id = 'c2'" + QString(QChar(0)) +
                          " or 1=1");
        FAIL() << "a statement with a NUL ran";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "O comando contém um caractere nulo e não foi executado.");
    }
    // No row is named 'x', so no part of the refused statement ran.
    EXPECT_EQ(context().SqlScalar("select count(*) from club where name = 'x'").AsInteger, 0);
}

// With empty SQL and table "club", the list holds only the active clubs, as id and name pairs.
// Custom SQL gets %s filled from the list, and its helper column arrives as the string "1". An
// empty result gives an empty vector.
TEST_F(BaseRepoTest, SelectModelsForComboBoxes) {
    TTestClubsRepo repo;
    auto models = repo.GetSelectModel("", "club");
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]->id, "c1");
    EXPECT_EQ(models[0]->name, "Latam Pass");
    EXPECT_EQ(models[1]->name, "Livelo");
    auto withHelper = repo.GetSelectModel(
        "select id, name, clubtype as helper from club where id = '%s'", QVariantList{"c2"});
    ASSERT_EQ(withHelper.size(), 1u);
    EXPECT_EQ(withHelper[0]->helper, "1");
    EXPECT_TRUE(repo.GetSelectModel("select id, name from club where 1 = 0", "").empty());
}

// The second update is one character past what the name column permits, so Write fails. The error
// text is translated, and the first update is rolled back with it. The transaction is left
// inactive, and the repository remains usable for Remove afterwards.
TEST_F(BaseRepoTest, AFailedWriteRollsBackWholeAndKeepsTheMessage) {
    TTestClubsRepo repo;
    try {
        repo.Write([&] {
            context().SqlExec("update club set name = 'Mudou' where id = 'c1'");
            context().SqlExec("update club set name = '%s' where id = 'c2'", {QString(101, 'x')});
        });
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Um texto é maior do que o campo permite."))
            << e.message().toStdString();
    }
    EXPECT_FALSE(context().Transacao()->active());
    EXPECT_EQ(context().SqlScalar("select name from club where id = 'c1'").AsString, "Latam Pass");
    EXPECT_TRUE(repo.Remove("c1"));
    EXPECT_EQ(context().SqlScalar("select isactive from club where id = 'c1'").AsInteger, 0);
}

// An operation that writes part of its rows without committing and then fails.
class THalfWriteUseCase : public TBaseUseCase {
public:
    // Attempt runs the lambda under the given name and id. When it throws, Attempt stores the
    // message in lastError, appends "Name.Run - Id id - message" to erros.log, and returns false.
    bool Run() {
        return Attempt("THalfWriteUseCase", "c1", [] {
            TBaseContext* db = TSingleton<TBaseContext>::GetInstance();
            db->SqlExec("update club set name = 'Meio' where id = 'c1'");
            throw Exception("Falhou no meio");
            return true;
        });
    }
};

// The final check fails if the 'Meio' update stayed pending in the shared transaction and the
// later commit carried it along.
TEST_F(BaseRepoTest, AFailedUseCaseLeavesNothingForALaterCommit) {
    THalfWriteUseCase useCase;
    EXPECT_FALSE(useCase.Run());
    EXPECT_EQ(useCase.lastError, "Falhou no meio");
    EXPECT_TRUE(ReadTextFile(programFolder() + "erros.log")
                    .contains("THalfWriteUseCase.Run - Id c1 - Falhou no meio"));
    // an unrelated write and its commit take nothing of the failed operation along
    context().SqlExec("update club set limitemissions = 30 where id = 'c2'");
    context().Transacao()->commit();
    EXPECT_EQ(context().SqlScalar("select name from club where id = 'c1'").AsString, "Latam Pass");
}

} // namespace
