/*
 * Runs one SQL statement through the Firebird OO API and reads its result as Qt values. setSql
 * rewrites ":name" parameters into "?" and keeps their names. prepare compiles the text in the
 * query's transaction and describes the output columns into FbColumn entries and a row buffer.
 * execute lays out a parameter message by each value's own type, then either opens a cursor and
 * fetches the first row or runs the statement once; each fetched row is copied into m_row, its
 * blobs into m_blobs, and the as* readers decode fields from those buffers by column type. Each
 * query registers with its connection and transaction so they can release its handles first.
 */
#include "FbQuery.h"

#include "FbApi.h"
#include "FbConnection.h"
#include "FbTransaction.h"
#include "base/Exception.h"
#include "base/Money.h"
#include "base/ValueKind.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

constexpr qint64 kIscDateToJulianDay = 2400001; // ISC_DATE counts days from 17 November 1858
// ISC_TIME units in one day: 06:00 reads back as a quarter of this, 0.25 day.
constexpr double kIscTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;
// With both constants, ISC_DATE 0 is 2400001 - 2415019 = -15018 in TDateTime days.
constexpr qint64 kEpochJulianDay = 2415019; // day 0 of TDateTime

// Exact doubles for scales 0 to 18; scaled clamps any larger scale to 18.
const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// memcpy, because offsets inside the message buffer need not be aligned for T.
template <typename T> T readAs(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> void writeAs(unsigned char* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Turns a text column's byte length into its declared character count; every other charset counts
// one byte per character.
int bytesPerChar(int charset) {
    switch (charset) {
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    default: return 1;
    }
}

bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

// Procedure and trigger bodies use ":variable"; those statements take no parameters.
bool takesNamedParams(const QString& sql) {
    static const char* const ddl[] = {"create", "alter", "recreate", "execute block", "declare"};
    static const QRegularExpression leadingComments(
        QStringLiteral("^(\\s+|--[^\\n]*|/\\*.*?\\*/)*"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString head = QString(sql).remove(leadingComments).left(20).toLower();
    for (const char* word : ddl)
        if (head.startsWith(QLatin1String(word)))
            return false;
    return true;
}

// Turns ":name" into "?" outside quotes and comments; names the "?"s in order.
QString replaceNamedParams(const QString& sql, QStringList& names) {
    // Quoted strings, quoted identifiers and both kinds of comment are copied whole, so a colon
    // inside them stays; an unterminated one runs to the end of the text. Each plain "?" adds an
    // empty name, so the positions in names match the statement's parameters. Example: "a = :id
    // and b = ? and c = :id" becomes "a = ? and b = ? and c = ?" with names "id", "" and "id".
    names.clear();
    QString out;
    out.reserve(sql.size());
    const bool named = takesNamedParams(sql);
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (named && c == ':' && i + 1 < sql.size() && isIdentifierChar(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && isIdentifierChar(sql[end]))
                ++end;
            names << sql.mid(i + 1, end - i - 1);
            out += '?';
            i = end - 1;
        } else {
            if (c == '?')
                names << QString();
            out += c;
        }
    }
    return out;
}

// Releases metadata on scope exit and accepts a null pointer, since bindParams leaves none for a
// statement without parameters.
struct MetaRelease {
    IMessageMetadata* meta;
    ~MetaRelease() {
        if (meta)
            meta->release();
    }
};

} // namespace

bool FbColumn::isNumeric() const {
    switch (type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
    case FbType::Float:
    case FbType::Double: return true;
    default: return false;
    }
}

bool FbColumn::isTemporal() const {
    return type == FbType::Date || type == FbType::Time || type == FbType::Timestamp;
}

bool FbColumn::isText() const {
    return type == FbType::Char || type == FbType::VarChar || type == FbType::Text;
}

// Registers with the connection, and with the transaction when one is given, so they can free this
// query's handles before their own go away; connection is dereferenced and must not be null.
FbQuery::FbQuery(FbConnection* connection, FbTransaction* transaction)
    : m_connection(connection), m_transaction(transaction) {
    m_connection->m_queries.push_back(this);
    if (m_transaction)
        m_transaction->m_queries.push_back(this);
}

// Frees the handles before unregistering; a null m_connection, left by a connection destroyed
// first, is skipped.
FbQuery::~FbQuery() {
    releaseHandles();
    if (m_connection)
        std::erase(m_connection->m_queries, this);
    if (m_transaction)
        std::erase(m_transaction->m_queries, this);
}

// The same text on a prepared statement changes nothing and keeps the bound values. Otherwise the
// statement is freed, the text is rewritten and each parameter slot, one per "?", is reset to
// null.
void FbQuery::setSql(const QString& sql) {
    if (sql == m_sql && prepared())
        return;
    // the engine reads a statement up to its first NUL and would run what comes before it
    if (sql.contains(QChar(0)))
        throw Exception(QStringLiteral("O comando contém um caractere nulo e não foi executado."));
    unprepare();
    m_sql = sql;
    m_preparedSql = replaceNamedParams(sql, m_paramNames).toUtf8();
    m_paramValues.assign(size_t(m_paramNames.size()), QVariant());
}

// Raises when the query was built without a transaction or its connection is gone.
void FbQuery::startTransaction() {
    if (!m_connection || !m_transaction)
        throw Exception(QStringLiteral("A consulta não tem banco de dados ou transação."));
    m_transaction->start();
}

// Wrapped in Guarded, so a lost attachment is dropped. The text is compiled in dialect 3 with its
// metadata prefetched; when typing or describing fails afterwards, unprepare frees the new
// statement so no half-described statement is kept.
void FbQuery::prepare() {
    m_connection->Guarded([&] {
        if (prepared())
            return;
        startTransaction();
        IAttachment* attachment = m_connection->attachment();
        ITransaction* transaction = m_transaction->handle();
        m_statement = fb::call([&](auto* s) {
            return attachment->prepare(s, transaction, 0, m_preparedSql.constData(), SQL_DIALECT_V6,
                                       IStatement::PREPARE_PREFETCH_METADATA);
        });
        try {
            m_statementType = fb::call([&](auto* s) { return m_statement->getType(s); });
            m_outMeta = fb::call([&](auto* s) { return m_statement->getOutputMetadata(s); });
            describeColumns();
        } catch (...) {
            unprepare();
            throw;
        }
    });
}

// prepare returns before starting a transaction when the statement is already prepared, so the
// transaction is started here in every case.
void FbQuery::ensurePrepared() {
    startTransaction();
    prepare();
}

// Reads each output column's type, length, scale, charset, offsets and alias; the low bit of the
// SQL type only marks nullable columns and is cleared before the switch. The scale is stored
// negated, so a NUMERIC(18,2) column has scale 2. A UTF8 VARCHAR(10) has 40 bytes and length 10.
// The row buffer spans the whole message, with one blob slot per column.
void FbQuery::describeColumns() {
    const unsigned count = fb::call([&](auto* s) { return m_outMeta->getCount(s); });
    m_columns.assign(count, FbColumn());
    for (unsigned i = 0; i < count; ++i) {
        FbColumn& column = m_columns[i];
        const unsigned type = fb::call([&](auto* s) { return m_outMeta->getType(s, i); }) & ~1u;
        const int subType = fb::call([&](auto* s) { return m_outMeta->getSubType(s, i); });
        column.bytes = fb::call([&](auto* s) { return m_outMeta->getLength(s, i); });
        column.scale = -fb::call([&](auto* s) { return m_outMeta->getScale(s, i); });
        column.charset = int(fb::call([&](auto* s) { return m_outMeta->getCharSet(s, i); }));
        column.offset = fb::call([&](auto* s) { return m_outMeta->getOffset(s, i); });
        column.nullOffset = fb::call([&](auto* s) { return m_outMeta->getNullOffset(s, i); });
        column.name =
            QString::fromUtf8(fb::call([&](auto* s) { return m_outMeta->getAlias(s, i); }));
        switch (type) {
        case SQL_SHORT: column.type = FbType::SmallInt; break;
        case SQL_LONG: column.type = FbType::Integer; break;
        case SQL_INT64: column.type = FbType::BigInt; break;
        case SQL_FLOAT: column.type = FbType::Float; break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: column.type = FbType::Double; break;
        case SQL_TEXT: column.type = FbType::Char; break;
        case SQL_VARYING: column.type = FbType::VarChar; break;
        // Blob subtype 1 is text; every other subtype is read as bytes.
        case SQL_BLOB: column.type = subType == 1 ? FbType::Text : FbType::Blob; break;
        case SQL_TYPE_DATE: column.type = FbType::Date; break;
        case SQL_TYPE_TIME: column.type = FbType::Time; break;
        case SQL_TIMESTAMP: column.type = FbType::Timestamp; break;
        case SQL_BOOLEAN: column.type = FbType::Boolean; break;
        case SQL_NULL: column.type = FbType::Null; break;
        // An unknown type raises, and prepare then unprepares.
        default:
            throw Exception(QStringLiteral("Tipo de coluna não suportado (%1) em %2")
                                .arg(type)
                                .arg(column.name));
        }
        if (column.isText())
            column.length = int(column.bytes) / bytesPerChar(column.charset);
    }
    const unsigned length = fb::call([&](auto* s) { return m_outMeta->getMessageLength(s); });
    m_row.assign(length, 0);
    m_blobs.assign(count, QByteArray());
}

// The descriptions and buffers go with the handles, so the readers see no columns afterwards.
void FbQuery::unprepare() {
    releaseHandles();
    m_columns.clear();
    m_row.clear();
    m_blobs.clear();
}

// m_hasRow is always cleared; when close fails the cursor is released instead, and the pointer is
// dropped either way.
void FbQuery::closeCursor() {
    m_hasRow = false;
    if (!m_cursor)
        return;
    try {
        fb::call([&](auto* s) { m_cursor->close(s); });
    } catch (const Exception&) {
        m_cursor->release();
    }
    m_cursor = nullptr;
}

// Cursor first, then output metadata, then the statement, each falling back to release when its
// close or free fails. m_columns is left intact here; unprepare clears it.
void FbQuery::releaseHandles() {
    closeCursor();
    if (m_outMeta)
        m_outMeta->release();
    m_outMeta = nullptr;
    if (m_statement) {
        try {
            fb::call([&](auto* s) { m_statement->free(s); });
        } catch (const Exception&) {
            m_statement->release();
        }
    }
    m_statement = nullptr;
}

// Only these two statement types get a cursor in execute, and only they are accepted by open.
bool FbQuery::isSelect() const {
    return m_statementType == isc_info_sql_stmt_select ||
           m_statementType == isc_info_sql_stmt_select_for_upd;
}

// A position in the "?" list, from 0.
void FbQuery::setParam(int index, const QVariant& value) {
    if (index < 0 || index >= int(m_paramValues.size()))
        throw Exception(QStringLiteral("Parâmetro %1 não existe").arg(index));
    m_paramValues[size_t(index)] = value;
}

// Sets every parameter of that name, compared without regard to case, so ":id" used twice gets the
// value in both places; raises only when none matches.
void FbQuery::setParam(const QString& name, const QVariant& value) {
    bool found = false;
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_paramValues[size_t(i)] = value;
            found = true;
        }
    if (!found)
        throw Exception(QStringLiteral("Parâmetro %1 não existe").arg(name));
}

// The parameters' message as the values need it: each value's own type (money as cents of
// scale -2, texts as UTF8 of their length), the declared type for a null.
IMessageMetadata* FbQuery::describeParams(IMessageMetadata* declared,
                                          std::vector<QByteArray>& texts) {
    const unsigned count = unsigned(m_paramValues.size());
    // The builder starts from the declared layout and each field is given the type of its value,
    // so the engine converts from that type to the column's; a null keeps the declared type and
    // length.
    IMetadataBuilder* builder = fb::call([&](auto* s) { return declared->getBuilder(s); });
    struct BuilderRelease {
        IMetadataBuilder* b;
        ~BuilderRelease() { b->release(); }
    } releaseBuilder{builder};
    texts.assign(count, QByteArray());
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& value = m_paramValues[i];
        unsigned type = 0, length = 0;
        // A null value counts as Empty whatever type the QVariant holds.
        switch (value.isNull() ? TValueKind::Empty : ValueKindOf(value)) {
        case TValueKind::Empty:
            type = fb::call([&](auto* s) { return declared->getType(s, i); }) & ~1u;
            length = fb::call([&](auto* s) { return declared->getLength(s, i); });
            break;
        case TValueKind::Boolean: type = SQL_BOOLEAN, length = 1; break;
        case TValueKind::Integer: type = SQL_INT64, length = 8; break;
        case TValueKind::Float: type = SQL_DOUBLE, length = 8; break;
        case TValueKind::Money: type = SQL_INT64, length = 8; break;
        case TValueKind::DateTime: type = SQL_TIMESTAMP, length = 8; break;
        case TValueKind::Date: type = SQL_TYPE_DATE, length = 4; break;
        case TValueKind::Time: type = SQL_TYPE_TIME, length = 4; break;
        case TValueKind::Text:
        case TValueKind::Other:
            texts[i] = value.toString().toUtf8();
            // The length is the UTF8 byte count, at least 1, and the field's charset is set to
            // UTF8.
            type = SQL_VARYING, length = unsigned(std::max<qsizetype>(texts[i].size(), 1));
            fb::call([&](auto* s) { builder->setCharSet(s, i, 4); });
        }
        // Every field is marked nullable (low bit set), so the null indicator that writeParams
        // writes is read.
        fb::call([&](auto* s) { builder->setType(s, i, type | 1); });
        fb::call([&](auto* s) { builder->setLength(s, i, length); });
        // Scale and subtype are reset only for non-null values; a null keeps the declared ones.
        if (!value.isNull()) {
            // money travels as cents: an integer of scale -2, never a double
            const int scale = ValueKindOf(value) == TValueKind::Money ? -2 : 0;
            fb::call([&](auto* s) { builder->setScale(s, i, scale); });
            fb::call([&](auto* s) { builder->setSubType(s, i, 0); });
        }
    }
    return fb::call([&](auto* s) { return builder->getMetadata(s); });
}

