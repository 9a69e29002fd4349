#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Throw-away users of this machine (making them needs root) run the program and create and
// save in a local database: the engine's locks go to a folder of the user's own, the same for
// every process of that user, whatever another user made first.
class LockFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::getuid() != 0)
            GTEST_SKIP() << "making a throw-away user needs root";
        ASSERT_TRUE(folder.isValid());
        QFile::setPermissions(folder.path(), QFile::Permissions(0x7777));
        // the programs where the users can run them
        for (const QString program : {KESTRAM_PROGRAM, KESTRAM_BINARY_DIR "/tests/upgrade_probe"})
            ASSERT_TRUE(QFile::copy(program, folder.path() + '/' + QFileInfo(program).fileName()));
    }
    void TearDown() override {
        for (const QString& made : madeUsers) {
            const QString locks = sharedFolderOf(made);
            QProcess::execute("userdel", {made});
            QProcess::execute("rm", {"-rf", locks});
        }
    }

    // A new user, with a home of theirs or none at all, and a folder of theirs for databases.
    void newUser(bool withHome) {
        user = QString("kestram%1x%2").arg(::getpid()).arg(madeUsers.size());
        home = folder.path() + "/home-" + user;
        ASSERT_EQ(QProcess::execute("useradd", {"-M", "-d", home, "-s", "/usr/sbin/nologin", user}),
                  0);
        madeUsers << user;
        if (withHome) {
            ASSERT_TRUE(QDir().mkpath(home));
            ASSERT_EQ(QProcess::execute("chown", {user, home}), 0);
        }
        data = folder.path() + "/dados-" + user;
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_EQ(QProcess::execute("chown", {user, data}), 0);
        uid = uidOf(user);
        shared = sharedFolderOf(user);
        own = home + "/.cache/kestram-firebird";
    }
    static uint uidOf(const QString& name) {
        QProcess id;
        id.start("id", {"-u", name});
        id.waitForFinished();
        return id.readAll().trimmed().toUInt();
    }
    static QString sharedFolderOf(const QString& name) {
        return "/tmp/kestram-firebird-" + QString::number(uidOf(name));
    }

    // The command as the user, in a login whose temporary folder (and HOME) is tmpdir when
    // given; its exit code and what it wrote on standard error.
    QString runAs(const QStringList& command, const QString& tmpdir = QString()) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("FIREBIRD_LOCK");
        environment.remove("TMPDIR");
        environment.remove("HOME");
        if (!tmpdir.isEmpty()) {
            environment.insert("TMPDIR", tmpdir);
            environment.insert("HOME", tmpdir);
        }
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(data);
        process.start("runuser", QStringList{"-u", user, "--"} + command);
        process.waitForFinished(120000);
        return QString("%1 %2")
            .arg(process.exitCode())
            .arg(QString::fromUtf8(process.readAllStandardError()).trimmed());
    }
    // creates a database and saves in it, as the user
    void createAndSave(const QString& name, const QString& tmpdir = QString()) {
        const QString database = data + '/' + name;
        EXPECT_EQ(runAs({folder.path() + "/kestram", "--create-database", database}, tmpdir), "0 ");
        EXPECT_EQ(runAs({folder.path() + "/upgrade_probe", database, "--save"}, tmpdir), "0 ");
    }

    // whether path is a folder (not a link) of the user's, mode 0700, where the engine worked
    ::testing::AssertionResult isTheLockFolder(const QString& path) const {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return ::testing::AssertionFailure() << path.toStdString() << " is no folder";
        if ((info.st_mode & 0777) != 0700)
            return ::testing::AssertionFailure()
                   << path.toStdString() << " has mode " << std::oct << (info.st_mode & 0777);
        if (info.st_uid != uid)
            return ::testing::AssertionFailure() << path.toStdString() << " is not the user's";
        if (!QFile::exists(path + "/fb_init"))
            return ::testing::AssertionFailure()
                   << "the engine did not work in " << path.toStdString();
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir folder{QDir::tempPath() + "/kestram-user-XXXXXX"};
    QStringList madeUsers;
    QString user, home, data, shared, own;
    uint uid = 0;
};

