/*
 * Tests TOfxReader against the fixture files: the quirks of real files it must read, the account
 * and span it reports, the files it refuses with their user messages, and its day and amount
 * parsers on their own. Read either returns a TOfxStatement or throws Exception, and ReadError
 * turns that throw into the message text so refusals compare as strings. The table-driven tests
 * run each case under SCOPED_TRACE so a failure names its case. The last test cuts one file every
 * seven bytes to check that a partial file is never read in part.
 */
#include "OfxFixtures.h"
#include "TestSupport.h"

#include "base/Exception.h"
#include "finance/ofx/OfxReader.h"

namespace {

// Returns the message of the Exception that Read throws, or an empty QString when Read returns;
// other exception types pass through, so an empty result means the bytes were accepted.
QString ReadError(const QByteArray& bytes,
                  const QString& fileName = QStringLiteral("extrato.ofx")) {
    try {
        TOfxReader::Read(bytes, fileName);
    } catch (const Exception& error) {
        return error.message();
    }
    return QString();
}

// Collects each line's Historic() in statement order, so a whole case compares in one expectation.
QStringList Historics(const TOfxStatement& statement) {
    QStringList historics;
    for (const TOfxLine& line : statement.lines)
        historics << line.Historic();
    return historics;
}

// One quirk of a file with the statement it must give: historics, cents and occurrences hold one
// entry per line read, and the last two counts cover rows read but not turned into lines.
struct QuirkCase {
    const char* name;
    QByteArray bytes;
    QStringList historics; // the lines read, in file order
    // Amounts in cents, e.g. -150.00 is -15000.
    QList<qint64> cents;
    // The case of three rows sharing a FITID shows the rule: the two equal -20.00 rows are
    // numbered 1 and 2, while the -35.00 row starts again at 1.
    QList<int> occurrences;
    // In the balance case below, SALDO ANTERIOR and Sáldo do dia count here and only Tarifa counts
    // as without id, so a row lacking FITID that is also a balance row is counted once, as a
    // balance row.
    int balanceRows;
    int withoutIdRows;
};

TEST(OfxReaderTest, ReadsTheQuirksOfBrazilianFiles) {
    // Split into two literals because a hex escape runs on through hex digits, so \xE7a in one
    // literal would be read as the single escape E7A.
    const QByteArray cobranca("Cobran\xE7"
                              "a condom\xEDnio"); // Windows-1252 bytes
    // In the comma case the last separator is the decimal point, so -1.234,56 gives -123456 cents.
    const QuirkCase cases[] = {
        {"SGML in Windows-1252",
         OfxFixtures::Sgml(OfxFixtures::Row("1", "-150.00", cobranca)),
         {QStringLiteral("Cobrança condomínio")},
         {-15000},
         {1},
         0,
         0},
        {"declared 1252, written in UTF-8",
         OfxFixtures::Sgml(OfxFixtures::Row("1", "-150.00", "Cobrança condomínio")),
         {QStringLiteral("Cobrança condomínio")},
         {-15000},
         {1},
         0,
         0},
        {"ISO-8859-1 that is not UTF-8",
         OfxFixtures::Sgml(OfxFixtures::Row("1", "300.00", "PIX JO\xC3O")),
         {QStringLiteral("PIX JOÃO")},
         {30000},
         {1},
         0,
         0},
        {"the quotes and the euro of 1252",
         OfxFixtures::Sgml(OfxFixtures::Row("1", "-10.00", "\x93tarifa\x94 \x80")),
         {QStringLiteral("“tarifa” €")},
         {-1000},
         {1},
         0,
         0},
        {"XML 2.x with a BOM and entities",
         OfxFixtures::Xml(OfxFixtures::ClosedRow("1", "-89.90", "Luz &amp; g&#225;s")),
         {QStringLiteral("Luz & gás")},
         {-8990},
         {1},
         0,
         0},
        {"balance rows and rows without FITID",
         OfxFixtures::Sgml(OfxFixtures::Row("", "1000.00", "SALDO ANTERIOR") +
                           OfxFixtures::Row("9", "0.00", "Sáldo do dia") +
                           OfxFixtures::Row("", "-5.00", "Tarifa") +
                           OfxFixtures::Row("2", "-5.00", "Saldos e tarifas")),
         {QStringLiteral("Saldos e tarifas")},
         {-500},
         {1},
         2,
         1},
        {"three rows sharing a FITID on one day",
         OfxFixtures::Sgml(OfxFixtures::Row("77", "-20.00", "Saque") +
                           OfxFixtures::Row("77", "-20.00", "Saque") +
                           OfxFixtures::Row("77", "-35.00", "Saque")),
         {QStringLiteral("Saque"), QStringLiteral("Saque"), QStringLiteral("Saque")},
         {-2000, -2000, -3500},
         {1, 2, 1},
         0,
         0},
        {"closed leaves, lowercase tags, one line",
         OfxFixtures::OneLine(),
         {QStringLiteral("Padaria - Cartao debito")},
         {-1250},
         {1},
         0,
         0},
        {"comma amounts",
         OfxFixtures::Sgml(OfxFixtures::Row("1", "-1.234,56", "Aluguel")),
         {QStringLiteral("Aluguel")},
         {-123456},
         {1},
         0,
         0},
    };
    for (const QuirkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TOfxStatement statement = TOfxReader::Read(c.bytes, QStringLiteral("extrato.ofx"));
        EXPECT_EQ(Historics(statement), c.historics);
        QList<qint64> cents;
        QList<int> occurrences;
        for (const TOfxLine& line : statement.lines) {
            cents << line.amount.cents();
            occurrences << line.occurrence;
            // Every fixture row is dated 20250315, so every line read must be posted on
            // 15/03/2025.
            EXPECT_EQ(line.postedAt, QDate(2025, 3, 15));
        }
        EXPECT_EQ(cents, c.cents);
        EXPECT_EQ(occurrences, c.occurrences);
        EXPECT_EQ(statement.balanceRows, c.balanceRows);
        EXPECT_EQ(statement.withoutIdRows, c.withoutIdRows);
    }
}

// The bank and account ids come from BANKACCTFROM and the span from DTSTART and DTEND.
TEST(OfxReaderTest, TheStatementNamesItsAccountAndSpan) {
    const TOfxStatement read = TOfxReader::Read(
        OfxFixtures::Sgml(OfxFixtures::Row("1", "-1.00", "Tarifa")), QStringLiteral("a.ofx"));
    EXPECT_EQ(read.bankId, "0341");
    EXPECT_EQ(read.acctId, "12345-6");
    EXPECT_EQ(read.start, QDate(2025, 3, 1));
    EXPECT_EQ(read.end, QDate(2025, 3, 31));

    // an unreadable DTASOF is no error; unreadable DTSTART/DTEND give the lines' days
    QByteArray undated = OfxFixtures::Sgml(OfxFixtures::Row("1", "-1.00", "Tarifa"))
                             .replace("<DTSTART>20250301000000[-3:BRT]", "<DTSTART>0")
                             .replace("<DTEND>20250331000000[-3:BRT]", "<DTEND>")
                             .replace("<DTASOF>20250331", "<DTASOF>00000000");
    // With DTSTART 0 and an empty DTEND both ends fall back to the single line's day, 15/03/2025,
    // and the all-zero DTASOF does not stop the read.
    const TOfxStatement spanned = TOfxReader::Read(undated, QStringLiteral("a.ofx"));
    EXPECT_EQ(spanned.start, QDate(2025, 3, 15));
    EXPECT_EQ(spanned.end, QDate(2025, 3, 15));
}

TEST(OfxReaderTest, RefusesWhatIsNotOneWholeBankStatementInReais) {
    const QByteArray row = OfxFixtures::Row("1", "-1.00", "Tarifa");
    // The truncated case cuts this file just before the closing BANKTRANLIST tag, so every row is
    // present and the file is still refused.
    const QByteArray whole = OfxFixtures::Sgml(row);
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"a CSV", QByteArray("data;valor;historico\n15/03/2025;-1,00;Tarifa\n"),
         QStringLiteral("O arquivo \"extrato.ofx\" não é um extrato OFX. Nada foi importado.")},
        {"a truncated file", whole.left(whole.indexOf("</BANKTRANLIST>")),
         QStringLiteral("O extrato \"extrato.ofx\" está incompleto: termina antes do fim de "
                        "BANKTRANLIST. Nada foi importado.")},
        {"a card statement", OfxFixtures::CardStatement(row),
         QStringLiteral("Este arquivo é um extrato de cartão de crédito; importe o extrato da "
                        "conta corrente. Nada foi importado.")},
        {"two accounts", OfxFixtures::TwoAccounts(row),
         QStringLiteral("O arquivo traz extratos de 2 contas; importe um arquivo por conta. "
                        "Nada foi importado.")},
        {"dollars", QByteArray(whole).replace("<CURDEF>BRL", "<CURDEF>USD"),
         QStringLiteral("O extrato está em USD; só extratos em reais (BRL) são importados. "
                        "Nada foi importado.")},
        {"a bad day", OfxFixtures::Sgml(row + QByteArray(row).replace("20250315", "20250230")),
         QStringLiteral("Data inválida no lançamento 2 (DTPOSTED \"20250230000000[-3:BRT]\"). "
                        "Nada foi importado.")},
        {"a bad amount", OfxFixtures::Sgml(QByteArray(row).replace("-1.00", "abc")),
         QStringLiteral("Valor inválido no lançamento 1 (TRNAMT \"abc\"). Nada foi importado.")},
    };
    // The bad-day case changes only the second row, so the message counts lines from 1 and quotes
    // the raw DTPOSTED with its time and zone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadError(c.bytes), c.message);
    }
}

