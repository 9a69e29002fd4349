/*
 * Keeps server passwords in the desktop keyring under the service "KESTRAM", keyed by account.
 * Each call builds a QtKeychain job and blocks in a local event loop until the job reports that it
 * has finished.
 */
#include "SystemKeyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("KESTRAM");

// The jobs answer by a signal; the program waits for it, as for a dialog.
void runJob(QKeychain::Job& job, const QString& account) {
    // Auto delete is off because the job lives on the caller's stack and its error is read after
    // it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

TPasswordStore::TRead TSystemKeyring::Read(const QString& account, QString& password) {
    QKeychain::ReadPasswordJob job(kService);
    runJob(job, account);
    if (job.error() == QKeychain::NoError) {
        password = job.textData();
        return TRead::Found;
    }
    // EntryNotFound means a working keyring without this password. Any other error counts as no
    // keyring.
    return job.error() == QKeychain::EntryNotFound ? TRead::Missing : TRead::NoKeyring;
}

bool TSystemKeyring::Write(const QString& account, const QString& password) {
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(password);
    runJob(job, account);
    return job.error() == QKeychain::NoError;
}

void TSystemKeyring::Remove(const QString& account) {
    QKeychain::DeletePasswordJob job(kService);
    runJob(job, account);
}