// The values written into a buffer laid out by meta.
std::vector<unsigned char> FbQuery::writeParams(IMessageMetadata* meta,
                                                const std::vector<QByteArray>& texts) const {
    // A zeroed buffer of the described message length; each value goes to its own offset, with its
    // null indicator set to -1 for null and 0 otherwise.
    std::vector<unsigned char> buffer(fb::call([&](auto* s) { return meta->getMessageLength(s); }),
                                      0);
    for (unsigned i = 0; i < unsigned(m_paramValues.size()); ++i) {
        const QVariant& value = m_paramValues[i];
        unsigned char* at =
            buffer.data() + fb::call([&](auto* s) { return meta->getOffset(s, i); });
        writeAs<short>(buffer.data() + fb::call([&](auto* s) { return meta->getNullOffset(s, i); }),
                       value.isNull() ? -1 : 0);
        if (value.isNull())
            continue;
        switch (ValueKindOf(value)) {
        case TValueKind::Boolean:
            writeAs<FB_BOOLEAN>(at, value.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case TValueKind::Integer: writeAs<qint64>(at, value.toLongLong()); break;
        case TValueKind::Float: writeAs<double>(at, value.toDouble()); break;
        case TValueKind::Money: writeAs<qint64>(at, value.value<Money>().cents()); break;
        case TValueKind::DateTime: {
            const QDateTime dt = DateTimeOf(value);
            // Julian day 2400001 is stored as 0; Julian day 2460311 is stored as 60310.
            writeAs<ISC_DATE>(at, ISC_DATE(dt.date().toJulianDay() - kIscDateToJulianDay));
            // The time follows the date in the same field, in milliseconds times 10: 06:00 is
            // 21600000 ms, stored as 216000000.
            writeAs<ISC_TIME>(at + sizeof(ISC_DATE),
                              ISC_TIME(dt.time().msecsSinceStartOfDay() * 10));
            break;
        }
        case TValueKind::Date:
            writeAs<ISC_DATE>(at, ISC_DATE(value.toDate().toJulianDay() - kIscDateToJulianDay));
            break;
        case TValueKind::Time:
            writeAs<ISC_TIME>(at, ISC_TIME(value.toTime().msecsSinceStartOfDay() * 10));
            break;
        case TValueKind::Empty:
        case TValueKind::Text:
        case TValueKind::Other:
            // Written as a VARCHAR: a 2-byte length, then the UTF8 bytes that describeParams
            // measured.
            writeAs<ISC_USHORT>(at, ISC_USHORT(texts[i].size()));
            std::memcpy(at + 2, texts[i].constData(), size_t(texts[i].size()));
        }
    }
    return buffer;
}

// A statement without parameters gives an empty buffer and null metadata. When the value count
// differs from the engine's, it is resized to match: extra values are dropped and missing ones are
// null. On success the caller owns *metadata; when writing fails it is released here.
std::vector<unsigned char> FbQuery::bindParams(IMessageMetadata** metadata) {
    *metadata = nullptr;
    IMessageMetadata* declared =
        fb::call([&](auto* s) { return m_statement->getInputMetadata(s); });
    MetaRelease releaseDeclared{declared};
    const unsigned count = fb::call([&](auto* s) { return declared->getCount(s); });
    if (count == 0)
        return {};
    if (count != m_paramValues.size())
        m_paramValues.resize(count);
    std::vector<QByteArray> texts;
    IMessageMetadata* described = describeParams(declared, texts);
    try {
        std::vector<unsigned char> buffer = writeParams(described, texts);
        *metadata = described;
        return buffer;
    } catch (...) {
        described->release();
        throw;
    }
}

// The statement type is known only once prepared, so the check follows ensurePrepared; the error
// quotes at most 200 characters of the text.
void FbQuery::open() {
    ensurePrepared();
    if (!isSelect())
        throw Exception(QStringLiteral("A instrução não é uma consulta: %1").arg(m_sql.left(200)));
    execute();
}

// An open cursor is closed first, so running the statement again starts from the first row.
void FbQuery::execute() {
    m_connection->Guarded([&] {
        ensurePrepared();
        closeCursor();
        // "commit" and "rollback" as SQL text end our transaction object, not the engine's handle
        // behind its back
        if (m_statementType == isc_info_sql_stmt_commit ||
            m_statementType == isc_info_sql_stmt_rollback) {
            FbTransaction* transaction = m_transaction;
            // The statement is freed before its transaction ends; commit or rollback then runs on
            // the FbTransaction object and no parameters are bound.
            unprepare();
            m_statementType == isc_info_sql_stmt_commit ? transaction->commit()
                                                        : transaction->rollback();
            return;
        }
        IMessageMetadata* inMeta = nullptr;
        std::vector<unsigned char> inBuffer = bindParams(&inMeta);
        MetaRelease releaseIn{inMeta};
        ITransaction* transaction = m_transaction->handle();
        // An empty buffer means no parameters: null input with null metadata.
        void* input = inBuffer.empty() ? nullptr : inBuffer.data();
        // A select opens a cursor and fetches its first row at once, so m_hasRow tells whether
        // there is one; m_rowsAffected stays 0.
        if (isSelect()) {
            m_cursor = fb::call([&](auto* s) {
                return m_statement->openCursor(s, transaction, inMeta, input, m_outMeta, 0);
            });
            m_rowsAffected = 0;
            fetch();
            return;
        }
        // Any other statement runs once; when it returns columns, its single output row lands in
        // m_row and counts as the current row.
        void* output = m_columns.empty() ? nullptr : m_row.data();
        fb::call([&](auto* s) {
            m_statement->execute(s, transaction, inMeta, input,
                                 m_columns.empty() ? nullptr : m_outMeta, output);
        });
        m_rowsAffected = int(fb::call([&](auto* s) { return m_statement->getAffectedRecords(s); }));
        m_hasRow = !m_columns.empty();
        if (m_hasRow)
            readBlobs();
    });
}

// Without a cursor there is no row. Any result other than a row closes the cursor, so a later
// fetch or next returns false without calling the engine.
bool FbQuery::fetch() {
    if (!m_cursor) {
        m_hasRow = false;
        return false;
    }
    const int result = m_connection->Guarded(
        [&] { return fb::call([&](auto* s) { return m_cursor->fetchNext(s, m_row.data()); }); });
    m_hasRow = result == IStatus::RESULT_OK;
    if (m_hasRow)
        readBlobs();
    else
        closeCursor();
    return m_hasRow;
}

// Does nothing once the rows are exhausted.
void FbQuery::next() {
    if (m_hasRow)
        fetch();
}

void FbQuery::close() {
    closeCursor();
}

// Reads each non-null blob column of the current row in full, through the query's transaction, 16
// KiB at a time; RESULT_SEGMENT means the segment went on past the buffer, so the loop continues.
// A null blob leaves an empty array, and on failure the blob is released and the error goes on.
void FbQuery::readBlobs() {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const FbColumn& column = m_columns[i];
        if (column.type != FbType::Text && column.type != FbType::Blob)
            continue;
        m_blobs[i].clear();
        if (isNull(int(i)))
            continue;
        ISC_QUAD id = readAs<ISC_QUAD>(m_row.data() + column.offset);
        IAttachment* attachment = m_connection->attachment();
        ITransaction* transaction = m_transaction->handle();
        IBlob* blob = fb::call(
            [&](auto* s) { return attachment->openBlob(s, transaction, &id, 0, nullptr); });
        try {
            char segment[16384];
            for (;;) {
                unsigned length = 0;
                const int result = fb::call(
                    [&](auto* s) { return blob->getSegment(s, sizeof segment, segment, &length); });
                if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                    break;
                m_blobs[i].append(segment, qsizetype(length));
            }
            fb::call([&](auto* s) { blob->close(s); });
        } catch (...) {
            blob->release();
            throw;
        }
    }
}

