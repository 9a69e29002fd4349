#include "base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The per-user data folder points at a scratch folder, so that the rule can be seen without
// touching the home of whoever runs the tests.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scratch.isValid());
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_scratch.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override {
        if (m_previousDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_previousDataHome);
    }

    QString dataHome() const { return m_scratch.filePath(QStringLiteral("data")); }
    QString scratch(const QString& name) const { return m_scratch.filePath(name); }

    QTemporaryDir m_scratch;
    QByteArray m_previousDataHome;
};

// A build keeps nothing beside itself (a clean build would take it); only a portable
// installation, with its own ini file, does; nothing goes under /usr.
TEST_F(ProgramFolderTest, OnlyAPortableInstallationKeepsItsDataBesideTheProgram) {
    const QString buildFolder = scratch(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(buildFolder));
    const QString portableFolder = scratch(QStringLiteral("portatil"));
    const QString oldPortableFolder = scratch(QStringLiteral("antigo"));
    ASSERT_TRUE(QDir().mkpath(portableFolder));
    ASSERT_TRUE(QDir().mkpath(oldPortableFolder));
    QFile(portableFolder + QStringLiteral("/trelvanode.ini")).open(QIODevice::WriteOnly);
    QFile(oldPortableFolder + QStringLiteral("/Config.ini")).open(QIODevice::WriteOnly);
    const QString linkIntoUsr = scratch(QStringLiteral("atalho"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), linkIntoUsr));

    struct Case {
        QString executableFolder;
        bool keptBesideIt;
    };
    // /usr/bin is writable when the tests run as root: the rule holds whatever the rights
    const Case cases[] = {
        {buildFolder, false},
        {portableFolder, true},
        {oldPortableFolder, true},
        {QStringLiteral("/usr/bin"), false},
        {QStringLiteral("/usr/local/bin"), false},
        {QStringLiteral("/usr/bin/../lib"), false},
        {linkIntoUsr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executableFolder.toStdString());
        const QString folder = ProgramFolder::forExecutableIn(c.executableFolder);
        if (c.keptBesideIt) {
            EXPECT_EQ(folder, c.executableFolder + '/');
        } else {
            EXPECT_TRUE(folder.startsWith(dataHome() + '/')) << folder.toStdString();
            EXPECT_TRUE(QDir(folder).exists());
        }
    }
}

} // namespace
