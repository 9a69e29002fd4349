/*
 * Wraps one Firebird connection together with its default transaction, a spare query, a spare
 * statement and a data client. It gives the program SQL helpers, literal formatters, parameter
 * setters, settings reads and trace logs. The connection either belongs to the context, built with
 * the legacy login and a schema check after connect, or is lent by the caller and left connected
 * by it. Settings arrive as a delimiter-led string parsed by ConfigureStr. Each SQL helper traces
 * the statement before it runs and the elapsed time after it.
 */
#include "BaseContext.h"

#include "BaseData.h"
#include "TransactionGuard.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/HelperWin.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "base/SqlLiteral.h"
#include "base/UserLocale.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/Login.h"
#include "firebird/FbErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

// Tracing is on for S or D in any case, and off for anything else, including the default N.
bool traceOn(const QString& loggeral) {
    return loggeral.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ||
           loggeral.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}

// TDateTime values count days, so a difference of 1.5 gives "1 dia(s) 12:00:00.000". A start of
// zero or less means there was no start, and the result is empty.
QString elapsedText(TDateTime timeStart) {
    if (timeStart.value() <= 0)
        return {};
    const double elapsed = TDateTime::now().value() - timeStart.value();
    const auto clock = [](double fraction) {
        // Negative fractions become 0, and the value is capped at 86399999 ms, because rounding a
        // value just under a day to 86400000 would give an invalid QTime.
        const auto msecs = qint64(std::llround(std::max(fraction, 0.0) * 86400000.0));
        return QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(msecs, 86399999)))
            .toString(QStringLiteral("HH:mm:ss.zzz"));
    };
    if (elapsed < 1)
        return clock(elapsed);
    const double days = std::floor(elapsed);
    return QString::number(qint64(days)) + QStringLiteral(" dia(s) ") + clock(elapsed - days);
}

} // namespace

const QStringList& TBaseContext::TransactionParams() {
    // A row another user is writing is waited for a moment rather than refused at once: the
    // writers of one account's balances take turns on its lock row (TTransactionGuard).
    static const QStringList params{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                    QStringLiteral("wait"), QStringLiteral("lock_timeout=1")};
    // lock_timeout=1 bounds that wait. The context's own transaction is created with these
    // parameters.
    return params;
}

namespace {
// Shared by every context in the process. The default source returns an empty string, which makes
// ConfigureStr change nothing but disconnect.
std::function<QString()>& connectionSource() {
    static std::function<QString()> source = [] { return QString(); };
    return source;
}
TBaseContext::TLoginOutcome& loginOutcome() {
    static TBaseContext::TLoginOutcome outcome;
    return outcome;
}
} // namespace

// Replaces the source and the outcome for all contexts at once, including those created earlier.
void TBaseContext::SetConnectionSource(std::function<QString()> source, TLoginOutcome outcome) {
    connectionSource() = std::move(source);
    loginOutcome() = std::move(outcome);
}

const std::function<QString()>& TBaseContext::ConnectionSource() {
    return connectionSource();
}

// Each turn takes a fresh string from the source, applies it and connects. A refused login loops
// only while the outcome callback, given false, returns true. Success reports true to the callback
// once.
bool TBaseContext::ConnectToSource(QString& error) {
    // An open connection is kept as it is, and the source is never asked.
    if (connected())
        return true;
    QString refusal; // of the login before, which tells more than a question given up
    for (;;) {
        try {
            // the source may ask for a password, and the user may give up
            ConfigureStr(ConnectionSource()());
        } catch (const Exception& e) {
            // without its login the next statement is refused rather than made with an older one
            FBanco->removeParam(QStringLiteral("password"));
            error = refusal.isEmpty() ? e.message() : refusal;
            return false;
        }
        try {
            // Disconnects first, so the settings just applied are the ones used to connect.
            desconectar();
            FBanco->connect();
        } catch (const FbError& e) {
            error = e.message();
            // Any error other than a refused login ends the attempt at once, and so does a
            // callback that is missing or declines.
            if (!IsLoginRefused(e) || !loginOutcome() || !loginOutcome()(false))
                return false;
            refusal = error;
            continue;
        } catch (const Exception& e) {
            error = e.message();
            return false;
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
            return false;
        }
        if (loginOutcome())
            loginOutcome()(true);
        return true;
    }
}