// ParseDay keeps the first eight digits whatever follows them: a time, fractions of a second or
// any zone.
TEST(OfxReaderTest, TheDayIsTheFirstEightDigitsWhateverTheTimeAndZone) {
    for (const char* day : {"20250315", "20250315120000", "20250315235959.999[-3:BRT]",
                            "20250315000000[-3:GMT]", "20250315213000[+9:JST]", "20250315[-3]"}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(TOfxReader::ParseDay(QString::fromLatin1(day)), QDate(2025, 3, 15));
    }
    // Null for an all-zero day, an impossible 30 February, seven digits, an empty string, and the
    // days 18991231 and 21000101.
    for (const char* day : {"00000000", "20250230", "2025031", "18991231", "21000101", ""}) {
        SCOPED_TRACE(day);
        EXPECT_TRUE(TOfxReader::ParseDay(QString::fromLatin1(day)).isNull());
    }
}

TEST(OfxReaderTest, AmountsTakeTheLastSeparatorAsTheDecimalPoint) {
    const struct {
        const char* text;
        qint64 cents;
    } read[] = {{"-50.00", -5000},     {"1500", 150000},       {"+75.5", 7550},
                {"-1234,56", -123456}, {"-1.234,56", -123456}, {"1,234.56", 123456},
                {"12.50000", 1250},    {"1.500", 150}};
    for (const auto& c : read) {
        SCOPED_TRACE(c.text);
        Money amount;
        ASSERT_TRUE(TOfxReader::ParseAmount(QString::fromLatin1(c.text), amount));
        EXPECT_EQ(amount.cents(), c.cents);
    }
    // Refused: a third decimal that is not zero, letters, empty text, a lone sign or separator,
    // and a space between digits.
    for (const char* text : {"-0.001", "abc", "", "-", ".", "1 000"}) {
        SCOPED_TRACE(text);
        Money amount;
        EXPECT_FALSE(TOfxReader::ParseAmount(QString::fromLatin1(text), amount));
    }
}

