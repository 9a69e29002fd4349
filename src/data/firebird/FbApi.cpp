#include "FbApi.h"

#include "FbErrorText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Why no lock folder could be had; empty when one was.
QString& lockFolderProblem() {
    static QString problem;
    return problem;
}

// A folder of the user's own, not a link: no one else enters or replaces it.
bool ownFolder(const QByteArray& path, uid_t user) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user;
}

// Makes the folder when missing; whether it is the user's own, tightened to 0700.
bool takeFolder(const QByteArray& path, uid_t user) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ownFolder(path, user) && ::chmod(path.constData(), 0700) == 0;
}

// The user's home as the system knows it, whatever HOME says; empty when it has none.
QByteArray homeOf(uid_t user) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return QByteArray(found->pw_dir);
}

// The folder the client library was installed with (Debian's layout: beside the library, in
// firebird/3.0); empty when it is not there.
QString systemRoot() {
    Dl_info library{};
    if (::dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &library) == 0 ||
        !library.dli_fname)
        return {};
    const QString root =
        QFileInfo(QFileInfo(QString::fromLocal8Bit(library.dli_fname)).canonicalFilePath()).path() +
        QStringLiteral("/firebird/3.0");
    return QFileInfo::exists(root + QStringLiteral("/firebird.conf")) ? root : QString();
}

// A root folder like the system's, its entries linked, whose configuration takes the system's
// and changes what the embedded engine needs changed; false when it could not be made.
bool makeOwnRoot(const QString& root, const QString& system) {
    if (!QDir().mkpath(root))
        return false;
    const QDir systemFolder(system);
    for (const QString& entry :
         systemFolder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = root + '/' + entry;
        // another process of the user may make the same link at the same time
        if (entry != QLatin1String("firebird.conf") && !QFileInfo(link).isSymLink() &&
            !QFile::link(systemFolder.filePath(entry), link) && !QFileInfo(link).isSymLink())
            return false;
    }
    // The engine sorts in the program's own memory up to this limit (64 MB by default), and a
    // screen's sorted select of 100,000 rows reaches it; beyond it the sort goes to temporary
    // files, at about the same speed.
    const QByteArray config = "include " + systemFolder.filePath("firebird.conf").toLocal8Bit() +
                              "\nTempCacheLimit = 8M\n";
    QFile current(root + QStringLiteral("/firebird.conf"));
    if (current.open(QIODevice::ReadOnly) && current.readAll() == config)
        return true;
    QSaveFile file(current.fileName());
    return file.open(QIODevice::WriteOnly) && file.write(config) == config.size() && file.commit();
}

} // namespace

namespace fb {

void UseOwnEngineConfig() {
    if (qEnvironmentVariableIsSet("FIREBIRD") || !qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString system = systemRoot();
    const QString root = qEnvironmentVariable("FIREBIRD_LOCK") + QStringLiteral("/root");
    if (!system.isEmpty() && makeOwnRoot(root, system))
        ::setenv("FIREBIRD", root.toLocal8Bit().constData(), 1);
}

void UseOwnLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    // The engine coordinates the access to a database file through this folder, so every
    // process of a user must reach the same one: it follows from the user's id alone, never
    // from the environment (TMPDIR differs between logins). The engine's own default belongs
    // to whoever made it first, the server's user once the server is installed.
    const uid_t user = ::getuid();
    const QByteArray shared = "/tmp/kestram-firebird-" + QByteArray::number(qulonglong(user));
    // Another user may take that name first: then a folder in the home, which no one else can
    // make, used from then on whenever it exists so that the user's processes never split.
    const QByteArray home = homeOf(user);
    const QByteArray cache = home.isEmpty() ? QByteArray() : home + "/.cache";
    const QByteArray own = cache.isEmpty() ? QByteArray() : cache + "/kestram-firebird";
    QByteArray chosen;
    if (!own.isEmpty() && ownFolder(own, user) && takeFolder(own, user))
        chosen = own;
    else if (takeFolder(shared, user))
        chosen = shared;
    else if (!own.isEmpty() && (::mkdir(cache.constData(), 0700) == 0 || errno == EEXIST) &&
             takeFolder(own, user))
        chosen = own;
    if (!chosen.isEmpty()) {
        ::setenv("FIREBIRD_LOCK", chosen.constData(), 1);
        return;
    }
    lockFolderProblem() =
        QStringLiteral("Não foi possível preparar a pasta onde o Firebird coordena o acesso aos "
                       "bancos de dados deste computador: %1 não é uma pasta só sua, e %2 não "
                       "pôde ser criada. Sem ela nenhum banco de dados local abre. Peça ao "
                       "administrador do computador que apague %1, ou que lhe dê uma pasta "
                       "pessoal onde possa gravar.")
            .arg(QString::fromLocal8Bit(shared), own.isEmpty()
                                                     ? QStringLiteral("~/.cache/kestram-firebird")
                                                     : QString::fromLocal8Bit(own));
}

void RequireLockFolder() {
    master();
    if (!lockFolderProblem().isEmpty())
        throw Exception(lockFolderProblem());
}

Firebird::IMaster* master() {
    static Firebird::IMaster* instance = [] {
        UseOwnLockFolder();
        UseOwnEngineConfig();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* instance = master()->getUtilInterface();
    return instance;
}

Firebird::IProvider* provider() {
    static Firebird::IProvider* instance = master()->getDispatcher();
    return instance;
}

void raise(Firebird::IStatus* status) {
    char text[4096];
    const unsigned length = util()->formatStatus(text, sizeof text, status);
    std::vector<long> codes;
    long osError = 0;
    for (const intptr_t* arg = status->getErrors(); arg && *arg != isc_arg_end;) {
        const intptr_t kind = *arg++;
        if (kind == isc_arg_gds)
            codes.push_back(long(*arg));
        else if (kind == isc_arg_unix || kind == isc_arg_win32)
            osError = long(*arg);
        arg += kind == isc_arg_cstring ? 2 : 1;
    }
    throw Translated(
        FbError(QString::fromUtf8(text, int(length)).trimmed(), std::move(codes), osError));
}

} // namespace fb
