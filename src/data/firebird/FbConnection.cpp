/*
 * Opens, creates, drops and closes one Firebird attachment, building its database parameter block
 * from the "name=value" lines in params. connect and createDatabase both go through attachWith,
 * which fills a DPB builder and hands its buffer to the provider call. rememberFile then records
 * the device and inode of a local file, so CheckFileUnchanged can later refuse to work on a file
 * that was swapped underneath. The connection keeps plain lists of the FbQuery and FbTransaction
 * objects registered with it. releaseDependents frees their handles before any detach or drop, and
 * the destructor clears their back pointers so they never reach a destroyed connection.
 */
#include "FbConnection.h"

#include "FbApi.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "base/HelperWin.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>

using namespace Firebird;

namespace {

const char* const kLocalHost = "127.0.0.1:";

// The lower-cased, trimmed text before the first '=', so " User_Name = a" and "user_name=b" share
// the key "user_name"; a line with no '=' is all name.
QString paramName(const QString& line) {
    return line.section('=', 0, 0).trimmed().toLower();
}

// Disposes the DPB builder when attachWith leaves, including when fillDpb raises on an unknown
// parameter.
struct XpbDispose {
    IXpbBuilder* builder;
    ~XpbDispose() { builder->dispose(); }
};

// Appends the known parameters in the order of params; blank names are skipped and an unknown name
// raises before anything is attached. The charset is written once at the end, UTF8 unless a
// non-empty lc_ctype appears, so the last such line wins. A positive createPageSize means a
// creation and adds the database's default charset, SQL dialect 3 and the page size.
void fillDpb(IXpbBuilder* dpb, const QStringList& params, int createPageSize) {
    QByteArray charset = "UTF8";
    for (const QString& line : params) {
        const QString name = paramName(line);
        // Everything after the first '=' is the value, so "password=a=b" gives "a=b".
        const QByteArray value = line.section('=', 1).trimmed().toUtf8();
        if (name.isEmpty())
            continue;
        unsigned char tag = 0;
        if (name == "user_name")
            tag = isc_dpb_user_name;
        else if (name == "password")
            tag = isc_dpb_password;
        else if (name == "sql_role_name")
            tag = isc_dpb_sql_role_name;
        else if (name == "force_write") {
            // force_write goes in as an integer item; a value that is not a number reads as 0.
            fb::call([&](auto* s) { dpb->insertInt(s, isc_dpb_force_write, value.toInt()); });
            continue;
        } else if (name == "lc_ctype") {
            if (!value.isEmpty())
                charset = value;
            continue;
        } else
            throw Exception(QStringLiteral("Parâmetro de conexão desconhecido: %1").arg(name));
        // user_name, password and sql_role_name are all string items under the tag chosen above.
        fb::call([&](auto* s) { dpb->insertString(s, tag, value.constData()); });
    }
    fb::call([&](auto* s) { dpb->insertString(s, isc_dpb_lc_ctype, charset.constData()); });
    if (createPageSize > 0) {
        fb::call(
            [&](auto* s) { dpb->insertString(s, isc_dpb_set_db_charset, charset.constData()); });
        fb::call([&](auto* s) { dpb->insertInt(s, isc_dpb_sql_dialect, 3); });
        fb::call([&](auto* s) { dpb->insertInt(s, isc_dpb_page_size, createPageSize); });
    }
}

// Builds the parameter block and hands it to open(length, buffer).
template <typename Open>
IAttachment* attachWith(const QStringList& params, int createPageSize, Open&& open) {
    // A new, empty DPB builder; the buffer pointer taken below belongs to it, so open must run
    // before dispose destroys the builder at the end of this function.
    IXpbBuilder* dpb = fb::call(
        [](auto* s) { return fb::util()->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0); });
    XpbDispose dispose{dpb};
    fillDpb(dpb, params, createPageSize);
    const unsigned length = fb::call([&](auto* s) { return dpb->getBufferLength(s); });
    const unsigned char* buffer = fb::call([&](auto* s) { return dpb->getBuffer(s); });
    return open(length, buffer);
}

} // namespace

// forceDisconnect releases the dependents' handles while those objects are still registered; then
// each one loses its back pointer, so its own destructor does not touch this object's lists.
FbConnection::~FbConnection() {
    forceDisconnect();
    for (FbTransaction* transaction : m_transactions)
        transaction->m_connection = nullptr;
    for (FbQuery* query : m_queries)
        query->m_connection = nullptr;
}

// Returns the untrimmed text after the first '=' of the first line whose name matches without
// regard to case; an absent name gives a null QString.
QString FbConnection::param(const QString& name) const {
    const QString wanted = name.trimmed().toLower();
    for (const QString& line : params)
        if (paramName(line) == wanted)
            return line.section('=', 1);
    return {};
}

// Rewrites only the first matching line, in normalized "name=value" form with the lower-cased
// name, so later duplicates stay as they are; with no match the line is appended.
void FbConnection::setParam(const QString& name, const QString& value) {
    const QString wanted = name.trimmed().toLower();
    for (QString& line : params)
        if (paramName(line) == wanted) {
            line = wanted + '=' + value;
            return;
        }
    params << wanted + '=' + value;
}

// Removes every line with that name, duplicates included.
void FbConnection::removeParam(const QString& name) {
    const QString wanted = name.trimmed().toLower();
    params.removeIf([&](const QString& line) { return paramName(line) == wanted; });
}

QString FbConnection::ClientVersion() {
    const unsigned version = fb::util()->getClientVersion(); // major in the high byte
    // Example: a version word of 0x0305 gives "3.5".
    return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xff);
}

