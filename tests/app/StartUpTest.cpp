/*
 * Checks the program's start-up. It covers how TAppSettings loads, saves and builds its connection
 * string from the stored DB settings, and how StartUp::FirstRun makes, takes or refuses a database
 * beside the program. It also covers how StartUp::WarnOfBuildFolder warns once and how a database
 * upgrade shows its steps in a dialog. BaseSettingsTest runs each case in a program folder from
 * FolderTest and collects the program's messages in a MessageRecorder, which the tests count and
 * read. UpgradeProgressTest hooks DatabaseUpgrade::PointReached to look at the dialog in the
 * middle of each step, and clears both upgrade hooks afterwards.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "app/StartUp.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/DatabaseUpgrade.h"
#include "data/firebird/FbConnection.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

namespace {

class BaseSettingsTest : public FolderTest {
protected:
    // Resets the engine plugin that engineMissing sets, so that the override never reaches a later
    // test.
    void TearDown() override {
        TAppSettings::setEnginePlugin(QString());
        FolderTest::TearDown();
    }
    QString defaultDatabase() const { return programFolder() + "KESTRAM.fdb"; }
    // Reads a key of the DB group as it is stored, as opposed to what a TAppSettings object holds
    // in memory; an absent key gives the QString() default.
    static QString stored(const char* name) {
        return RegistroWin::Read("DB", name, QString()).toString();
    }
    // Points the engine at a file the program folder does not hold; FirstRun then reports
    // kMissingEngine, as FirstRunWithoutTheEngineWarnsAndGoesOn shows.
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
    // The string is ";databaseName=" followed by the server, a colon and the path: escritorio and
    // /srv/firebird/kestram.fdb give the string expected here.
    EXPECT_EQ(settings.connectionString(), ";databaseName=escritorio:/srv/firebird/kestram.fdb");
    // Loading stored settings alone makes no database beside the program.
    EXPECT_FALSE(QFile::exists(defaultDatabase()));
    EXPECT_TRUE(messages.empty());

    settings.setServerName("127.0.0.1");
    settings.setDataBaseName("/tmp/outro.fdb");
    EXPECT_EQ(settings.connectionString(), ";databaseName=127.0.0.1:/tmp/outro.fdb");
    EXPECT_TRUE(settings.SaveSettings());
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), "/tmp/outro.fdb");

    // UpdateConnectionString writes to the store a string built from the current server and the
    // path it is given, yet leaves the string the object holds unchanged, as the next check shows.
    settings.UpdateConnectionString("/var/x.fdb");
    EXPECT_EQ(stored("ConnectionString"), ";databaseName=127.0.0.1:/var/x.fdb");
    EXPECT_EQ(settings.connectionString(), ";databaseName=127.0.0.1:/tmp/outro.fdb");
}

TEST_F(BaseSettingsTest, FirstRunMakesAWorkingDatabaseBesideTheProgram) {
    ASSERT_FALSE(RegistroWin::Exists()); // a true first run: no settings at all
    TAppSettings settings;
    // With no settings at all, FirstRun makes KESTRAM.fdb beside the program, stores the local
    // server and the file's absolute path, and reports Ready.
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
    // Connecting and counting proves that the made file is a working database that has the account
    // table and starts with no rows.
    EXPECT_EQ(context.SqlScalar("select count(*) from account").AsInteger, 0);
}

TEST_F(BaseSettingsTest, FirstRunUsesTheDatabaseAlreadyBesideTheProgram) {
    ASSERT_TRUE(QFile::copy(TemplateDatabase(), defaultDatabase()));
    const QDateTime modified = QFileInfo(defaultDatabase()).lastModified();
    TAppSettings settings;
    StartUp::FirstRun(settings);
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), QFileInfo(defaultDatabase()).absoluteFilePath());
    // An unchanged modification time shows that the existing file is taken as it is, neither
    // replaced nor written.
    EXPECT_EQ(QFileInfo(defaultDatabase()).lastModified(), modified);
    EXPECT_TRUE(messages.empty());
}

// A database inside a build folder is lost with a clean build: said once for that database.
TEST_F(BaseSettingsTest, ADatabaseInsideABuildFolderIsToldOnce) {
    const QString build = programFolder() + "build/";
    QDir().mkpath(build + "dados");
    // A CMakeCache.txt marks build/ as a build folder; opening it for writing is enough to create
    // the empty file.
    QFile(build + "CMakeCache.txt").open(QIODevice::WriteOnly);
    TAppSettings settings;
    settings.setServerName("127.0.0.1");
    settings.setDataBaseName(programFolder() + "KESTRAM.fdb");
    // The database beside the program lies outside build/, so nothing is said.
    StartUp::WarnOfBuildFolder(settings);
    EXPECT_TRUE(messages.empty());
    settings.setDataBaseName(build + "dados/KESTRAM.fdb");
    StartUp::WarnOfBuildFolder(settings);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text,
              "Seus dados estão em " + QDir::toNativeSeparators(build + "dados/KESTRAM.fdb") +
                  ", dentro da pasta de compilação: uma compilação limpa os apaga. Faça uma cópia "
                  "de segurança ou mova o banco em Mais › Configurar Banco.");
    // Asked again about the same database, the program says nothing more: the count stays at 1.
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
        // Without the engine, neither a server nor a path is set, so both sides of the colon stay
        // empty.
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
    // The last case gives its length, 16, so that the bytes after its leading nul are written too.
    const Case cases[] = {
        {"an empty file", QByteArray()},
        {"a blank location", "[Configurations]\nDB\\DataBaseName=\"   \"\n"},
        {"a lost location", "[Configurations]\nMainView\\Maximized=1\n"},
        {"an unreadable file", QByteArray("\x00\xff\xfe[[[\x01garbage=", 16)},
    };
    // A usable database already sits beside the program, so each refusal below shows that FirstRun
    // declines to switch, not that it found nothing to take.
    ASSERT_TRUE(QFile::copy(TemplateDatabase(), defaultDatabase()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings file's folder may not exist yet, and Truncate drops the previous case's
        // content.
        QDir().mkpath(QFileInfo(RegistroWin::FileName()).absolutePath());
        QFile file(RegistroWin::FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        // Cleared on each case, so that each case must show exactly one warning of its own.
        messages.clear();
        TAppSettings settings;
        // Settings exist, so FirstRun asks for the location instead of taking the database beside
        // the program and reporting Ready.
        EXPECT_EQ(StartUp::FirstRun(settings), StartUp::TFirstRun::AskLocation);
        EXPECT_TRUE(settings.dataBaseName().trimmed().isEmpty());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
        EXPECT_TRUE(messages.last().text.contains("Nenhum banco novo foi criado."));
    }
    // nothing was made or switched to
    EXPECT_EQ(QDir(programFolder()).entryList({"*.fdb"}), QStringList({"KESTRAM.fdb"}));
}

// With no override in place, EnginePlugin names the engine library of the machine the tests run
// on, and that file must exist.
TEST_F(BaseSettingsTest, TheEngineOfThisMachineIsFound) {
    EXPECT_TRUE(QFileInfo::exists(TAppSettings::EnginePlugin()))
        << TAppSettings::EnginePlugin().toStdString();
}

// An upgrade shows its steps in a dialog that neither Esc nor its close button stops, and that
// closes when the upgrade ends, finished or failed (the failure's message is the caller's).
class UpgradeProgressTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Called before each test so that the upgrades the test runs show the dialog.
        StartUp::ShowUpgradeProgress();
    }
    void TearDown() override {
        // Empties the progress hook and the PointReached hook that the test installs, so that
        // upgrades in later tests run without either.
        DatabaseUpgrade::Progress = {};
        DatabaseUpgrade::PointReached = nullptr;
        DatabaseTest::TearDown();
    }
    // Finds the upgrade dialog only while it is on screen; a hidden or destroyed dialog counts as
    // none.
    static QProgressDialog* shownDialog() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "UpgradeProgressDialog" && window->isVisible())
                return qobject_cast<QProgressDialog*>(window);
        return nullptr;
    }
};

TEST_F(UpgradeProgressTest, TheStepsShowInADialogThatClosesWhenTheUpgradeEnds) {
    // Steps are numbered just past the schema version: with version 7 the first record expected
    // below reads "step 8 phase 1: Atualizando o banco de dados: passo 1 de 2…".
    const int version = DatabaseSchema::Version();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "finishing");
        const QString path = freshDatabase(fails ? "falha.fdb" : "passos.fdb");
        // In the failing run the second step inserts into a table that does not exist, so Run
        // throws once it reaches that step.
        std::vector<TUpgradeStep> steps{
            DatabaseUpgrade::StepFromScript(version + 1, "um",
                                            "create table step_one (x integer);"),
            DatabaseUpgrade::StepFromScript(version + 2, "dois",
                                            fails ? "insert into no_such_table values (1);"
                                                  : "create table step_two (x integer);")};
        QStringList seen;
        // Runs at each point of the upgrade and looks only at "step " points. It presses Esc and
        // asks the dialog to close, then records the label. It appends " (closed)" if the dialog
        // hid and " (with a button)" if it holds any push button, so a bare label proves that both
        // were ignored and that no button is offered.
        DatabaseUpgrade::PointReached = [&seen](const QString& point) {
            if (!point.startsWith("step "))
                return;
            QProgressDialog* dialog = shownDialog();
            if (!dialog) {
                seen << point + ": no dialog";
                return;
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            seen << point + ": " + dialog->labelText() + (dialog->isVisible() ? "" : " (closed)") +
                        (dialog->findChild<QPushButton*>() ? " (with a button)" : "");
        };
        FbConnection connection;
        connection.databaseName = path;
        connection.params = {"user_name=sysdba", "password=x"};
        connection.connect();
        bool failed = false;
        try {
            DatabaseUpgrade::Run(connection, version, steps);
        } catch (const Exception& e) {
            failed = true;
            EXPECT_TRUE(e.message().startsWith("Não foi possível atualizar o banco de dados"));
        }
        EXPECT_EQ(failed, fails);
        EXPECT_EQ(seen.value(0),
                  QString("step %1 phase 1: Atualizando o banco de dados: passo 1 de 2…")
                      .arg(version + 1));
        // The failing run is checked on its first step only.
        if (!fails) {
            EXPECT_EQ(seen.value(1),
                      QString("step %1 phase 1: Atualizando o banco de dados: passo 2 de 2…")
                          .arg(version + 2));
        }
        // Whether Run finished or threw, no dialog is left on screen.
        EXPECT_EQ(shownDialog(), nullptr);
        if (connection.connected())
            connection.disconnect();
    }
}

} // namespace