// The first column whose alias matches without regard to case, or -1.
int FbQuery::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int FbQuery::checkedFieldIndex(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw Exception(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return index;
}

// With no current row every column reads as null, so the readers return their empty values after
// the last row; index is not checked and must be a valid column.
bool FbQuery::isNull(int index) const {
    if (!m_hasRow)
        return true;
    const FbColumn& column = m_columns[size_t(index)];
    return column.type == FbType::Null || readAs<short>(m_row.data() + column.nullOffset) != 0;
}

QString FbQuery::textAt(int index) const {
    const FbColumn& column = m_columns[size_t(index)];
    const unsigned char* at = m_row.data() + column.offset;
    switch (column.type) {
    case FbType::VarChar:
        // A VARCHAR field is a 2-byte length followed by that many bytes.
        return QString::fromUtf8(reinterpret_cast<const char*>(at + 2), readAs<ISC_USHORT>(at));
    case FbType::Char: {
        QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(at), qsizetype(column.bytes));
        // multi-byte charsets pad to their byte length: keep the declared number of characters
        if (text.size() > column.length)
            text.truncate(column.length);
        return text;
    }
    case FbType::Text: return QString::fromUtf8(m_blobs[size_t(index)]);
    default: return {};
    }
}

// The stored integer before scaling; 0 for any non-integer type.
qint64 FbQuery::rawInteger(int index) const {
    const FbColumn& column = m_columns[size_t(index)];
    const unsigned char* at = m_row.data() + column.offset;
    switch (column.type) {
    case FbType::SmallInt: return readAs<ISC_SHORT>(at);
    case FbType::Integer: return readAs<ISC_LONG>(at);
    case FbType::BigInt: return readAs<ISC_INT64>(at);
    default: return 0;
    }
}

