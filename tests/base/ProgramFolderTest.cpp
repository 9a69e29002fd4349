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

TEST_F(ProgramFolderTest, AProgramUnderUsrWritesOnlyInThePerUserFolder) {
    const QString buildFolder = scratch(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(buildFolder));
    const QString linkIntoUsr = scratch(QStringLiteral("atalho"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), linkIntoUsr));

    struct Case {
        QString executableFolder;
        bool keptBesideIt;
    };
    // /usr/bin is writable when the tests run as root: the rule holds whatever the rights
    const Case cases[] = {
        {buildFolder, true},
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
