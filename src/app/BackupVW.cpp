/*
 * Makes a backup of the database in use and restores one into a new database, each run through the
 * database service under a progress dialog. Both operations take the location from the settings,
 * propose a file from the remembered or the database's own folder, ask for it with the machine's
 * file dialogs or, on a server, as a typed path, then get a login before any service call. The
 * service reports lines to a ServiceProgress passed by reference. A successful restore makes the
 * new database the one in use: it saves the settings and reconnects the shared context through the
 * program's own connection source.
 */
#include "BackupVW.h"

#include "base/Exception.h"
#include "base/MessageHook.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseAccess.h"
#include "data/database/DatabaseBackup.h"
#include "screens/FileDialogs.h"
#include "screens/LoginDialog.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

namespace {

const QString kBackupFilter = QStringLiteral("Cópia de segurança (*.fbk)");
const QString kDatabaseFilter = QStringLiteral("Banco de dados (*.fdb)");

// Paths as shown in messages, with this platform's separators.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Server and file as the settings hold them, with surrounding spaces removed.
TDatabaseLocation inUse() {
    const TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    return {settings->serverName().trimmed(), settings->dataBaseName().trimmed()};
}

// The folder of a path as the server writes it, whichever separator it uses.
QString folderOf(const QString& path) {
    // The separator is kept, so a name can be appended: "C:\dados\livro.fdb" gives "C:\dados\",
    // and a bare "livro.fdb" gives an empty string.
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Backups of this machine start where the last one went, else in the user's documents; on a
// server, in the database's own folder there.
const QString kBackupPreferences = QStringLiteral("Backup");
const QString kLastFolder = QStringLiteral("LastFolder");

QString backupFolder(const TDatabaseLocation& database) {
    if (!database.IsLocal())
        return folderOf(database.file);
    // A remembered folder is used only while it still is a directory here, and it is returned with
    // a trailing '/'.
    const QString last = RegistroWin::Read(kBackupPreferences, kLastFolder, QString()).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QDir(last).absolutePath() + '/';
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return (documents.exists() ? documents.absolutePath() : QDir::homePath()) + '/';
}

void rememberBackupFolder(const TDatabaseLocation& database, const QString& file) {
    // Only a local folder is remembered: a server path cannot be checked from this machine.
    if (database.IsLocal())
        RegistroWin::Write(kBackupPreferences, kLastFolder, QFileInfo(file).absolutePath());
}

// The login of a backup or a restore: the server's engine lets only its administrator or the
// database's owner do them, so an office user gives the administrator's login for this one
// operation (kept nowhere). False when the user gives up.
bool operationLogin(QWidget* parent, const QString& operation, TLogin& login) {
    const TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    // Without logins of its own the office connects with the shared context's user and password,
    // and those are reused without asking.
    if (!settings->HasOwnLogin()) {
        const TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
        login = {context->GetParamsDB(QStringLiteral("user_name")),
                 context->GetParamsDB(QStringLiteral("password")), QString()};
        return true;
    }
    // The administrator's user name comes filled in and the password empty; the loop asks again
    // while either field is empty and ends with false when the dialog is cancelled.
    login = {QStringLiteral("SYSDBA"), QString(), QString()};
    while (AskLogin(parent, QStringLiteral("Login do administrador"),
                    QStringLiteral("%1 no servidor %2 só pode ser feita pelo administrador do "
                                   "servidor ou pelo dono do banco. Informe o usuário e a senha "
                                   "dele; eles valem só para esta operação e não são guardados.")
                        .arg(operation, settings->serverName().trimmed()),
                    login.user, login.password, false)) {
        if (!login.user.isEmpty() && !login.password.isEmpty())
            return true;
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Informe o usuário e a senha do administrador nos campos "
                                   "\"Usuário\" e \"Senha\"."));
    }
    return false;
}

// A file the user picks on this machine, or types for the server, which this machine cannot
// browse.
// What the file asked for is to the program.
enum class TAskedFile { Existing, Replaceable, New };

QString askPath(QWidget* parent, const TDatabaseLocation& database, TAskedFile asked,
                const QString& caption, const QString& what, const QString& proposed,
                const QString& filter) {
    // Existing opens the dialog in the proposed file's folder, Replaceable lets a file be
    // overwritten, New asks for one that does not exist.
    if (database.IsLocal()) {
        switch (asked) {
        case TAskedFile::Existing:
            return AskOpenFileName(parent, caption, folderOf(proposed), filter);
        case TAskedFile::Replaceable: return AskSaveFileName(parent, caption, proposed, filter);
        case TAskedFile::New: return AskNewFileName(parent, caption, proposed, filter);
        }
    }
    // On a server no file dialog can browse, so the user types the path, starting from the
    // proposed one.
    return AskTypedPath(
        parent, caption,
        QStringLiteral("O banco de dados está no servidor %1: %2 fica numa pasta do servidor,\n"
                       "gravada e lida pelo próprio servidor. Digite o caminho no servidor:")
            .arg(database.server, what),
        proposed);
}