TBaseContext::TBaseContext() : TBaseContext(nullptr) {}

TBaseContext::TBaseContext(FbConnection* database)
    : FBanco(database), FFreeDatabase(database == nullptr) {
    // With no connection given, the context owns one and starts from the legacy login.
    if (FFreeDatabase) {
        FownedBanco = std::make_unique<FbConnection>();
        FBanco = FownedBanco.get();
        const TLogin legacy = TLogin::Legacy();
        FBanco->setParam(QStringLiteral("user_name"), legacy.user);
        FBanco->setParam(QStringLiteral("password"), legacy.password);
    }
    if (FFreeDatabase)
        FBanco->afterConnect = &DatabaseSchema::CheckVersion;
    // The transaction is created first, because the spare query, the statement and the client are
    // all bound to it.
    FTransacao = std::make_unique<FbTransaction>(FBanco, TransactionParams());
    FQrAux = std::make_unique<FbQuery>(FBanco, FTransacao.get());
    FiSQL = std::make_unique<FbSql>(FBanco, FTransacao.get());
    FClient = std::make_unique<TBaseData>(this, FTransacao.get());
    // The trace level comes from the settings file, defaulting to N, which is off, until a
    // connection string overrides it.
    Floggeral = getini(QStringLiteral("Sistema"), QStringLiteral("Loggeral"), QStringLiteral("N"));
}

TBaseContext::~TBaseContext() {
    // The users of the transaction are released first and the transaction last. A lent connection
    // is not disconnected.
    FClient.reset();
    FQrAux.reset();
    FiSQL.reset();
    if (FFreeDatabase)
        desconectar();
    FTransacao.reset();
}

// ---- connection -------------------------------------------------------------------------

TBaseContext& TBaseContext::ConfigureStr(const QString& paramsList) {
    // The first character is the delimiter, so ";databaseName=x;userName=y" splits on ';'. An
    // ASCII letter or digit in that place is refused.
    if (!paramsList.isEmpty() && paramsList[0].isLetterOrNumber() && paramsList[0].unicode() < 128)
        throw Exception(QStringLiteral("TBaseContext.ConfigureStr. Primeiro caracter do paramsList "
                                       "deve ser o split para a string de parametros"));
    QString databaseName, userName, passWord, roleName, charSet, loggeral;
    if (!paramsList.isEmpty()) {
        const QStringList entries = paramsList.mid(1).split(paramsList[0]);
        // Keys match case-insensitively, and the first match wins. The value is everything after
        // the first '=', so a password containing '=' stays whole.
        const auto valueOf = [&](const char* name) {
            for (const QString& entry : entries)
                if (entry.section('=', 0, 0).trimmed().compare(QLatin1String(name),
                                                               Qt::CaseInsensitive) == 0)
                    return entry.section('=', 1).trimmed();
            return QString();
        };
        databaseName = valueOf("databaseName");
        userName = valueOf("userName");
        passWord = valueOf("passWord");
        roleName = valueOf("roleName");
        charSet = valueOf("charSet");
        loggeral = valueOf("loggeral");
    }
    // An empty or absent value leaves the current setting as it was.
    if (!loggeral.isEmpty())
        Floggeral = loggeral;
    // Disconnects even when nothing changed, so the next statement needs a new connect.
    desconectar();
    // a user comes with the role of its login, or none
    if (!userName.isEmpty()) {
        FBanco->setParam(QStringLiteral("user_name"), userName);
        // A user given without a role drops any role left from an earlier login.
        if (roleName.isEmpty())
            FBanco->removeParam(QStringLiteral("sql_role_name"));
        else
            FBanco->setParam(QStringLiteral("sql_role_name"), roleName);
    }
    if (!passWord.isEmpty())
        FBanco->setParam(QStringLiteral("password"), passWord);
    if (!charSet.isEmpty())
        FBanco->setParam(QStringLiteral("lc_ctype"), charSet);
    if (!databaseName.isEmpty())
        FBanco->databaseName = databaseName;
    return *this;
}

