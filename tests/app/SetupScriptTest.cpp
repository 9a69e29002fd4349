#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// scripts/setup run by a user who is not root, on a machine without sudo where every package
// is missing: it names them and the command an administrator runs, and stops.
TEST(SetupScriptTest, WithoutSudoAUserIsToldWhatToAskAnAdministrator) {
    if (::getuid() != 0)
        GTEST_SKIP() << "running as another user needs root";
    // the commands the script may use, and a package database that has nothing
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile::setPermissions(bin.path(), QFile::Permissions(0x7755));
    for (const QString command : {"bash", "id", "cat", "env"})
        ASSERT_TRUE(QFile::link("/usr/bin/" + command, bin.path() + '/' + command));
    QFile packages(bin.path() + "/dpkg-query");
    ASSERT_TRUE(packages.open(QIODevice::WriteOnly));
    packages.write("#!/bin/sh\nexit 1\n");
    packages.close();
    QFile::setPermissions(packages.fileName(), QFile::Permissions(0x7755));

    QProcess process;
    QProcessEnvironment environment;
    environment.insert("PATH", bin.path());
    process.setProcessEnvironment(environment);
    process.start("runuser",
                  {"-u", "nobody", "--", KESTRAM_SOURCE_DIR "/scripts/setup", "lintian"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString told = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << told.toStdString();
    EXPECT_TRUE(told.startsWith("Faltam pacotes do sistema: cmake g++ make ccache "))
        << told.toStdString();
    EXPECT_TRUE(told.contains("Este usuário não é o root e não há sudo para instalá-los. Peça a "
                              "um administrador que rode,\ncomo root:\n    apt-get update && "
                              "apt-get install --no-install-recommends cmake g++"))
        << told.toStdString();
    EXPECT_TRUE(told.trimmed().endsWith(" xvfb xauth lintian")) << told.toStdString();
    EXPECT_FALSE(told.contains("not found")) << told.toStdString();
}

} // namespace
