#include "FbApi.h"

#include "FbErrorText.h"

#include <QByteArray>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

void UseOwnLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    // The engine's default lock folder belongs to whoever made it first (the server's user
    // once the server is installed): every user gets one of their own, which only they enter.
    QByteArray base = qgetenv("TMPDIR");
    struct stat info {};
    if (base.isEmpty() || ::stat(base.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        base = "/tmp";
    const uid_t user = ::getuid();
    const QByteArray folder = base + "/kestram-firebird-" + QByteArray::number(qulonglong(user));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    // a folder of that name made by someone else, or a link, is not ours to use
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user)
        return;
    ::chmod(folder.constData(), 0700);
    ::setenv("FIREBIRD_LOCK", folder.constData(), 0);
}

Firebird::IMaster* master() {
    static Firebird::IMaster* instance = [] {
        UseOwnLockFolder();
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