TEST_F(LockFolderTest, EachUserGetsAFolderOfTheirOwnWhateverAnotherUserMadeFirst) {
    enum class Found { Nothing, OwnOpenToAll, OthersOpenToAll, LinkToOwn };
    enum class Used { Shared, InTheHome };
    const struct {
        const char* what;
        Found found;
        Used used;
    } cases[] = {
        {"nothing there yet", Found::Nothing, Used::Shared},
        {"a folder of the user's open to all", Found::OwnOpenToAll, Used::Shared},
        {"a folder another user made, open to all", Found::OthersOpenToAll, Used::InTheHome},
        {"a link to a folder of the user's", Found::LinkToOwn, Used::InTheHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newUser(c.used == Used::InTheHome);
        const QString elsewhere = data + "/travas";
        switch (c.found) {
        case Found::Nothing: break;
        case Found::OwnOpenToAll:
            ASSERT_TRUE(QDir().mkpath(shared));
            ASSERT_EQ(QProcess::execute("chown", {user, shared}), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
            break;
        case Found::OthersOpenToAll:
            ASSERT_TRUE(QDir().mkpath(shared));
            ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
            break;
        case Found::LinkToOwn:
            ASSERT_TRUE(QDir().mkpath(elsewhere));
            ASSERT_EQ(QProcess::execute("chown", {user, elsewhere}), 0);
            ASSERT_TRUE(QFile::link(elsewhere, shared));
            break;
        }
        createAndSave("novo.fdb");
        EXPECT_TRUE(isTheLockFolder(c.used == Used::Shared ? shared : own));
        if (c.found == Found::LinkToOwn) {
            EXPECT_FALSE(QFile::exists(elsewhere + "/fb_init"));
        }
    }
}

// Once the user's processes met the folder in the home, they keep to it: one that started
// later never splits from those still running.
TEST_F(LockFolderTest, TheFolderInTheHomeStaysTheUsersFolderOnceMade) {
    newUser(true);
    ASSERT_TRUE(QDir().mkpath(shared)); // another user's
    createAndSave("novo.fdb");
    ASSERT_TRUE(isTheLockFolder(own));
    ASSERT_TRUE(QDir(shared).removeRecursively());
    createAndSave("outro.fdb");
    EXPECT_TRUE(isTheLockFolder(own));
    EXPECT_FALSE(QFile::exists(shared));
}

// Two logins of one user with different temporary folders reach the one folder.
TEST_F(LockFolderTest, EveryProcessOfAUserReachesTheSameFolder) {
    newUser(false);
    QStringList logins;
    for (const QString login : {"/login-a", "/login-b"}) {
        logins << folder.path() + login;
        ASSERT_TRUE(QDir().mkpath(logins.last()));
        ASSERT_EQ(QProcess::execute("chown", {user, logins.last()}), 0);
    }
    const QString database = data + "/novo.fdb";
    EXPECT_EQ(runAs({folder.path() + "/kestram", "--create-database", database}, logins[0]), "0 ");
    EXPECT_EQ(runAs({folder.path() + "/upgrade_probe", database, "--save"}, logins[1]), "0 ");
    EXPECT_TRUE(isTheLockFolder(shared));
    for (const QString& login : logins) {
        EXPECT_EQ(QDir(login).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList())
            << login.toStdString();
    }
}

// No folder of the user's own can be had: no database opens, and the user is told why.
TEST_F(LockFolderTest, WithoutAFolderOfItsOwnTheUserIsToldInPortuguese) {
    newUser(false); // and so no home to make one in
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString result =
        runAs({folder.path() + "/kestram", "--create-database", data + "/novo.fdb"});
    EXPECT_FALSE(result.startsWith("0 ")) << result.toStdString();
    EXPECT_TRUE(result.contains("Não foi possível preparar a pasta onde o Firebird coordena o "
                                "acesso aos bancos de dados deste computador: " +
                                shared + " não é uma pasta só sua"))
        << result.toStdString();
    EXPECT_FALSE(result.contains("Permission denied")) << result.toStdString();
    EXPECT_FALSE(QFile::exists(data + "/novo.fdb"));
}

} // namespace
