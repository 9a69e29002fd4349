/*
 * Reads an OFX bank statement from raw bytes into a TOfxStatement, refusing the whole file on any
 * problem. Read decodes the bytes (UTF-8, falling back to Windows-1252), finds the <OFX> tag and
 * hands the rest to WalkTags, which splits it into opening tags, closing tags and text and drives
 * a TagWalk; the walk collects each <STMTTRN> as a RawRow and the first value of each
 * statement-level leaf. Read then checks completeness, card statements, statement count and
 * currency, drops balance rows and rows without FITID, parses each row's day and amount, numbers
 * repeated rows, and fills the period.
 */
#include "OfxReader.h"

#include "base/Exception.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>
#include <tuple>

namespace {

// Windows-1252 where it differs from ISO-8859-1; its five unassigned bytes stay as they are
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes one character: 0x80..0x9F through the table, every other byte as the same code
// point, so this decoding never fails and keeps one character per byte.
QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(kWindows1252High[code - 0x80])
                                                : QChar(code));
    }
    return text;
}

// Replaces decimal, hexadecimal and known named entities; names match in any case, and an unknown
// name or an out-of-range number is left as written. Example: "AT&amp;T &x;" becomes "AT&T &x;".
QString DecodeEntities(QString text) {
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")},
                                               {QStringLiteral("nbsp"), QStringLiteral(" ")}};
    // Text without an ampersand is returned as it came.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString decoded;
    qsizetype copied = 0;
    for (auto match = entity.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString body = found.captured(1);
        QString replacement;
        bool ok = true;
        if (body.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)) {
            const uint code = body.mid(2).toUInt(&ok, 16);
            // toUInt fails on overflow; zero and values past the last code point are refused too.
            ok = ok && code > 0 && code <= 0x10FFFF;
            replacement =
                ok ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1) : QString();
        } else if (body.startsWith(QLatin1Char('#'))) {
            const uint code = body.mid(1).toUInt(&ok, 10);
            ok = ok && code > 0 && code <= 0x10FFFF;
            replacement =
                ok ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1) : QString();
        } else {
            ok = named.contains(body.toLower());
            replacement = named.value(body.toLower());
        }
        // copied is not advanced, so a refused entity is copied as text with the next chunk.
        if (!ok)
            continue;
        // Appends the text between the end of the previous replacement and this entity.
        decoded += QStringView(text).mid(copied, found.capturedStart() - copied);
        decoded += replacement;
        copied = found.capturedEnd();
    }
    // The rest after the last replacement, or the whole text when none was made.
    decoded += QStringView(text).mid(copied);
    return decoded;
}

// "Saldo", "SALDO ANTERIOR", "Sáldo do dia": the bank's balance rows
bool BeginsWithSaldo(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('s'), Qt::CaseInsensitive))
        return false;
    QString plain;
    // Decomposition splits accented letters into base and mark, and dropping the marks turns
    // "Sáldo" into "saldo".
    for (const QChar c : trimmed.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c.toLower());
    // The word must end after "saldo": "SALDO ANTERIOR" passes at its space, "Saldos" does not.
    return plain.startsWith(QLatin1String("saldo")) &&
           (plain.size() == 5 || !plain.at(5).isLetterOrNumber());
}

// A row between <STMTTRN> and its end, as read.
struct RawRow {
    int number = 0; // 1-based, in file order, for the messages
    QString posted;
    QString amount;
    QString fitId;
    QString name;
    QString memo;
    // True only when FITID had non-empty text; Read skips rows where it is false.
    bool hasFitId = false;
};

// The leaves the reader keeps; every other tag's text is skipped.
enum class Leaf {
    // No kept leaf is pending, so the text that follows is skipped.
    None,
    DtPosted,
    TrnAmt,
    FitId,
    Name,
    Memo,
    CurDef,
    BankId,
    AcctId,
    DtStart,
    DtEnd
};

