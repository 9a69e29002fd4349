/*
 * Builds OFX byte strings for the reader tests by plain concatenation. Row and ClosedRow make
 * single transactions, StatementBody wraps rows in a BRL checking statement, and SgmlAround adds
 * the SGML header and sign-on block around any message set. Sgml, TwoAccounts and CardStatement
 * layer these, so a test chooses its rows first and then the envelope. Xml and OneLine stand alone
 * with their own fixed header and account. The SGML shapes use CRLF line ends and leave leaves
 * unclosed, while the XML shapes close every leaf.
 */
#pragma once

#include <QByteArray>

// Invented OFX files, built as banks write them: each function gives one shape.
namespace OfxFixtures {

// a transaction with unclosed leaves; no FITID when fitId is empty
inline QByteArray Row(const QByteArray& fitId, const QByteArray& amount, const QByteArray& memo,
                      const QByteArray& day = "20250315") {
    // The day gets a midnight time and a zone suffix appended, so the default 20250315 becomes
    // 20250315000000[-3:BRT].
    QByteArray row = "<STMTTRN>\r\n<TRNTYPE>OTHER\r\n<DTPOSTED>" + day +
                     "000000[-3:BRT]\r\n<TRNAMT>" + amount + "\r\n";
    // Leaving out the FITID leaf entirely, rather than writing it empty, is what makes a row
    // without an id.
    if (!fitId.isEmpty())
        row += "<FITID>" + fitId + "\r\n";
    return row + "<MEMO>" + memo + "\r\n</STMTTRN>\r\n";
}

// the same with every leaf closed, as XML files have them
inline QByteArray ClosedRow(const QByteArray& fitId, const QByteArray& amount,
                            const QByteArray& memo) {
    // Unlike Row, the day has no time or zone, the FITID leaf is written even when fitId is empty,
    // and no CRLF separates the leaves; one LF ends the row.
    return "<STMTTRN><TRNTYPE>OTHER</TRNTYPE><DTPOSTED>20250315</DTPOSTED><TRNAMT>" + amount +
           "</TRNAMT><FITID>" + fitId + "</FITID><MEMO>" + memo + "</MEMO></STMTTRN>\n";
}

// Only the account id and the DTSTART/DTEND days can be changed; bank 0341, currency BRL, the
// account type and the ledger balance are fixed, and start and end get the same time-and-zone
// suffix as Row's day.
inline QByteArray StatementBody(const QByteArray& rows, const QByteArray& acctId = "12345-6",
                                const QByteArray& start = "20250301",
                                const QByteArray& end = "20250331") {
    return "<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>" + acctId +
           "\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>" + start +
           "000000[-3:BRT]\r\n<DTEND>" + end + "000000[-3:BRT]\r\n" + rows +
           "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1000.00\r\n<DTASOF>20250331\r\n"
           "</LEDGERBAL>\r\n</STMTRS>\r\n";
}

// Prepends the nine header lines, a blank line and a sign-on response with status code 0, then
// appends the closing OFX tag; messages must already hold a complete message set.
inline QByteArray SgmlAround(const QByteArray& messages) {
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
           "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
           "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n"
           "</STATUS>\r\n<DTSERVER>20250331120000[-3:BRT]\r\n<LANGUAGE>POR\r\n</SONRS>\r\n"
           "</SIGNONMSGSRSV1>\r\n" +
           messages + "</OFX>\r\n\r\n";
}

// an SGML 1.x bank statement of account 0341 / 12345-6, March 2025 unless told
inline QByteArray Sgml(const QByteArray& rows, const QByteArray& acctId = "12345-6",
                       const QByteArray& start = "20250301", const QByteArray& end = "20250331") {
    // One statement inside a single STMTTRNRS that carries a TRNUID.
    return SgmlAround("<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1001\r\n" +
                      StatementBody(rows, acctId, start, end) +
                      "</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n");
}

// The same rows in two STMTTRNRS blocks, the second for account 999-9 and neither with a TRNUID,
// so one message set holds two accounts.
inline QByteArray TwoAccounts(const QByteArray& rows) {
    return SgmlAround("<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n" + StatementBody(rows) +
                      "</STMTTRNRS>\r\n<STMTTRNRS>\r\n" + StatementBody(rows, "999-9") +
                      "</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n");
}

// A credit-card message set with CCSTMTRS and CCACCTFROM, no BANKID and no DTSTART/DTEND, built
// with the same SGML header as the bank shapes.
inline QByteArray CardStatement(const QByteArray& rows) {
    return SgmlAround("<CREDITCARDMSGSRSV1>\r\n<CCSTMTTRNRS>\r\n<CCSTMTRS>\r\n<CURDEF>BRL\r\n"
                      "<CCACCTFROM>\r\n<ACCTID>4111\r\n</CCACCTFROM>\r\n<BANKTRANLIST>\r\n" +
                      rows +
                      "</BANKTRANLIST>\r\n</CCSTMTRS>\r\n</CCSTMTTRNRS>\r\n"
                      "</CREDITCARDMSGSRSV1>\r\n");
}

// XML 2.x with a byte order mark, LF line ends
inline QByteArray Xml(const QByteArray& closedRows) {
    // Header and account are fixed here; only the closed rows vary, placed after DTEND on a line
    // of their own.
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\"?>\n"
           "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>BRL</CURDEF><BANKACCTFROM>"
           "<BANKID>0341</BANKID><ACCTID>12345-6</ACCTID></BANKACCTFROM><BANKTRANLIST>"
           "<DTSTART>20250301</DTSTART><DTEND>20250331</DTEND>\n" +
           closedRows + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// lowercase tags, closed leaves, all on one line
inline QByteArray OneLine() {
    // Takes no arguments: one debit of -12.50 with both NAME and MEMO, bank id 1 and account 2, no
    // line breaks and no header at all.
    return "<ofx><bankmsgsrsv1><stmttrnrs><stmtrs><curdef>BRL</curdef><bankacctfrom>"
           "<bankid>1</bankid><acctid>2</acctid></bankacctfrom><banktranlist><stmttrn>"
           "<trntype>DEBIT</trntype><dtposted>20250315</dtposted><trnamt>-12.50</trnamt>"
           "<fitid>x1</fitid><name>Padaria</name><memo>Cartao debito</memo></stmttrn>"
           "</banktranlist></stmtrs></stmttrnrs></bankmsgsrsv1></ofx>";
}

} // namespace OfxFixtures