// Example: raw 12345 with scale 2 gives 123.45; scale 0 returns the raw value.
double FbQuery::scaled(int index) const {
    const int scale = m_columns[size_t(index)].scale;
    const double raw = double(rawInteger(index));
    return scale > 0 ? raw / kPowersOfTen[std::min(scale, 18)] : raw;
}

// Scaled values are rounded half away from zero, so 2.5 gives 3; text that is not a whole number
// gives 0.
qint64 FbQuery::asInt64(int index) const {
    if (isNull(index))
        return 0;
    switch (m_columns[size_t(index)].type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        return m_columns[size_t(index)].scale == 0 ? rawInteger(index)
                                                   : std::llround(scaled(index));
    case FbType::Boolean: return asBool(index) ? 1 : 0;
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Text: return textAt(index).trimmed().toLongLong();
    default: return std::llround(asDouble(index));
    }
}

// Integer columns hand the raw value and scale to Money::fromScaled without passing through a
// double; only Float and Double columns do.
Money FbQuery::asMoney(int index) const {
    if (isNull(index))
        return {};
    switch (m_columns[size_t(index)].type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        return Money::fromScaled(rawInteger(index), m_columns[size_t(index)].scale);
    case FbType::Float:
    case FbType::Double: return Money::fromDouble(asDouble(index));
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Text: return Money::fromDecimal(textAt(index));
    default: return {};
    }
}

