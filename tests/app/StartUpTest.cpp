#include "MessageRecorder.h"
#include "TestSupport.h"

#include "app/StartUp.h"
#include "data/BaseSingleton.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BaseSettingsTest : public FolderTest {
protected:
    void TearDown() override {
        TAppSettings::setEnginePlugin(QString());
        FolderTest::TearDown();
    }
    QString defaultDatabase() const { return programFolder() + "KESTRAM.fdb"; }
    static QString stored(const char* name) {
        return RegistroWin::Read("DB", name, QString()).toString();
    }
    void engineMissing() { TAppSettings::setEnginePlugin(programFolder() + "no-engine.so"); }
    MessageRecorder messages;
};

const QString kMissingEngine = "Atenção !!! Falta instalar o \"firebird3.0-server-core\"";

TEST_F(BaseSettingsTest, LoadsTheStoredLocationAndBuildsTheConnectionString) {
    RegistroWin::Write("DB", "ServerName", QString("escritorio"));
    RegistroWin::Write("DB", "DataBaseName", QString("/srv/firebird/kestram.fdb"));
    engineMissing(); // only a first run checks the engine
    TAppSettings settings;
    EXPECT_EQ(settings.serverName(), "escritorio");
    EXPECT_EQ(settings.dataBaseName(), "/srv/firebird/kestram.fdb");
    EXPECT_EQ(settings.connectionString(), ";databaseName=escritorio:/srv/firebird/kestram.fdb");
    EXPECT_FALSE(QFile::exists(defaultDatabase()));
    EXPECT_TRUE(messages.empty());

    settings.setServerName("127.0.0.1");
    settings.setDataBaseName("/tmp/outro.fdb");
    EXPECT_EQ(settings.connectionString(), ";databaseName=127.0.0.1:/tmp/outro.fdb");
    EXPECT_TRUE(settings.SaveSettings());
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), "/tmp/outro.fdb");

    settings.UpdateConnectionString("/var/x.fdb");
    EXPECT_EQ(stored("ConnectionString"), ";databaseName=127.0.0.1:/var/x.fdb");
    EXPECT_EQ(settings.connectionString(), ";databaseName=127.0.0.1:/tmp/outro.fdb");
}

TEST_F(BaseSettingsTest, FirstRunMakesAWorkingDatabaseBesideTheProgram) {
    ASSERT_FALSE(RegistroWin::Exists()); // a true first run: no settings at all
    TAppSettings settings;
    EXPECT_EQ(StartUp::FirstRun(settings), StartUp::TFirstRun::Ready);
    ASSERT_TRUE(QFile::exists(defaultDatabase()));
    EXPECT_EQ(settings.serverName(), "127.0.0.1");
    EXPECT_EQ(settings.dataBaseName(), QFileInfo(defaultDatabase()).absoluteFilePath());
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), settings.dataBaseName());
    EXPECT_TRUE(messages.empty());

    TBaseContext context;
    context.ConfigureStr(settings.connectionString());
    QString error;
    EXPECT_TRUE(context.conectar(error)) << error.toStdString();
    EXPECT_EQ(context.SqlScalar("select count(*) from account").AsInteger, 0);
}

TEST_F(BaseSettingsTest, FirstRunUsesTheDatabaseAlreadyBesideTheProgram) {
    ASSERT_TRUE(QFile::copy(TemplateDatabase(), defaultDatabase()));
    const QDateTime modified = QFileInfo(defaultDatabase()).lastModified();
    TAppSettings settings;
    StartUp::FirstRun(settings);
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), QFileInfo(defaultDatabase()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(defaultDatabase()).lastModified(), modified);
    EXPECT_TRUE(messages.empty());
}

// A database inside a build folder is lost with a clean build: said once for that database.
TEST_F(BaseSettingsTest, ADatabaseInsideABuildFolderIsToldOnce) {
    const QString build = programFolder() + "build/";
    QDir().mkpath(build + "dados");
    QFile(build + "CMakeCache.txt").open(QIODevice::WriteOnly);
    TAppSettings settings;
    settings.setServerName("127.0.0.1");
    settings.setDataBaseName(programFolder() + "KESTRAM.fdb");
    StartUp::WarnOfBuildFolder(settings);
    EXPECT_TRUE(messages.empty());
    settings.setDataBaseName(build + "dados/KESTRAM.fdb");
    StartUp::WarnOfBuildFolder(settings);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text,
              "Seus dados estão em " + QDir::toNativeSeparators(build + "dados/KESTRAM.fdb") +
                  ", dentro da pasta de compilação: uma compilação limpa os apaga. Faça uma cópia "
                  "de segurança ou mova o banco em Mais › Configurar Banco.");
    StartUp::WarnOfBuildFolder(settings);
    EXPECT_EQ(messages.messages().size(), 1);
    settings.setServerName("escritorio"); // a server's path is not this machine's
    settings.setDataBaseName(build + "dados/OUTRO.fdb");
    StartUp::WarnOfBuildFolder(settings);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(BaseSettingsTest, FirstRunWithoutTheEngineWarnsAndGoesOn) {
    engineMissing();
    {
        TAppSettings settings;
        StartUp::FirstRun(settings);
        EXPECT_FALSE(QFile::exists(defaultDatabase()));
        EXPECT_EQ(settings.connectionString(), ";databaseName=:");
        EXPECT_EQ(stored("DataBaseName"), "");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().kind, TMessageKind::Error);
        EXPECT_EQ(messages.last().caption, "Erro");
        EXPECT_EQ(messages.last().text, kMissingEngine);
    }
    // a database copied beside the program is still taken, and the warning still shown
    messages.clear();
    ASSERT_TRUE(QFile::copy(TemplateDatabase(), defaultDatabase()));
    TAppSettings settings;
    StartUp::FirstRun(settings);
    EXPECT_EQ(settings.dataBaseName(), QFileInfo(defaultDatabase()).absoluteFilePath());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, kMissingEngine);
}

// Settings that exist but no longer say where the database is never switch the program to a
// new empty database: the user is told, and chooses the database.
TEST_F(BaseSettingsTest, SettingsThatLostTheDatabaseNeverMakeANewOne) {
    struct Case {
        const char* what;
        QByteArray content; // of the settings file
    };
    const Case cases[] = {
        {"an empty file", QByteArray()},
        {"a blank location", "[Configurations]\nDB\\DataBaseName=\"   \"\n"},
        {"a lost location", "[Configurations]\nMainView\\Maximized=1\n"},
        {"an unreadable file", QByteArray("\x00\xff\xfe[[[\x01garbage=", 16)},
    };
    ASSERT_TRUE(QFile::copy(TemplateDatabase(), defaultDatabase()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(QFileInfo(RegistroWin::FileName()).absolutePath());
        QFile file(RegistroWin::FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        messages.clear();
        TAppSettings settings;
        EXPECT_EQ(StartUp::FirstRun(settings), StartUp::TFirstRun::AskLocation);
        EXPECT_TRUE(settings.dataBaseName().trimmed().isEmpty());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
        EXPECT_TRUE(messages.last().text.contains("Nenhum banco novo foi criado."));
    }
    // nothing was made or switched to
    EXPECT_EQ(QDir(programFolder()).entryList({"*.fdb"}), QStringList({"KESTRAM.fdb"}));
}

TEST_F(BaseSettingsTest, TheEngineOfThisMachineIsFound) {
    EXPECT_TRUE(QFileInfo::exists(TAppSettings::EnginePlugin()))
        << TAppSettings::EnginePlugin().toStdString();
}

} // namespace