// Case-insensitive match of a tag against an ASCII name.
bool Is(QStringView tag, const char* name) {
    return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A linear search of the kept leaves; any other tag gives None.
Leaf LeafOf(QStringView tag) {
    static const std::pair<const char*, Leaf> leaves[] = {
        {"DTPOSTED", Leaf::DtPosted}, {"TRNAMT", Leaf::TrnAmt}, {"FITID", Leaf::FitId},
        {"NAME", Leaf::Name},         {"MEMO", Leaf::Memo},     {"CURDEF", Leaf::CurDef},
        {"BANKID", Leaf::BankId},     {"ACCTID", Leaf::AcctId}, {"DTSTART", Leaf::DtStart},
        {"DTEND", Leaf::DtEnd}};
    for (const auto& [name, leaf] : leaves)
        if (Is(tag, name))
            return leaf;
    return Leaf::None;
}

// The walk over the tag stream: aggregates always close; a leaf's text runs to the next '<'.
class TagWalk {
public:
    // m_leaf is set for every tag, so opening an aggregate clears any leaf still waiting for text.
    void Open(QStringView tag) {
        m_leaf = LeafOf(tag);
        if (Is(tag, "STMTTRN")) {
            // A row still open when the next <STMTTRN> starts is kept before the new one begins.
            FinishRow();
            m_row = RawRow();
            // Every row opened is numbered, balance rows and rows without FITID included, so a
            // message's number counts rows in file order.
            m_row.number = ++m_rowCount;
            m_inRow = true;
        } else if (Is(tag, "STMTRS")) {
            // Read refuses zero or several STMTRS, and any CCSTMTRS.
            ++statements;
        } else if (Is(tag, "CCSTMTRS")) {
            creditCard = true;
        }
    }

    void Close(QStringView tag) {
        m_leaf = Leaf::None;
        if (Is(tag, "STMTTRN")) {
            FinishRow();
        } else if (Is(tag, "BANKTRANLIST")) {
            // A row left open when the list closes is kept.
            FinishRow();
            tranListClosed = true;
        } else if (Is(tag, "OFX")) {
            ofxClosed = true;
        }
    }

    // whether the text that follows belongs to a kept leaf
    bool WantsText() const { return m_leaf != Leaf::None; }

    // Text inside an open row goes to the row's fields, any other to the statement's; m_leaf is
    // cleared, so one leaf takes one text.
    void Text(QStringView text) {
        const QString value = DecodeEntities(text.toString());
        if (m_inRow)
            RowLeaf(value);
        else
            StatementLeaf(value);
        m_leaf = Leaf::None;
    }

    // Completed rows in file order.
    std::vector<RawRow> rows;
    int statements = 0;
    bool creditCard = false;
    // Set by </BANKTRANLIST> and </OFX>; Read treats a file without both as incomplete.
    bool tranListClosed = false;
    bool ofxClosed = false;
    // The first value read outside any row, for each of CURDEF, BANKID, ACCTID, DTSTART and DTEND.
    QString currency;
    QString bankId;
    QString acctId;
    QString start;
    QString end;

private:
    // A later value for the same leaf in the same row replaces the earlier one; statement leaves
    // inside a row are dropped.
    void RowLeaf(const QString& value) {
        switch (m_leaf) {
        case Leaf::DtPosted: m_row.posted = value; break;
        case Leaf::TrnAmt: m_row.amount = value; break;
        case Leaf::FitId:
            m_row.fitId = value;
            m_row.hasFitId = !value.isEmpty();
            break;
        case Leaf::Name: m_row.name = value; break;
        case Leaf::Memo: m_row.memo = value; break;
        default: break;
        }
    }

    void StatementLeaf(const QString& value) {
        QString* field = nullptr;
        switch (m_leaf) {
        case Leaf::CurDef: field = &currency; break;
        case Leaf::BankId: field = &bankId; break;
        case Leaf::AcctId: field = &acctId; break;
        case Leaf::DtStart: field = &start; break;
        case Leaf::DtEnd: field = &end; break;
        default: break;
        }
        // Only the first value is kept, so later statement-level tags cannot overwrite it.
        if (field && field->isEmpty())
            *field = value;
    }

    // Adds the row only while one is open, so a second close, or a close without an open, adds
    // nothing.
    void FinishRow() {
        if (m_inRow)
            rows.push_back(m_row);
        m_inRow = false;
    }

    Leaf m_leaf = Leaf::None; // the leaf whose text comes next, if any
    RawRow m_row;
    bool m_inRow = false;
    // Counts every <STMTTRN> opened.
    int m_rowCount = 0;
};

// Feeds the text from its <OFX> on to the walk; false when it ends inside a tag.
bool WalkTags(QStringView text, qsizetype from, TagWalk& walk) {
    const qsizetype size = text.size();
    qsizetype at = from;
    while (at < size) {
        // Text between tags is trimmed and passed on only when non-empty and a kept leaf waits for
        // it.
        if (text.at(at) != QLatin1Char('<')) {
            qsizetype next = text.indexOf(QLatin1Char('<'), at);
            if (next < 0)
                next = size;
            const QStringView leaf = text.mid(at, next - at).trimmed();
            if (!leaf.isEmpty() && walk.WantsText())
                walk.Text(leaf);
            at = next;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), at);
        // A '<' with no '>' after it: the text ends inside a tag.
        if (close < 0)
            return false;
        QStringView tag = text.mid(at + 1, close - at - 1).trimmed();
        at = close + 1;
        // Processing instructions and declarations, such as "<?xml ...?>", are skipped.
        if (tag.startsWith(QLatin1Char('?')) || tag.startsWith(QLatin1Char('!')))
            continue;
        const bool closing = tag.startsWith(QLatin1Char('/'));
        const bool empty = tag.endsWith(QLatin1Char('/'));
        // Strips the leading '/' of a closing tag and the trailing '/' of an empty one:
        // "</STMTTRN>" gives "STMTTRN".
        tag = tag.mid(closing ? 1 : 0, tag.size() - (closing ? 1 : 0) - (empty ? 1 : 0));
        const qsizetype space = tag.indexOf(QLatin1Char(' '));
        // Anything after the first space is dropped: "STMTTRN a=1" gives "STMTTRN".
        tag = (space < 0 ? tag : tag.left(space)).trimmed();
        // An empty element, "<X/>", neither opens nor closes anything.
        if (closing)
            walk.Close(tag);
        else if (!empty)
            walk.Open(tag);
    }
    return true;
}