// Pads with zeros so there is always a digit before the point. Example: raw -5 with scale 2 gives
// "005", then "-0.05".
QString ScaledDecimal(qint64 raw, int scale) {
    if (scale <= 0)
        return QString::number(raw);
    const bool negative = raw < 0;
    // the magnitude of the smallest qint64 does not fit in a qint64
    const QString digits = QString::number(quint64(negative ? 0 - quint64(raw) : quint64(raw)))
                               .rightJustified(scale + 1, '0');
    return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - scale) + '.' +
           digits.right(scale);
}

// Dates and times come out as TDateTime day counts; text that does not parse gives 0.
double FbQuery::asDouble(int index) const {
    if (isNull(index))
        return 0;
    const FbColumn& column = m_columns[size_t(index)];
    const unsigned char* at = m_row.data() + column.offset;
    switch (column.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt: return scaled(index);
    case FbType::Float: return readAs<float>(at);
    case FbType::Double: return readAs<double>(at);
    case FbType::Boolean: return asBool(index) ? 1 : 0;
    case FbType::Date:
    case FbType::Time:
    case FbType::Timestamp: return asDateTime(index).value();
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Text: return textAt(index).trimmed().toDouble();
    default: return 0;
    }
}

// Day counts move from the ISC_DATE origin to TDateTime's, and times become fractions of a day.
TDateTime FbQuery::asDateTime(int index) const {
    if (isNull(index))
        return TDateTime();
    const FbColumn& column = m_columns[size_t(index)];
    const unsigned char* at = m_row.data() + column.offset;
    const auto days = [](ISC_DATE date) {
        return double(date + kIscDateToJulianDay - kEpochJulianDay);
    };
    switch (column.type) {
    case FbType::Date: return TDateTime(days(readAs<ISC_DATE>(at)));
    case FbType::Time: return TDateTime(readAs<ISC_TIME>(at) / kIscTimeUnitsPerDay);
    case FbType::Timestamp: {
        const double date = days(readAs<ISC_DATE>(at));
        const double time = readAs<ISC_TIME>(at + sizeof(ISC_DATE)) / kIscTimeUnitsPerDay;
        // Before day 0 the fraction is subtracted: date -1 with 06:00 gives -1.25, not -0.75.
        return TDateTime(date < 0 ? date - time : date + time);
    }
    // Any other type goes through asDouble, which for text parses a number of days.
    default: return TDateTime(asDouble(index));
    }
}