bool TBaseContext::conectar() {
    QString ignored;
    return conectar(ignored);
}

bool TBaseContext::conectar(QString& error) {
    try {
        desconectar();
        FBanco->connect();
        return true;
    } catch (const Exception& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

// The client is closed before the connection. If the disconnect throws, the connection is forced
// down and false is returned.
bool TBaseContext::desconectar() {
    try {
        if (FClient)
            FClient->Close();
        FBanco->disconnect();
        return true;
    } catch (const Exception&) {
        FBanco->forceDisconnect();
        return false;
    }
}

// The raw parameter name is tried first, then the aliases. For example, "charSet" yields lc_ctype.
QString TBaseContext::GetParamsDB(const QString& name) const {
    const QString value = FBanco->param(name);
    if (!value.isEmpty())
        return value;
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("charset"))
        return FBanco->param(QStringLiteral("lc_ctype"));
    if (key == QLatin1String("username"))
        return FBanco->param(QStringLiteral("user_name"));
    if (key == QLatin1String("databasename"))
        return FBanco->databaseName;
    // Rebuilt with ';' as the delimiter, in the form ConfigureStr accepts, and including the
    // password.
    if (key == QLatin1String("connectionstring"))
        return QStringLiteral(";databaseName=%1;userName=%2;passWord=%3;charSet=%4")
            .arg(FBanco->databaseName, FBanco->param(QStringLiteral("user_name")),
                 FBanco->param(QStringLiteral("password")),
                 FBanco->param(QStringLiteral("lc_ctype")));
    return {};
}

void TBaseContext::SetParamsDB(const QString& name, const QString& value) {
    // Maps the same aliases as GetParamsDB, so a name read there can be written back here.
    QString key = name.trimmed().toLower();
    if (key == QLatin1String("charset"))
        key = QStringLiteral("lc_ctype");
    else if (key == QLatin1String("username"))
        key = QStringLiteral("user_name");
    if (key == QLatin1String("databasename"))
        FBanco->databaseName = value;
    else if (key == QLatin1String("connectionstring"))
        ConfigureStr(value);
    else
        FBanco->setParam(key, value);
}

// ---- execution --------------------------------------------------------------------------

void TBaseContext::traceBefore(const QString& sql, const QString& suffix) {
    logs(sql, ClassName() + suffix, false, TDateTime());
}

void TBaseContext::traceAfter() {
    logs_elapsed_time(QString());
}

FbQuery* TBaseContext::SqlOpen(const QString& sql, FbQuery* query) {
    // Uses the shared query unless one is passed, so the next helper that uses it closes these
    // rows.
    FbQuery* target = query ? query : FQrAux.get();
    traceBefore(sql, QStringLiteral(".SqlOpen"));
    target->close();
    target->setSql(sql);
    target->open();
    traceAfter();
    return target;
}

FbQuery* TBaseContext::SqlOpen(const QString& sql, const QVariantList& args, FbQuery* query) {
    return SqlOpen(Format(sql, args), query);
}

FbSql* TBaseContext::SqlExec(const QString& sql, FbSql* statement) {
    FbSql* target = statement ? statement : FiSQL.get();
    traceBefore(sql, QStringLiteral(".SqlExec TIBSQL"));
    // Starts an inactive transaction before executing. The FbQuery overload below does not.
    if (target->transaction() && !target->transaction()->active())
        target->transaction()->start();
    target->close();
    target->setSql(sql);
    target->prepare();
    target->execute();
    // Reached only when execute returns; a throw skips it.
    TTransactionGuard::NoteWrite(target->transaction(), sql);
    traceAfter();
    return target;
}

FbSql* TBaseContext::SqlExec(const QString& sql, const QVariantList& args, FbSql* statement) {
    return SqlExec(Format(sql, args), statement);
}

FbQuery* TBaseContext::SqlExec(const QString& sql, FbQuery* query) {
    FbQuery* target = query ? query : FQrAux.get();
    traceBefore(sql, QStringLiteral(".SqlExec"));
    target->close();
    target->setSql(sql);
    target->prepare();
    target->execute();
    // The query is closed again after running, so nothing stays open on the shared query.
    target->close();
    TTransactionGuard::NoteWrite(target->transaction(), sql);
    traceAfter();
    return target;
}

FbQuery* TBaseContext::SqlExec(const QString& sql, const QVariantList& args, FbQuery* query) {
    return SqlExec(Format(sql, args), query);
}

ScalarValue TBaseContext::SqlScalar(const QString& sql, FbQuery* query) {
    FbQuery* opened = SqlOpen(sql, query);
    ScalarValue result;
    // With no row or no column, the result is a default ScalarValue.
    if (opened->eof() || opened->fieldCount() == 0)
        return result;
    result.Value = opened->value(0);
    result.AsString = opened->asString(0);
    const FbColumn& column = opened->column(0);
    // A numeric column fills both integer and float. A temporal one is split into date and time.
    // Other columns fill only Value and AsString.
    if (column.isNumeric()) {
        result.AsInteger = int(opened->asInt64(0));
        result.AsFloat = opened->asDouble(0);
    } else if (column.isTemporal()) {
        result.AsDateTime = opened->asDateTime(0);
        result.AsDate = result.AsDateTime.dateOnly();
        result.AsTime = result.AsDateTime.timeOnly();
    }
    return result;
}

ScalarValue TBaseContext::SqlScalar(const QString& sql, const QVariantList& args, FbQuery* query) {
    return SqlScalar(Format(sql, args), query);
}

int TBaseContext::SqlInsertID(const QString& sql, const QString& returnField, FbQuery* query) {
    // The insert is passed as a quoted literal to sp_sql_insert along with the return field's
    // name.
    const QString select = QStringLiteral("select id from sp_sql_insert(%1, %2)")
                               .arg(QuotedStr(sql), QuotedStr(returnField));
    FbQuery* target = query ? query : FQrAux.get();
    traceBefore(select, QStringLiteral(".SqlInsertID"));
    target->close();
    target->setSql(select);
    target->open();
    // 0 is returned when the procedure yields no row.
    const int id =
        target->eof() ? 0 : int(target->asInt64(target->checkedFieldIndex(QStringLiteral("id"))));
    target->close();
    traceAfter();
    return id;
}

int TBaseContext::SqlInsertID(const QString& sql, const QVariantList& args,
                              const QString& returnField, FbQuery* query) {
    QString formatted;
    try {
        // A Format failure is logged and turned into 0, the same value as no row, instead of being
        // thrown.
        formatted = Format(sql, args);
    } catch (const Exception& e) {
        logs(sql + QStringLiteral("\n") + e.message(),
             ClassName() + QStringLiteral(".SqlInsertID-ERRO Format"), false, TDateTime());
        return 0;
    }
    return SqlInsertID(formatted, returnField, query);
}

std::unique_ptr<TBaseData> TBaseContext::NewClientOOP(const QString& sql) {
    // The caller owns this client. It has no transaction, and it is opened only when SQL is given.
    auto data = std::make_unique<TBaseData>(this, nullptr);
    if (!sql.trimmed().isEmpty())
        data->Open(sql);
    return data;
}

std::unique_ptr<TBaseData> TBaseContext::NewClientOOP(const QString& sql,
                                                      const QVariantList& args) {
    return NewClientOOP(Format(sql, args));
}

std::unique_ptr<TBaseData> TBaseContext::NewClientOOP(FbTransaction* transaction) {
    // Any non-null argument selects the context's own transaction, not the one passed.
    return std::make_unique<TBaseData>(this, transaction ? FTransacao.get() : nullptr);
}

TBaseData* TBaseContext::ClientOOP(const QString& sql) {
    // Reopens the shared client, which replaces its earlier rows. The context keeps ownership.
    FClient->Open(sql);
    return FClient.get();
}

TBaseData* TBaseContext::ClientOOP(const QString& sql, const QVariantList& args) {
    return ClientOOP(Format(sql, args));
}

// ---- literals ---------------------------------------------------------------------------

QString TBaseContext::float_fb(double value) {
    // at most 14 decimals, and no digits beyond what the double holds (1234567.891, not
    // 1234567.89100000006147)
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf('.');
    // Worked number: 0.1+0.2 prints shortest as 17 decimals, so it is redone with 14 and trimmed
    // to "0.3".
    if (point >= 0 && text.size() - point - 1 > 14)
        text = QString::number(value, 'f', 14);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // Values such as -0.0, or a tiny negative that rounds to zero, leave "-0", which is written as
    // "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString TBaseContext::QuotedStr(const QString& value) {
    return SqlLiteral::Quoted(value);
}

QString TBaseContext::DateToStr_fb(TDateTime date, bool quoteStr) {
    return SqlLiteral::Date(date, quoteStr);
}

QString TBaseContext::DateToTimeStr_fb(TDateTime dateTime, bool quoteStr) {
    return SqlLiteral::Timestamp(dateTime, quoteStr);
}

QString TBaseContext::date_fb(TDateTime date, bool quoteStr, bool nullStr) {
    // A null date is written as SQL null only when nullStr is set. Otherwise it is formatted like
    // any other date.
    return date.isNull() && nullStr ? QStringLiteral("null") : DateToStr_fb(date, quoteStr);
}

QString TBaseContext::datet_fb(TDateTime dateTime, bool quoteStr, bool nullStr) {
    return dateTime.isNull() && nullStr ? QStringLiteral("null")
                                        : DateToTimeStr_fb(dateTime, quoteStr);
}

QString TBaseContext::StrNullDef(const QString& value, bool quoteStr) {
    // Blank or whitespace-only text becomes null. Any other text is kept untrimmed.
    if (value.trimmed().isEmpty())
        return QStringLiteral("null");
    return quoteStr ? QuotedStr(value) : value;
}

// ---- parameters -------------------------------------------------------------------------

void TBaseContext::SetParamVal(const QString& name, int value, bool nullable, FbQuery* query) {
    (query ? query : FQrAux.get())
        ->setParam(name, value == 0 && nullable ? QVariant() : QVariant(value));
}

// A zero is sent as null when nullable. With isDateTime set, the value is read as a TDateTime day
// count.
void TBaseContext::SetParamVal(const QString& name, double value, bool isDateTime, bool nullable,
                               FbQuery* query) {
    QVariant param;
    if (!(value == 0 && nullable))
        param = isDateTime ? QVariant(TDateTime(value).toDateTime()) : QVariant(value);
    (query ? query : FQrAux.get())->setParam(name, param);
}

// Upper-casing is done before the cut to length. Only an empty text, not a blank one, becomes
// null.
void TBaseContext::SetParamVal(const QString& name, const QString& value, int length, bool nullable,
                               bool upper, FbQuery* query) {
    const QString text = upper ? value.toUpper() : value;
    (query ? query : FQrAux.get())
        ->setParam(name, text.isEmpty() && nullable ? QVariant() : QVariant(text.left(length)));
}

// The chosen text is cut to length like any other string parameter.
void TBaseContext::SetParamVal(const QString& name, bool value, const QString& trueValue,
                               const QString& falseValue, int length, FbQuery* query) {
    (query ? query : FQrAux.get())->setParam(name, (value ? trueValue : falseValue).left(length));
}

// ---- settings file and logs -------------------------------------------------------------

QString TBaseContext::IniFileName() {
    // The first file is used when it exists, and Config.ini in the same folder otherwise.
    const QString folder = ProgramFolder::path();
    const QString main = folder + QStringLiteral("trelvanode.ini");
    return QFileInfo::exists(main) ? main : folder + QStringLiteral("Config.ini");
}

QString TBaseContext::getini(const QString& section, const QString& ident,
                             const QString& defaultValue) const {
    // The file name is resolved again on every read, so a file created later is picked up.
    return ReadIniString(IniFileName(), section, ident, defaultValue);
}

void TBaseContext::logs(const QString& text, const QString& filename, bool singleLine,
                        TDateTime timeStart) {
    // With tracing off, nothing is written and FlogStore keeps its last values.
    if (!traceOn(Floggeral))
        return;
    try {
        // The file and start time are kept here so that logs_elapsed_time writes to the same file
        // with the time since this call.
        FlogStore.filename = filename;
        FlogStore.timeStarted = TDateTime::now();
        const QString elapsed = elapsedText(timeStart);
        const QString entryName = QFileInfo(filename).fileName();
        QString fileBase = entryName;
        // With S, "TFoo.SqlOpen" goes to TFoo.log. With D, it goes to TFoo.SqlOpen.log. Lowercase
        // s turns tracing on but keeps the full name.
        if (Floggeral == QLatin1String("S") && fileBase.contains('.'))
            fileBase = fileBase.section('.', 0, 0);
        // One folder per day under log/, created on demand.
        const QString folder = ProgramFolder::path() + QStringLiteral("log/") +
                               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + '/';
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("não foi possível criar a pasta %1").arg(folder));
        QFile file(folder + fileBase + QStringLiteral(".log"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            throw Exception(file.errorString());
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString header = elapsed.isEmpty()
                             ? QStringLiteral("/*[%1] {%2}*/").arg(stamp, entryName)
                             : QStringLiteral("/*[%1] {%2} (%3)*/").arg(stamp, entryName, elapsed);
        // In single-line mode the text follows the header on the same line. Otherwise it starts on
        // the next line.
        const QString entry =
            header + (singleLine ? QStringLiteral(" ") : QStringLiteral("\n")) + text + '\n';
        if (file.write(entry.toUtf8()) < 0)
            throw Exception(file.errorString());
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TSingleton.logs ") + QString::fromUtf8(e.what()));
    }
}

void TBaseContext::logs_sl(const QString& text, const QString& filename, TDateTime timeStart) {
    logs(text, filename, true, timeStart);
}

void TBaseContext::logs_elapsed_time(const QString& text) {
    // Appends the text to the last traced file, with the time since that entry.
    logs_sl(text, FlogStore.filename, FlogStore.timeStarted);
}

void TBaseContext::LogError(const QString& error) {
    // Appends to the "erros" log with the date in the user's short format.
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale& locale = UserLocale();
        LogApp::Log(QStringLiteral("erros"),
                    QStringLiteral("ERRO: ") + error + QStringLiteral(" Data ") +
                        locale.toString(now.date(), QLocale::ShortFormat) + ' ' +
                        now.time().toString(QStringLiteral("HH:mm:ss")),
                    false, false);
    } catch (...) {
        // the error log is the last resort: nothing to report a failure to
    }
}

// A message that cannot be formatted is dropped silently.
void TBaseContext::LogError(const QString& error, const QVariantList& args) {
    try {
        LogError(Format(error, args));
    } catch (...) {
    }
}