// a file cut anywhere is read whole or refused whole, never in part
TEST(OfxReaderTest, AFileCutAnywhereIsReadWholeOrRefused) {
    // Three rows mixing a Windows-1252 memo, an amount without decimals and a comma amount.
    const QByteArray whole = OfxFixtures::Sgml(OfxFixtures::Row("1", "-150.00",
                                                                "Cobran\xE7"
                                                                "a") +
                                               OfxFixtures::Row("2", "1500", "PIX recebido") +
                                               OfxFixtures::Row("3", "-9,90", "Tarifa"));
    const QString notOfx =
        QStringLiteral("O arquivo \"extrato.ofx\" não é um extrato OFX. Nada foi importado.");
    const QString truncated = QStringLiteral("O extrato \"extrato.ofx\" está incompleto");
    // Cut lengths run 7, 14, 21 and so on up to the first multiple of 7 at or past the size;
    // left() returns the whole array for that last one, so the full file is tried too.
    for (qsizetype cut = 7; cut < whole.size() + 7; cut += 7) {
        SCOPED_TRACE(cut);
        const QByteArray part = whole.left(cut);
        const QString error = ReadError(part);
        // An accepted part must hold all three lines; a refused part may give only the not-OFX
        // message or one that starts with the incomplete-file text, whatever tag it names.
        if (error.isEmpty())
            EXPECT_EQ(TOfxReader::Read(part, QStringLiteral("extrato.ofx")).lines.size(), 3u);
        else
            EXPECT_TRUE(error == notOfx || error.startsWith(truncated)) << error.toStdString();
    }
}

} // namespace