// Shuts the provider down with the application-stopped reason; any Exception is swallowed so the
// caller's exit path goes on.
void FbConnection::ShutdownClient() {
    try {
        fb::call([](auto* s) { fb::provider()->shutdown(s, 5000, fb_shutrsn_app_stopped); });
    } catch (const Exception&) {
        // the process is ending; there is no one left to tell
    }
}

QString FbConnection::attachName(const QString& databaseName) {
    const QString name = databaseName.trimmed();
    return name.startsWith(QLatin1String(kLocalHost)) ? name.mid(int(strlen(kLocalHost))) : name;
}

namespace {

// A file of this machine is opened by the embedded engine, which needs a lock folder of the
// user's own.
void requireLockFolderFor(const QString& attachedName) {
    // Only an absolute path requires the lock folder; a name that is not absolute is left to the
    // client library.
    if (QDir::isAbsolutePath(attachedName))
        fb::RequireLockFolder();
}

} // namespace

// Does nothing when already attached. An attach failure is rethrown through Translated with
// databaseName as the user typed it. rememberFile runs only after success, and a throwing
// afterConnect is undone by forceDisconnect before its exception goes on, so connected() is false
// after any failure here.
void FbConnection::connect() {
    if (connected())
        return;
    requireLockFolderFor(attachName(databaseName));
    const QByteArray name = attachName(databaseName).toUtf8();
    try {
        m_attachment = attachWith(params, 0, [&](unsigned length, const unsigned char* dpb) {
            return fb::call([&](auto* s) {
                return fb::provider()->attachDatabase(s, name.constData(), length, dpb);
            });
        });
    } catch (const FbError& error) {
        throw Translated(error, databaseName);
    }
    rememberFile();
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            forceDisconnect();
            throw;
        }
    }
}

// Detaches any current attachment first. Unlike connect, a failure reaches the caller untranslated
// and afterConnect is not run; on success the new database stays attached. A pageSize of zero or
// less makes fillDpb add none of the creation items.
void FbConnection::createDatabase(int pageSize) {
    disconnect();
    requireLockFolderFor(attachName(databaseName));
    const QByteArray name = attachName(databaseName).toUtf8();
    m_attachment = attachWith(params, pageSize, [&](unsigned length, const unsigned char* dpb) {
        return fb::call([&](auto* s) {
            return fb::provider()->createDatabase(s, name.constData(), length, dpb);
        });
    });
    rememberFile();
}

// m_localFile is true only for an absolute path that stat can read; otherwise device and inode are
// zeroed and CheckFileUnchanged returns at once.
void FbConnection::rememberFile() {
    const QString path = attachName(databaseName);
    struct stat file {};
    m_localFile =
        QDir::isAbsolutePath(path) && ::stat(QFile::encodeName(path).constData(), &file) == 0;
    m_device = m_localFile ? quint64(file.st_dev) : 0;
    m_inode = m_localFile ? quint64(file.st_ino) : 0;
}

// Compares a fresh stat of the path with the identity saved at attach time. A stat failure (file
// deleted) or a different device or inode (file replaced by a copy) drops the attachment, logs and
// raises. Because forceDisconnect clears m_localFile, a later call returns quietly until the next
// connect.
void FbConnection::CheckFileUnchanged() {
    if (!m_localFile || !connected())
        return;
    const QString path = attachName(databaseName);
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) == 0 &&
        quint64(file.st_dev) == m_device && quint64(file.st_ino) == m_inode)
        return;
    forceDisconnect();
    const QString message =
        QStringLiteral("O arquivo do banco de dados %1 foi apagado ou trocado por outro enquanto "
                       "o programa o usava. Esta operação não foi gravada, e nada mais será "
                       "gravado nele. Coloque o arquivo de volta (ou restaure uma cópia de "
                       "segurança) e abra o banco de novo em Mais › Configurar Banco.")
            .arg(QDir::toNativeSeparators(path));
    try {
        LogApp::Error(QStringLiteral("Banco de dados - ") + message);
    } catch (...) {
        // the refusal is what matters; a log that cannot be written is not
    }
    throw Exception(message);
}

// Drops the dead attachment, then tries a throwaway connection with the same name and params. If
// that connect raises, its translated error takes the place of error; only when it succeeds is the
// original error rethrown. The probe has no afterConnect, so no setup runs on it.
void FbConnection::ConnectionLost(const FbError& error) {
    forceDisconnect();
    FbConnection probe;
    probe.databaseName = databaseName;
    probe.params = params;
    probe.connect();
    probe.disconnect();
    throw error;
}

// Attaches first when needed, because the drop goes through an attachment, and lets the dependents
// free their handles; after the drop the pointer is cleared without any detach call.
void FbConnection::dropDatabase() {
    connect();
    releaseDependents();
    fb::call([&](auto* s) { m_attachment->dropDatabase(s); });
    m_attachment = nullptr;
}

// Queries go first, so their cursors and statements are freed while their transactions still
// exist; then each transaction is abandoned.
void FbConnection::releaseDependents() {
    for (FbQuery* query : m_queries)
        query->releaseHandles();
    for (FbTransaction* transaction : m_transactions)
        transaction->abandon();
}

// When detach fails, the exception leaves m_attachment set; forceDisconnect handles that case.
void FbConnection::disconnect() {
    if (!connected())
        return;
    releaseDependents();
    fb::call([&](auto* s) { m_attachment->detach(s); });
    m_attachment = nullptr;
}

// m_localFile is cleared before anything else, so CheckFileUnchanged stops checking a file that is
// no longer attached even when the detach fails.
void FbConnection::forceDisconnect() {
    m_localFile = false;
    try {
        disconnect();
    } catch (const Exception&) {
        // a lost connection cannot be detached cleanly; drop our reference all the same
        if (m_attachment)
            m_attachment->release();
        m_attachment = nullptr;
    }
}
