#pragma once

#include "base/DateTime.h"
#include "base/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird
class FbConnection;
class FbTransaction;

enum class FbType {
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Char,
    VarChar,
    Text, // blob sub_type text
    Blob, // any other blob
    Date,
    Time,
    Timestamp,
    Boolean,
    Null,
};

struct FbColumn {
    QString name; // the alias of the select list
    FbType type = FbType::Null;
    int scale = 0;  // NUMERIC/DECIMAL: number of decimals
    int length = 0; // CHAR/VARCHAR: characters
    bool isNumeric() const;
    bool isInteger() const {
        return isNumeric() && scale == 0 && type != FbType::Float && type != FbType::Double;
    }
    bool isTemporal() const;
    bool isText() const;

private:
    friend class FbQuery;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned bytes = 0;
    int charset = 0;
};

// A statement on a connection and a transaction: prepare, execute, and fetch rows one at a
// time into typed values. Named parameters (":name") are bound by name; setting the SQL text
// unprepares it. A select's cursor stays open until the last row is read, close() is called,
// or the transaction ends.
class FbQuery {
public:
    FbQuery(FbConnection* connection, FbTransaction* transaction);
    ~FbQuery();
    FbQuery(const FbQuery&) = delete;
    FbQuery& operator=(const FbQuery&) = delete;

    FbConnection* connection() const { return m_connection; }
    FbTransaction* transaction() const { return m_transaction; }

    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql);

    void prepare();
    bool prepared() const { return m_statement != nullptr; }
    void unprepare();

    // runs a select and reads its first row
    void open();
    // runs any statement; a select is opened, an "execute procedure" or "returning" reads its row
    void execute();
    void close();
    bool active() const { return m_hasRow || m_cursor != nullptr; }
    bool isSelect() const;
    bool eof() const { return !m_hasRow; }
    void next();
    int rowsAffected() const { return m_rowsAffected; }

    // parameters, bound at the next execution; a null QVariant writes null
    const QStringList& paramNames() const { return m_paramNames; }
    void setParam(const QString& name, const QVariant& value);
    void setParam(int index, const QVariant& value);

    // columns and values of the current row
    int fieldCount() const { return int(m_columns.size()); }
    const FbColumn& column(int index) const { return m_columns[size_t(index)]; }
    int fieldIndex(const QString& name) const;        // case ignored; -1 when absent
    int checkedFieldIndex(const QString& name) const; // raises when absent
    bool isNull(int index) const;
    qint64 asInt64(int index) const; // NUMERIC values rounded to whole numbers
    double asDouble(int index) const;
    // a NUMERIC as the exact amount it holds, rounded to the cent when finer
    Money asMoney(int index) const;
    qint64 rawInteger(int index) const; // a NUMERIC's stored integer, before its scale
    QString asString(int index) const;  // numbers with a point, dates as YYYY-MM-DD [hh:mm:ss]
    TDateTime asDateTime(int index) const;
    bool asBool(int index) const;
    QByteArray asBytes(int index) const;
    QVariant
    value(int index) const; // null, qint64, Money, double, QString, QDateTime/QDate/QTime, bool

private:
    friend class FbConnection;
    friend class FbTransaction;
    void ensurePrepared();
    void startTransaction();
    void describeColumns();
    std::vector<unsigned char> bindParams(Firebird::IMessageMetadata** metadata);
    Firebird::IMessageMetadata* describeParams(Firebird::IMessageMetadata* declared,
                                               std::vector<QByteArray>& texts);
    std::vector<unsigned char> writeParams(Firebird::IMessageMetadata* meta,
                                           const std::vector<QByteArray>& texts) const;
    bool fetch();
    void readBlobs();
    QString textAt(int index) const;
    double scaled(int index) const;
    void closeCursor();
    void releaseHandles();

    FbConnection* m_connection;
    FbTransaction* m_transaction;
    QString m_sql;
    QByteArray m_preparedSql; // with named parameters turned into "?"
    QStringList m_paramNames; // one per "?" in order, empty for positional ones
    std::vector<QVariant> m_paramValues;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    unsigned m_statementType = 0;
    std::vector<FbColumn> m_columns;
    std::vector<unsigned char> m_row;
    std::vector<QByteArray> m_blobs; // blob contents of the current row, by column
    bool m_hasRow = false;
    int m_rowsAffected = 0;
};

// The exact decimal text of a scaled integer: 12345 at scale 2 is "123.45".
QString ScaledDecimal(qint64 raw, int scale);
