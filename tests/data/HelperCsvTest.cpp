/*
 * Checks the CSV export of datasets: how one field is quoted, and how a whole export keeps titles,
 * grid formatting, filter and index order. It also checks that Save writes the same bytes or
 * throws a message. The fixture creates a sale table, fills four awkward rows and commits. It then
 * opens the dataset with captions and a two-decimal format for amount. ReadSemicolonCsv parses the
 * export back into rows of fields for comparison.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/HelperCsv.h"

#include <QFile>

namespace {

// Texts that a careless writer breaks: separators, quotes and line breaks inside fields.
class HelperCsvTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        TBaseContext& db = context();
        // The table is committed before the inserts run.
        db.SqlExec("create table sale (seq integer, client varchar(60), note varchar(200), "
                   "saledate date, createdat timestamp, amount numeric(15,2), kind smallint)");
        db.Transacao()->commit();
        const char* rows[] = {
            "1, 'Conceição Araújo', 'Pagou \"à vista\"; sem desconto', '2024-01-05', "
            "'2024-01-05 10:30:00', 1234.5, 0",
            "2, 'João; Maria', 'linha 1' || ascii_char(13) || ascii_char(10) || 'linha 2', "
            "'2024-12-31', '2024-12-31 00:00:00', -0.05, 1",
            "3, '\"Zé\"', 'só' || ascii_char(10) || 'LF', null, null, null, 2",
            "4, ' espaços ', '', '2023-02-28', '2023-02-28 23:59:59', 0, 0",
        };
        for (const char* row : rows)
            db.SqlExec(QStringLiteral("insert into sale values (%1)").arg(row));
        db.Transacao()->commit();
        // The dataset is opened after the commit so it sees all four rows.
        data = db.NewClientOOP("select * from sale order by seq");
        // Fields left without a caption get their name with an initial capital, as "Createdat" and
        // "Seq" show below.
        data->MakeTitles({"client=Cliente", "note=Observação", "saledate=Data", "amount=Valor"});
        data->SetFloatFormat({"amount=2"});
    }
    std::unique_ptr<TBaseData> data;
};

TEST(HelperCsvFieldTest, QuotesOnlyWhatNeedsIt) {
    // Only a semicolon, a double quote, CR or LF cause quoting, and inner quotes are doubled.
    // Spaces, dots and commas are written as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"Ana", "Ana"},
        {"", ""},
        {"1.234,50", "1.234,50"},
        {"a;b", "\"a;b\""},
        {"diz \"oi\"", "\"diz \"\"oi\"\"\""},
        {"a\nb", "\"a\nb\""},
        {"a\rb", "\"a\rb\""},
        {" margem ", " margem "},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(HelperCsv::Field(QString::fromUtf8(text)), QString::fromUtf8(written)) << text;
}

TEST_F(HelperCsvTest, ReadsBackFieldByFieldAsTheGridShowsIt) {
    const int client = data->FieldIndex("client"), note = data->FieldIndex("note"),
              day = data->FieldIndex("saledate"), at = data->FieldIndex("createdat"),
              amount = data->FieldIndex("amount");
    // Columns follow the order of the index list given, not the table's order.
    const QByteArray csv = HelperCsv::FromData(*data, {amount, client, note, day, at});
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.endsWith("\r\n"));
    // Values appear as the grid shows them. Amounts use Brazilian separators with two decimals
    // (1234.5 becomes 1.234,50) and dates use dd/MM/yyyy. A timestamp at midnight shows only its
    // date, and nulls become empty fields.
    const QList<QStringList> expected = {
        {"Valor", "Cliente", "Observação", "Data", "Createdat"},
        {"1.234,50", "Conceição Araújo", "Pagou \"à vista\"; sem desconto", "05/01/2024",
         "05/01/2024 10:30:00"},
        {"-0,05", "João; Maria", "linha 1\r\nlinha 2", "31/12/2024", "31/12/2024"},
        {"", "\"Zé\"", "só\nLF", "", ""},
        {"0,00", " espaços ", "", "28/02/2023", "28/02/2023 23:59:59"},
    };
    EXPECT_EQ(ReadSemicolonCsv(csv), expected);
}

TEST_F(HelperCsvTest, RowsFollowTheFilterAndTheOrder) {
    // The filter drops row 2. The index is expected to order seq descending, giving 4, 3, 1.
    data->filterStr("kind <> 1");
    data->AddIndex("IDX$Dseq", "seq", true);
    data->SetIndexName("IDX$Dseq");
    const QList<QStringList> lines = ReadSemicolonCsv(HelperCsv::FromData(*data, {0}));
    EXPECT_EQ(lines, QList<QStringList>({{"Seq"}, {"4"}, {"3"}, {"1"}}));

    data->filterStr("kind = 9");
    EXPECT_EQ(ReadSemicolonCsv(HelperCsv::FromData(*data, {0, 1})),
              QList<QStringList>({{"Seq", "Cliente"}})); // the titles alone
}

TEST_F(HelperCsvTest, SaveWritesTheFileOrSaysWhyNot) {
    const QString path = programFolder() + "vendas.csv";
    // Save must write exactly the bytes FromData produces for the same columns.
    HelperCsv::Save(*data, {0, 1}, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), HelperCsv::FromData(*data, {0, 1}));
    try {
        HelperCsv::Save(*data, {0}, programFolder() + "missing/folder/vendas.csv");
        ADD_FAILURE() << "saved into a folder that does not exist";
    } catch (const Exception& e) {
        // A folder that does not exist must raise an Exception with this message rather than fail
        // silently.
        EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo"))
            << e.message().toStdString();
    }
}

} // namespace