// The service's lines, one at a time, under a fixed title; the bar only shows it is working,
// since the service does not say how much is left.
class ServiceProgress {
public:
    // Range 0 to 0 gives a busy bar, and a minimum duration of 0 shows it at once. processEvents
    // paints it before the service call blocks this thread.
    ServiceProgress(QWidget* parent, const QString& title, const QString& activity)
        : m_dialog(parent), m_activity(activity) {
        m_dialog.setObjectName(QStringLiteral("ProgressDialog"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setCancelButton(nullptr); // the service cannot be stopped halfway
        m_dialog.setRange(0, 0);
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(520);
        m_dialog.setLabelText(m_activity + QStringLiteral("\n"));
        m_dialog.show();
        QApplication::processEvents();
    }
    // Called once for each line the service reports; processEvents repaints the dialog between
    // lines, since the service holds the thread meanwhile.
    void operator()(const QString& line) {
        // long paths would widen the dialog line by line
        const QFontMetrics metrics(m_dialog.font());
        // Elided in the middle to 460 pixels, inside the dialog's minimum width of 520.
        m_dialog.setLabelText(m_activity + '\n' +
                              metrics.elidedText(line.trimmed(), Qt::ElideMiddle, 460));
        QApplication::processEvents();
    }

private:
    QProgressDialog m_dialog;
    QString m_activity;
};

void showError(const Exception& error) {
    ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), error.message());
}

} // namespace

bool TBackupView::MakeBackup(QWidget* parent) {
    const TDatabaseLocation database = inUse();
    // The proposed name is put together from the database and the current time by DatabaseBackup,
    // in the proposed folder.
    const QString proposed = backupFolder(database) +
                             DatabaseBackup::ProposedName(database, QDateTime::currentDateTime());
    const QString file =
        askPath(parent, database, TAskedFile::Replaceable, QStringLiteral("Cópia de segurança"),
                QStringLiteral("a cópia de segurança"), proposed, kBackupFilter);
    TLogin login;
    // Nothing is sent to the service when no file is chosen or the login is given up.
    if (file.isEmpty() || !operationLogin(parent, QStringLiteral("A cópia de segurança"), login))
        return false;
    try {
        ServiceProgress progress(
            parent, QStringLiteral("Cópia de segurança"),
            QStringLiteral("Gravando a cópia de segurança em %1…").arg(shown(file)));
        // std::ref hands the service this very dialog rather than a copy; QProgressDialog cannot
        // be copied.
        DatabaseBackup::Backup(database, file, std::ref(progress), login.user, login.password);
    } catch (const Exception& error) {
        showError(error);
        return false;
    }
    // The folder is remembered only after the backup succeeded.
    rememberBackupFolder(database, file);
    ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                database.IsLocal()
                    ? QStringLiteral("Cópia de segurança gravada em %1.").arg(shown(file))
                    : QStringLiteral("Cópia de segurança gravada em %1 no servidor %2.")
                          .arg(shown(file), database.server));
    return true;
}

bool TBackupView::RestoreBackup(QWidget* parent) {
    const TDatabaseLocation current = inUse();
    // The new database is proposed in the current database's own folder.
    const QString folder = folderOf(current.file);
    const QString file = askPath(
        parent, current, TAskedFile::Existing, QStringLiteral("Restaurar cópia"),
        QStringLiteral("a cópia de segurança"),
        backupFolder(current) + DatabaseBackup::ProposedName(QDate::currentDate()), kBackupFilter);
    if (file.isEmpty())
        return false;
    // Remembered as soon as a file is picked, before the restore itself runs.
    rememberBackupFolder(current, file);
    // A dated name, year-month-day, next to the current database.
    const QString proposedTarget =
        folder + QStringLiteral("KESTRAM-restaurado-%1.fdb")
                     .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The new database is always on the same server as the one in use.
    const TDatabaseLocation target{
        current.server, askPath(parent, current, TAskedFile::New,
                                QStringLiteral("Banco novo para a cópia restaurada"),
                                QStringLiteral("o banco novo"), proposedTarget, kDatabaseFilter)};
    if (target.file.isEmpty())
        return false;
    // a restore never replaces a file: the copy goes into a new database
    if (current.IsLocal() && QFileInfo::exists(target.file)) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("O arquivo %1 já existe. A cópia é restaurada sempre num "
                                   "banco novo: escolha um nome de arquivo que ainda não exista.")
                        .arg(shown(target.file)));
        return false;
    }
    if (!ShowMessage(TMessageKind::Confirm, QStringLiteral("Confirmação"),
                     QStringLiteral("Restaurar a cópia %1 no banco novo %2?\n\n"
                                    "Terminada a restauração, o banco novo passa a ser o banco "
                                    "em uso. O banco atual, %3, fica onde está, sem alterações.")
                         .arg(shown(file), shown(target.file), shown(current.file))))
        return false;
    // The login is asked last, so nothing is asked when the user stops at an earlier step.
    TLogin login;
    if (!operationLogin(parent, QStringLiteral("A restauração"), login))
        return false;
    try {
        ServiceProgress progress(
            parent, QStringLiteral("Restaurar cópia"),
            QStringLiteral("Restaurando a cópia em %1…").arg(shown(target.file)));
        DatabaseBackup::Restore(file, target, std::ref(progress), login.user, login.password);
        // a copy from before the office had users of its own gets their role and its rights
        if (TSingleton<TAppSettings>::GetInstance()->HasOwnLogin())
            DatabaseAccess::PrepareRole(target.server, target.file, login);
    } catch (const Exception& error) {
        showError(error);
        return false;
    }
    TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    // An empty server is stored as the local server's name.
    settings->setServerName(target.server.isEmpty() ? TAppSettings::LocalServer() : target.server);
    settings->setDataBaseName(target.file);
    settings->SaveSettings();
    // the program's own login again, never the administrator's of the restore
    TBaseContext* shared = TSingleton<TBaseContext>::GetInstance();
    // Dropping the connection first makes ConnectToSource open the new database with the
    // connection source built from the saved settings.
    shared->desconectar();
    QString error;
    if (!shared->ConnectToSource(error)) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), error);
        return false;
    }
    ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                QStringLiteral("Cópia restaurada. O banco em uso agora é %1; o anterior continua "
                               "em %2.")
                    .arg(shown(target.file), shown(current.file)));
    return true;
}