// The earliest day of the lines, or the latest when latest is set; null when there are no lines.
QDate FirstDay(const std::vector<TOfxLine>& lines, bool latest) {
    QDate day;
    for (const TOfxLine& line : lines)
        if (day.isNull() || (latest ? line.postedAt > day : line.postedAt < day))
            day = line.postedAt;
    return day;
}

} // namespace

// Trimmed name and memo: only one when the other is empty or both are equal, else "name - memo",
// so "PIX" and "LOJA" give "PIX - LOJA".
QString TOfxLine::Historic() const {
    const QString trimmedName = name.trimmed();
    const QString trimmedMemo = memo.trimmed();
    if (trimmedMemo.isEmpty())
        return trimmedName;
    if (trimmedName.isEmpty() || trimmedName == trimmedMemo)
        return trimmedMemo;
    return trimmedName + QStringLiteral(" - ") + trimmedMemo;
}

QString TOfxReader::Decode(const QByteArray& bytes) {
    // A leading UTF-8 byte-order mark is dropped and the rest read as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // A strict stateless decode: any invalid sequence sets hasError and the whole file is read as
    // Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

QDate TOfxReader::ParseDay(const QString& text) {
    // Only the first eight characters count, as year, month and day digits; anything after them,
    // such as a time or a zone, is ignored.
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.size() < 8)
        return {};
    int digits[8];
    for (qsizetype i = 0; i < 8; ++i) {
        const QChar c = trimmed.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        digits[i] = c.unicode() - '0';
    }
    const QDate day(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                    digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    // An impossible day, such as month 13, or one outside 1900..2099 gives a null date.
    if (!day.isValid() || day < QDate(1900, 1, 1) || day > QDate(2099, 12, 31))
        return {};
    return day;
}

// The last ',' or '.' is the decimal point and the other separators are dropped; trailing zeros of
// the decimals go, at most two may remain, and at most 16 whole digits keep the cents within
// qint64. Example: "-1.234,56" gives -123456 cents, "10.50" gives 1050, ".5" gives 50, and "1,234"
// fails.
bool TOfxReader::ParseAmount(const QString& text, Money& amount) {
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    const qsizetype point =
        std::max(digits.lastIndexOf(QLatin1Char(',')), digits.lastIndexOf(QLatin1Char('.')));
    QString whole = point < 0 ? digits : digits.left(point);
    QString decimals = point < 0 ? QString() : digits.mid(point + 1);
    whole.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    const auto allDigits = [](const QString& part) {
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if ((whole.isEmpty() && point < 0) || !allDigits(whole) || !allDigits(decimals) ||
        decimals.size() > 2 || whole.size() > 16)
        return false;
    // "," alone leaves both parts empty yet has a separator, so the check above lets it through.
    if (whole.isEmpty() && digits.size() == 1) // a lone "," or "."
        return false;
    // leftJustified pads one decimal to two: "5" counts as 50 cents.
    const qint64 cents = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 +
                         decimals.leftJustified(2, QLatin1Char('0')).toLongLong();
    amount = Money::fromCents(negative ? -cents : cents);
    return true;
}

// Every refusal throws before a statement is returned, so no partial statement comes out.
TOfxStatement TOfxReader::Read(const QByteArray& bytes, const QString& fileName) {
    const QString text = Decode(bytes);
    static const QRegularExpression ofxStart(QStringLiteral("<\\s*OFX\\s*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Anything before the first <OFX> tag, such as a header, is skipped.
    const qsizetype start = text.indexOf(ofxStart);
    const QString notOfx =
        QStringLiteral("O arquivo \"%1\" não é um extrato OFX. Nada foi importado.").arg(fileName);
    if (start < 0)
        throw Exception(notOfx);

    TagWalk walk;
    const bool wholeTags = WalkTags(text, start, walk);
    // The message names BANKTRANLIST while that list is unclosed, else OFX.
    if (!wholeTags || !walk.tranListClosed || !walk.ofxClosed)
        throw Exception(
            QStringLiteral("O extrato \"%1\" está incompleto: termina antes do fim de %2. "
                           "Nada foi importado.")
                .arg(fileName,
                     walk.tranListClosed ? QStringLiteral("OFX") : QStringLiteral("BANKTRANLIST")));
    if (walk.creditCard)
        throw Exception(QStringLiteral("Este arquivo é um extrato de cartão de crédito; importe o "
                                       "extrato da conta corrente. Nada foi importado."));
    if (walk.statements > 1)
        throw Exception(QStringLiteral("O arquivo traz extratos de %1 contas; importe um arquivo "
                                       "por conta. Nada foi importado.")
                            .arg(walk.statements));
    if (walk.statements == 0)
        throw Exception(notOfx);
    const QString currency = walk.currency.trimmed().toUpper();
    // A missing CURDEF is accepted.
    if (!currency.isEmpty() && currency != QLatin1String("BRL"))
        throw Exception(QStringLiteral("O extrato está em %1; só extratos em reais (BRL) são "
                                       "importados. Nada foi importado.")
                            .arg(currency));

    TOfxStatement statement;
    statement.bankId = walk.bankId.trimmed();
    statement.acctId = walk.acctId.trimmed();
    // Counts rows sharing FITID, day and cents, so identical rows get occurrence 1, 2 and so on
    // and stay distinct.
    std::map<std::tuple<QString, qint64, qint64>, int> repeats;
    for (const RawRow& row : walk.rows) {
        // Balance rows are dropped and counted before FITID is looked at, so one without FITID
        // counts as a balance row.
        if (BeginsWithSaldo(row.name) || BeginsWithSaldo(row.memo)) {
            ++statement.balanceRows;
            continue;
        }
        if (!row.hasFitId) {
            ++statement.withoutIdRows;
            continue;
        }
        TOfxLine line;
        line.postedAt = ParseDay(row.posted);
        // One bad day or amount refuses the whole file; the message gives the row's number from
        // the walk.
        if (line.postedAt.isNull())
            throw Exception(QStringLiteral("Data inválida no lançamento %1 (DTPOSTED \"%2\"). "
                                           "Nada foi importado.")
                                .arg(row.number)
                                .arg(row.posted));
        if (!ParseAmount(row.amount, line.amount))
            throw Exception(QStringLiteral("Valor inválido no lançamento %1 (TRNAMT \"%2\"). "
                                           "Nada foi importado.")
                                .arg(row.number)
                                .arg(row.amount));
        line.fitId = row.fitId;
        line.name = row.name;
        line.memo = row.memo;
        line.occurrence = ++repeats[{line.fitId, line.postedAt.toJulianDay(), line.amount.cents()}];
        statement.lines.push_back(line);
    }
    // The period comes from DTSTART and DTEND, else from the lines' earliest and latest days; both
    // stay null when neither gives a day.
    statement.start = ParseDay(walk.start);
    statement.end = ParseDay(walk.end);
    if (statement.start.isNull())
        statement.start = FirstDay(statement.lines, false);
    if (statement.end.isNull())
        statement.end = FirstDay(statement.lines, true);
    return statement;
}
