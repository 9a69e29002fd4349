/*
 * Prepares each test's surroundings and offers file readers and checkers. A template database is
 * built once per schema and copied into each DatabaseTest's temporary folder. SetUp points the
 * program folder, the ini settings and the registry's database entries at that folder. TearDown
 * releases every singleton so the next test's context connects anew. StrictModelTester instances
 * share one message handler, counted so the first installs it and the last restores the one that
 * was there before.
 */
#include "TestSupport.h"

#include "base/ProgramFolder.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/SqlScript.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Truncates any existing file; a file that cannot be opened throws, which fails the calling test.
void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(text.toUtf8());
}

// QFile::copy refuses an existing destination, so reusing a name in one folder throws; the owner
// bits make the copy writable whatever the template's permissions are.
QString copyTemplate(const QString& folder, const QString& name) {
    const QString path = folder + '/' + name;
    if (!QFile::copy(TemplateDatabase(), path))
        throw std::runtime_error("cannot copy the template database to " + path.toStdString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void pinLocale() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// settings of the test go to its own folder, never to the user's
void isolateSettings(const QString& folder) {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder + QStringLiteral("/settings"));
}

} // namespace

QString TemplateDatabase() {
    static QString path;
    if (!path.isEmpty())
        return path;
    // Twelve hex digits of a SHA-1 over the schema statements name the file, so any schema change
    // builds a new template; the path is then cached for the process.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& statement : DatabaseSchema::Statements())
        hash.addData(statement.toUtf8());
    const QString folder = QDir::tempPath() + QStringLiteral("/kestram-tests");
    QDir().mkpath(folder);
    const QString candidate =
        folder + QStringLiteral("/template-") + hash.result().toHex().left(12) + ".fdb";
    // Serialises test processes that start together; a lock older than 120 s counts as abandoned,
    // and the lock is released when lock leaves scope on return.
    QLockFile lock(candidate + ".lock");
    lock.setStaleLockTime(120000);
    lock.lock();
    if (!QFile::exists(candidate)) {
        // Built under another name and renamed only when complete, so no process finds a
        // half-built template; a leftover from a broken build is removed first.
        const QString building = candidate + ".building.fdb";
        QFile::remove(building);
        DatabaseSchema::CreateDatabase(building);
        QFile::rename(building, candidate);
    }
    path = candidate;
    return path;
}

// A missing file and an empty one both give an empty string.
QString ReadTextFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program folder and settings are redirected before TAppSettings and the registry writes; an
// invalid temporary folder ends SetUp at the assertion with no database copied.
void DatabaseTest::SetUp() {
    pinLocale();
    ASSERT_TRUE(m_folder.isValid());
    ProgramFolder::setOverride(m_folder.path());
    isolateSettings(m_folder.path());
    TAppSettings::UseAsConnectionSource();
    m_databasePath = copyTemplate(m_folder.path(), QStringLiteral("test.fdb"));
    // the program's settings point at this test's database
    RegistroWin::Write(QStringLiteral("DB"), QStringLiteral("ServerName"),
                       QStringLiteral("127.0.0.1"));
    RegistroWin::Write(QStringLiteral("DB"), QStringLiteral("DataBaseName"), m_databasePath);
}

void DatabaseTest::TearDown() {
    TSingletons::ReleaseAll();
    ProgramFolder::setOverride(QString());
}

// HasInstance is read before GetInstance creates the context, so only a context made by this call
// is configured; one made earlier keeps its own connection.
TBaseContext& DatabaseTest::context() {
    const bool created = !TSingleton<TBaseContext>::HasInstance();
    TBaseContext* ctx = TSingleton<TBaseContext>::GetInstance();
    if (created)
        ctx->ConfigureStr(QStringLiteral(";databaseName=127.0.0.1:%1").arg(m_databasePath));
    return *ctx;
}

// The name must be new in this test's folder, where SetUp has already taken test.fdb.
QString DatabaseTest::freshDatabase(const QString& name) {
    return copyTemplate(m_folder.path(), name);
}

