#pragma once

#include "base/DateTime.h"
#include "firebird/FbConnection.h"
#include "firebird/FbQuery.h"
#include "firebird/FbSql.h"
#include "firebird/FbTransaction.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class TBaseData;

struct LogStore {
    QString filename;
    TDateTime timeStarted;
};

struct ScalarValue {
    QVariant Value;
    QString AsString;
    int AsInteger = 0;
    double AsFloat = 0;
    TDateTime AsDateTime;
    TDateTime AsTime;
    TDateTime AsDate;
};

// The one object through which the program talks to the database: the connection, the shared
// transaction, an auxiliary query for reads, a statement for writes, grid datasets, the SQL
// literal formatters and the SQL trace.
class TBaseContext {
public:
    static const QStringList& TransactionParams(); // read_committed, rec_version, wait 1 s

    TBaseContext();
    explicit TBaseContext(FbConnection* database);
    virtual ~TBaseContext();
    TBaseContext(const TBaseContext&) = delete;
    TBaseContext& operator=(const TBaseContext&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TBaseContext"); }

    FbQuery* QrAux() const { return FQrAux.get(); }
    FbConnection* Banco() const { return FBanco; }
    FbTransaction* Transacao() const { return FTransacao.get(); }
    FbSql* iSQL() const { return FiSQL.get(); }
    TBaseData* Client() const { return FClient.get(); }
    const QString& loggeral() const { return Floggeral; }

    // What the source hears of the login it gave: accepted, or refused by the server; told of
    // a refusal it answers whether it has another login to give (it asks the user again).
    using TLoginOutcome = std::function<bool(bool accepted)>;
    // Connection. The start-up names where the stored location comes from, and who hears how
    // its login went; the first repository connects with it.
    static void SetConnectionSource(std::function<QString()> source,
                                    TLoginOutcome outcome = nullptr);
    static const std::function<QString()>& ConnectionSource();
    // Connects to the stored location unless connected already, the source's logins tried
    // while it has another; false with the reason.
    bool ConnectToSource(QString& error);
    // Entries databaseName, userName, passWord, roleName, charSet and loggeral after a
    // separator character; a userName brings its roleName along (none when it has none).
    TBaseContext& ConfigureStr(const QString& paramsList);
    bool conectar();
    bool conectar(QString& error);
    bool desconectar();
    bool connected() const { return FBanco->connected(); }
    QString GetParamsDB(const QString& name) const;
    void SetParamsDB(const QString& name, const QString& value);

    // Execution
    FbQuery* SqlOpen(const QString& sql, FbQuery* query = nullptr);
    FbQuery* SqlOpen(const QString& sql, const QVariantList& args, FbQuery* query = nullptr);
    FbSql* SqlExec(const QString& sql, FbSql* statement = nullptr);
    FbSql* SqlExec(const QString& sql, const QVariantList& args, FbSql* statement = nullptr);
    FbQuery* SqlExec(const QString& sql, FbQuery* query);
    FbQuery* SqlExec(const QString& sql, const QVariantList& args, FbQuery* query);
    ScalarValue SqlScalar(const QString& sql, FbQuery* query = nullptr);
    ScalarValue SqlScalar(const QString& sql, const QVariantList& args, FbQuery* query = nullptr);
    int SqlInsertID(const QString& sql, const QString& returnField, FbQuery* query = nullptr);
    int SqlInsertID(const QString& sql, const QVariantList& args, const QString& returnField,
                    FbQuery* query = nullptr);

    // Grid datasets: NewClientOOP's result belongs to the caller; ClientOOP reuses Client().
    std::unique_ptr<TBaseData> NewClientOOP(const QString& sql);
    std::unique_ptr<TBaseData> NewClientOOP(const QString& sql, const QVariantList& args);
    std::unique_ptr<TBaseData> NewClientOOP(FbTransaction* transaction);
    TBaseData* ClientOOP(const QString& sql);
    TBaseData* ClientOOP(const QString& sql, const QVariantList& args);

    // SQL literals
    static QString float_fb(double value);
    static QString FloatToStr_fb(double value) { return float_fb(value); }
    static QString DateToStr_fb(TDateTime date, bool quoteStr = true);
    static QString DateToTimeStr_fb(TDateTime dateTime, bool quoteStr = true);
    static QString date_fb(TDateTime date, bool quoteStr = true, bool nullStr = true);
    static QString datet_fb(TDateTime dateTime, bool quoteStr = true, bool nullStr = true);
    static QString StrNullDef(const QString& value, bool quoteStr = true);
    static QString QuotedStr(const QString& value);

    // Parameters of a prepared query (the auxiliary query when none is given)
    void SetParamVal(const QString& name, int value, bool nullable, FbQuery* query = nullptr);
    void SetParamVal(const QString& name, double value, bool isDateTime, bool nullable,
                     FbQuery* query = nullptr);
    void SetParamVal(const QString& name, const QString& value, int length, bool nullable,
                     bool upper, FbQuery* query = nullptr);
    void SetParamVal(const QString& name, bool value, const QString& trueValue,
                     const QString& falseValue, int length, FbQuery* query = nullptr);

    // Settings file and logs
    static QString IniFileName();
    QString getini(const QString& section, const QString& ident, const QString& defaultValue) const;
    void logs(const QString& text, const QString& filename, bool singleLine, TDateTime timeStart);
    void logs_sl(const QString& text, const QString& filename, TDateTime timeStart);
    void logs_elapsed_time(const QString& text);
    static void LogError(const QString& error);
    static void LogError(const QString& error, const QVariantList& args);

private:
    void traceBefore(const QString& sql, const QString& suffix);
    void traceAfter();

    std::unique_ptr<FbConnection> FownedBanco;
    FbConnection* FBanco;
    bool FFreeDatabase;
    std::unique_ptr<FbTransaction> FTransacao;
    std::unique_ptr<FbQuery> FQrAux;
    std::unique_ptr<FbSql> FiSQL;
    QString Floggeral;
    LogStore FlogStore;
    std::unique_ptr<TBaseData> FClient;
};