// A non-boolean column is true when asInt64 is nonzero, so the text "2" is true and "yes" is
// false.
bool FbQuery::asBool(int index) const {
    if (isNull(index))
        return false;
    const FbColumn& column = m_columns[size_t(index)];
    if (column.type == FbType::Boolean)
        return readAs<FB_BOOLEAN>(m_row.data() + column.offset) != FB_FALSE;
    return asInt64(index) != 0;
}

// Binary blobs come back as stored; every other type as the UTF8 of asString.
QByteArray FbQuery::asBytes(int index) const {
    if (isNull(index))
        return {};
    const FbColumn& column = m_columns[size_t(index)];
    return column.type == FbType::Blob ? m_blobs[size_t(index)] : asString(index).toUtf8();
}

// Booleans as "True" or "False", dates in ISO form, times as HH:mm:ss and timestamps without
// milliseconds; doubles keep 15 significant digits.
QString FbQuery::asString(int index) const {
    if (isNull(index))
        return {};
    const FbColumn& column = m_columns[size_t(index)];
    switch (column.type) {
    case FbType::Char:
    case FbType::VarChar:
    case FbType::Text: return textAt(index);
    case FbType::Blob: return QString::fromUtf8(m_blobs[size_t(index)]);
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        return column.scale == 0 ? QString::number(asInt64(index))
                                 : ScaledDecimal(rawInteger(index), column.scale);
    case FbType::Float:
    case FbType::Double: return QString::number(asDouble(index), 'g', 15);
    case FbType::Boolean: return asBool(index) ? QStringLiteral("True") : QStringLiteral("False");
    case FbType::Date: return asDateTime(index).date().toString(Qt::ISODate);
    case FbType::Time: return asDateTime(index).time().toString(QStringLiteral("HH:mm:ss"));
    case FbType::Timestamp:
        return asDateTime(index).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FbType::Null: return {};
    }
    return {};
}

// A null field gives an invalid QVariant. Integers of scale 1 or 2 become Money, and text types
// fall to asString.
QVariant FbQuery::value(int index) const {
    if (isNull(index))
        return {};
    const FbColumn& column = m_columns[size_t(index)];
    switch (column.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        if (column.scale == 0)
            return asInt64(index);
        // amounts come out exact; finer scales (a product of two amounts) as numbers
        return column.scale <= 2 ? QVariant::fromValue(asMoney(index)) : QVariant(asDouble(index));
    case FbType::Float:
    case FbType::Double: return asDouble(index);
    case FbType::Boolean: return asBool(index);
    case FbType::Date: return asDateTime(index).date();
    case FbType::Time: return asDateTime(index).time();
    case FbType::Timestamp: return asDateTime(index).toDateTime();
    case FbType::Blob: return asBytes(index);
    default: return asString(index);
    }
}