void DatabaseTest::exec(const QString& sql) {
    context().SqlExec(sql);
    context().Transacao()->commit();
}

void DatabaseTest::writeIni(const QString& text) {
    writeFile(programFolder() + "trelvanode.ini", text);
}

void FolderTest::SetUp() {
    pinLocale();
    ASSERT_TRUE(m_folder.isValid());
    ProgramFolder::setOverride(m_folder.path());
    isolateSettings(m_folder.path());
    TAppSettings::UseAsConnectionSource();
}

void FolderTest::TearDown() {
    TSingletons::ReleaseAll();
    ProgramFolder::setOverride(QString());
}

void FolderTest::writeIni(const QString& text) {
    writeFile(programFolder() + "trelvanode.ini", text);
}

// Uses one quoted flag: a quote toggles it anywhere in a field, and inside quotes "" adds one
// quote. Example: a;"b;""c""" then CR LF then d gives the rows (a | b;"c") and (d). A lone CR or
// LF stays in the field.
QList<QStringList> ReadSemicolonCsv(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    const QString text = QString::fromUtf8(body);
    QList<QStringList> lines;
    QStringList line;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            line << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            line << field;
            field.clear();
            lines << line;
            line.clear();
        } else {
            field += c;
        }
    }
    // Text after the last CR LF is the final line; empty input, or a trailing CR LF, adds none.
    if (!field.isEmpty() || !line.isEmpty())
        lines << (line << field);
    return lines;
}

namespace {
QtMessageHandler g_previousHandler = nullptr;
int g_strictTesters = 0;

// Only non-debug messages of the qt.modeltest category fail the test; all others go on to the
// previous handler.
void failOnModelTesterMessage(QtMsgType type, const QMessageLogContext& where,
                              const QString& message) {
    if (where.category && qstrcmp(where.category, "qt.modeltest") == 0 && type != QtDebugMsg)
        ADD_FAILURE() << "QAbstractItemModelTester: " << message.toStdString();
    else if (g_previousHandler)
        g_previousHandler(type, where, message);
}
} // namespace

// Warning mode reports through the qt.modeltest category, and the handler is installed first, so
// even what the tester reports while being built fails the test.
StrictModelTester::StrictModelTester(QAbstractItemModel* model) {
    if (g_strictTesters++ == 0)
        g_previousHandler = qInstallMessageHandler(&failOnModelTesterMessage);
    m_tester = new QAbstractItemModelTester(
        model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

StrictModelTester::~StrictModelTester() {
    delete m_tester;
    if (--g_strictTesters == 0)
        qInstallMessageHandler(g_previousHandler);
}

std::vector<QString> SchemaCheckScripts() {
    std::vector<QString> names;
    for (const QString& name : QDir(QStringLiteral(KESTRAM_SOURCE_DIR "/db/checks"))
                                   .entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        names.push_back(name);
    return names;
}

// An unreadable or empty script counts as one failure. Each row a select returns becomes "script:
// value | value"; other statements run, and only those starting with create, alter, drop or
// recreate are committed at once.
QStringList SchemaCheckFailures(TBaseContext& db, const QString& script) {
    const QString text = ReadTextFile(QStringLiteral(KESTRAM_SOURCE_DIR "/db/checks/") + script);
    if (text.isEmpty())
        return {QStringLiteral("no script ") + script};
    static const QRegularExpression definition(
        QStringLiteral("^\\s*(create|alter|drop|recreate)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList failures;
    for (const QString& statement : SqlScript::Split(text)) {
        if (statement.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
            for (FbQuery* rows = db.SqlOpen(statement); !rows->eof(); rows->next()) {
                QStringList values;
                for (int i = 0; i < rows->fieldCount(); ++i)
                    values << rows->asString(i);
                failures << script + QStringLiteral(": ") + values.join(QStringLiteral(" | "));
            }
        } else {
            db.SqlExec(statement);
            // like isql: definitions are committed at once, data when the script says so
            if (definition.match(statement).hasMatch())
                db.Transacao()->commit();
        }
    }
    return failures;
}
