/*
 * Checks the small helpers around the data layer: id generation, text helpers, date literals,
 * point formatting, message boxes, enum texts and the schema registry. The registry tests cover
 * lookup by name and the builder that edits a model's last added field. MessageRecorder stands in
 * for the message handler, recording each box and giving a chosen answer to confirmations.
 */
#include "TestSupport.h"

#include "MessageRecorder.h"
#include "base/Exception.h"
#include "data/BaseSchema.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "registers/AccountRepo.h"
#include "registers/ClubRepo.h"
#include "sales/SalesSchemas.h"

#include <QRegularExpression>
#include <QSet>

namespace {

TEST(HelperUtilsTest, NewIdIsALowerCaseGuidWithoutBraces) {
    const QRegularExpression shape(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    QSet<QString> seen;
    // A thousand ids must all match the lower-case 8-4-4-4-12 hex shape and all differ.
    for (int i = 0; i < 1000; ++i) {
        const QString id = NewId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(HelperUtilsTest, SmallTextHelpers) {
    // By default the text is trimmed before the emptiness check, so spaces alone count as empty.
    // With false, only a truly empty text is replaced.
    EXPECT_EQ(DefaultIfEmpty("  ", "novo"), "novo");
    EXPECT_EQ(DefaultIfEmpty("  ", "novo", false), "  ");
    EXPECT_EQ(DefaultIfEmpty(" a ", "novo"), " a ");
    EXPECT_EQ(DefaultIfEmpty("", "novo", false), "novo");
    EXPECT_EQ(OnlyDigits("123.456.789-09"), "12345678909");
    // Only ASCII letters and digits plus the given extra characters are kept, so ç, ã, the space,
    // the dash and ! are dropped. With the third argument true, each dropped character becomes a
    // space instead, giving "A  o-1 ok ". The fourth argument cuts the result to that many
    // characters, and a limit past the end changes nothing.
    EXPECT_EQ(FilterChars("Ação-1 ok!", ""), "Ao1ok");
    EXPECT_EQ(FilterChars("Ação-1 ok!", "-", true), "A  o-1 ok ");
    EXPECT_EQ(FilterChars("abc-def", "-", false, 4), "abc-");
    EXPECT_EQ(FilterChars("abc", "", false, 9), "abc");
    EXPECT_EQ(TextToList("b;a;b;c", ";"), QStringList({"b", "a", "b", "c"}));
    // With true the list is sorted and duplicates are dropped.
    EXPECT_EQ(TextToList("b;a;b;c", ";", true), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ConcatText({"a", "b", "c"}), "abc");
}

TEST(HelperUtilsTest, DateLiterals) {
    const TDateTime moment = TDateTime::fromDateTime(QDate(2025, 7, 1), QTime(23, 59, 58));
    // An empty TDateTime gives null unless the third argument is false. In that case it writes the
    // zero date 1899-12-30. A false second argument leaves out the quotes.
    EXPECT_EQ(DateToSql(TDateTime()), "null");
    EXPECT_EQ(DateToSql(TDateTime(), true, false), "'1899-12-30'");
    EXPECT_EQ(DateToSql(moment, false), "2025-07-01");
    EXPECT_EQ(DateTimeToSql(moment), "'2025-07-01 23:59:58'");
    EXPECT_EQ(DateTimeToSql(TDateTime(), false, false), "1899-12-30 00:00:00");
}

TEST(HelperUtilsTest, FormatPointsInThousandsMillionsOrPoints) {
    // Input is in thousands of points. 999 stays in K with one decimal. 999.5 becomes 0.9995 M and
    // rounds to "1,00 M", and 1500 becomes 1,50 M. Zero gets its own text, and negatives keep
    // their sign.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const std::pair<double, const char*> cases[] = {
        {999, "999,0 K"}, {999.5, "1,00 M"}, {1500, "1,50 M"},   {12.5, "12,5 K"},
        {0.5, "0,5 K"},   {0, "0 Pontos"},   {-2500, "-2,50 M"}, {2500000, "2.500,00 M"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatPoints(value), text) << value;
}

TEST(HelperUtilsTest, MessageBoxesGoThroughTheHandler) {
    // The recorder answers confirmations with yes until told otherwise. Warnings and errors always
    // give mrOk, and each kind of box gets its own caption.
    MessageRecorder recorder(true);
    EXPECT_EQ(MsgWarning("a"), mrOk);
    EXPECT_EQ(MsgError("b"), mrOk);
    EXPECT_EQ(MsgConfirm("c"), mrYes);
    recorder.setConfirmAnswer(false);
    EXPECT_EQ(MsgConfirm("d"), mrNo);
    ASSERT_EQ(recorder.messages().size(), 4);
    EXPECT_EQ(recorder.messages()[0].caption, "Atenção");
    EXPECT_EQ(recorder.messages()[1].caption, "Erro");
    EXPECT_EQ(recorder.messages()[2].caption, "Confirmação");
    EXPECT_EQ(recorder.last().text, "d");
}

TEST(EnumTypesTest, TextsInValueOrder) {
    // Each list gives its texts indexed by enum value. PointTypeToList has 11 entries, so
    // PointTypeToStr(11) is one past the end and, like KindToStr(-1), gives an empty text.
    EXPECT_EQ(EnumHelper::PointTypeToList(),
              QStringList({"Compra", "Assinatura", "Transferencia", "Bonus", "Bonus Compras",
                           "Cartão Crédito", "Venda", "Cancelamento pago", "Voo cancelado",
                           "Estorno", "Vencimento"}));
    EXPECT_EQ(EnumHelper::KindToList(),
              QStringList({"Bancos", "Receita", "Despesa", "Outras entradas", "Outras saídas"}));
    EXPECT_EQ(EnumHelper::PlanDirectionToList(), QStringList({"Entrada", "Saída"}));
    EXPECT_EQ(EnumHelper::TransferTypeToList(),
              QStringList({"PIX", "Depósito", "TED", "DOC", "Cartão"}));
    EXPECT_EQ(EnumHelper::RestartTypeToList(),
              QStringList({"Não se aplica", "Nunca", "Início do ano", "Após 365 dias"}));
    const std::tuple<QString, const char*> singles[] = {
        {EnumHelper::YesOrNoToStr(enYes), "Sim"},
        {EnumHelper::ClubTypeToStr(ctBank), "Banco"},
        {EnumHelper::ClubTypeToStr(ctAirline), "Cia Aérea"},
        {EnumHelper::FinancialStatusToStr(fsCanceled), "Cancelada"},
        {EnumHelper::FinancialStatusToStr(fsClosed), "Quitada"},
        {EnumHelper::InvoiceCardStatusToStr(int(EnumInvoiceCardStatus::Future)), "Futura"},
        {EnumHelper::PointTypeToStr(ptChargeBack), "Estorno"},
        {EnumHelper::PointTypeToStr(ptExpiry), "Vencimento"},
        {EnumHelper::PointTypeToStr(11), ""},
        {EnumHelper::KindToStr(-1), ""},
    };
    for (const auto& [text, expected] : singles)
        EXPECT_EQ(text, expected);
}

TEST(SchemaRegistryTest, BuildsEachSchemaOnceByName) {
    TSchema schemas;
    schemas.Register("club", &TClubsRepo::Schema);
    // A second schema under the same name is ignored, even though it builds a different
    // repository's schema.
    schemas.Register("club", &TAccountsRepo::Schema); // the first registration holds
    RegisterSalesSchemas(schemas);
    // Names are trimmed and compared without case. A name never registered gives nullptr.
    TModelSchema* club = schemas.GetModel(" Club ");
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(schemas.GetModel("club"), club);
    EXPECT_EQ(schemas.GetModel("nothing"), nullptr);
    // Only club has been asked for so far, and only one model exists, so models are built on first
    // request, not on registration.
    EXPECT_EQ(schemas.models().size(), 1u);

    EXPECT_EQ(club->GetInvisibles(), QStringList({"id", "isactive", "noexpirywithsub"}));
    EXPECT_EQ(club->GetTitles(),
              QStringList({"seq=Código", "name=Clube", "clubtype=Tipo", "limitemissions=Limite",
                           "restarttype=Tipo reinício", "validitymonths=Validade (meses)",
                           "bonusvaliditymonths=Validade bônus (meses)"}));
    EXPECT_TRUE(club->GetWithFloatFormat().isEmpty());
    EXPECT_EQ(club->GetWithGetText(), QStringList({"clubtype", "restarttype"}));
    // Field lookup also trims and ignores case, and the enum field turns value 1 into its text.
    EXPECT_EQ(club->GetField(" ClubType ")->EnumTypeStr(1), "Banco");
    EXPECT_EQ(club->GetField("name")->collumnSize, 3.0);

    TModelSchema* miles = schemas.GetModel("sales_miles");
    // Float formats are listed as name=decimals in field order.
    EXPECT_EQ(miles->GetWithFloatFormat(),
              QStringList({"quantity=3", "cost=3", "price=2", "totalcost=2", "profit=2"}));
    QStringList visibles;
    for (const TFieldSchema* field : schemas.GetModel("sales_payment")->fieldsVisibles())
        visibles << field->name + '/' + field->caption;
    EXPECT_EQ(visibles.join(','),
              "kindname/Tipo,planname/Descrição,amount/Valor,historic/Mais detalhes,"
              "installments/Parcelas,daystopay/Dias,cardname/Cartão");
}

TEST(SchemaRegistryTest, BuilderChangesTheLastColumn) {
    // Model names are stored in lower case.
    TModelSchema schema("Test");
    EXPECT_EQ(schema.name(), "test");
    try {
        // AsNumber and AsEnum act on the last added field, so calling them before any AddField
        // throws this message.
        schema.AsNumber(2);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "lastFieldSet Null");
    }
    EXPECT_THROW(schema.AsEnum(), Exception);
    // Adding "a" again after "A" reselects the existing field instead of adding one, so the schema
    // keeps two fields. Its decimals stay 2 and its format stays "fmt".
    schema.AddField("A", "Alfa", "fmt").AsNumber(2).AddField("b").AsEnum().AddField("a").AsNumber();
    EXPECT_EQ(schema.fields().size(), 2u);
    EXPECT_EQ(schema.GetField("a")->decimals, 2);
    EXPECT_EQ(schema.GetField("a")->format, "fmt");
    EXPECT_TRUE(schema.GetField("b")->isEnum);
    // AsEnum marks the field as an enum but gives it no text function.
    EXPECT_FALSE(schema.GetField("b")->EnumTypeStr);
    // Names not in the schema, such as "c", are still recorded as invisible.
    schema.SetFieldsVisible({"a", "c"}, false);
    EXPECT_EQ(schema.GetInvisibles(), QStringList({"a", "c"}));
}

} // namespace
