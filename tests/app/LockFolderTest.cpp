#include "TestSupport.h"

#include "data/BaseContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An ordinary user, with no home and the server's lock folder out of reach, creates a local
// database and saves in it: the engine's locks go to a folder of the user's own.
TEST(LockFolderTest, AnOrdinaryUserCreatesAndSavesInALocalDatabase) {
    if (::getuid() != 0)
        GTEST_SKIP() << "making a throw-away user needs root";
    const QString user = QString("kestram%1").arg(::getpid());
    if (QProcess::execute("useradd", {"-M", "-s", "/usr/sbin/nologin", user}) != 0)
        GTEST_SKIP() << "useradd is not available";
    struct RemoveUser {
        QString user;
        ~RemoveUser() { QProcess::execute("userdel", {user}); }
    } removeUser{user};

    // the programs where that user can run them, and a folder of theirs for the database
    QTemporaryDir folder(QDir::tempPath() + "/kestram-user-XXXXXX");
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFile::Permissions(0x7777));
    for (const QString program : {KESTRAM_PROGRAM, KESTRAM_BINARY_DIR "/tests/upgrade_probe"}) {
        ASSERT_TRUE(QFile::copy(program, folder.path() + '/' + QFileInfo(program).fileName()));
    }
    const QString data = folder.path() + "/dados";
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(QProcess::execute("chown", {user, data}), 0);

    const auto runAs = [&](const QStringList& command) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("FIREBIRD_LOCK");
        environment.remove("TMPDIR");
        environment.remove("HOME");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(data);
        process.start("runuser", QStringList{"-u", user, "--"} + command);
        process.waitForFinished(120000);
        return QString("%1 %2")
            .arg(process.exitCode())
            .arg(QString::fromUtf8(process.readAllStandardError()).trimmed());
    };
    const QString database = data + "/novo.fdb";
    EXPECT_EQ(runAs({folder.path() + "/kestram", "--create-database", database}), "0 ");
    EXPECT_EQ(runAs({folder.path() + "/upgrade_probe", database, "--save"}), "0 ");
    // the user's own lock folder, which only they enter
    QProcess id;
    id.start("id", {"-u", user});
    id.waitForFinished();
    const QByteArray locks = "/tmp/kestram-firebird-" + id.readAll().trimmed();
    struct stat info {};
    ASSERT_EQ(::stat(locks.constData(), &info), 0) << locks.constData();
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
