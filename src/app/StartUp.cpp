/*
 * Gathers the steps main takes before the main window opens. These choose or create the database
 * on a first run, warn about a database inside a build folder, install the keyring and the
 * password question, load Qt's Portuguese translations plus a small translator of the program's
 * own, and hook database upgrades to a progress dialog. The two upgrade callbacks share one dialog
 * kept in a function-local unique_ptr: stepStarted creates it on the first step, and ended
 * destroys it.
 */
#include "StartUp.h"

#include "SystemKeyring.h"

#include "base/Exception.h"
#include "base/HelperWin.h"
#include "base/MessageHook.h"
#include "base/ProgramFolder.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/DatabaseUpgrade.h"
#include "screens/LoginDialog.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QProgressDialog>
#include <QTranslator>
#include <memory>

namespace {

// The texts of Qt's own dialogs that Qt's pt_BR translation lacks.
class ProgramTranslations : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It loads no file, so the base isEmpty would report true. Overriding it marks the translator
    // as holding texts.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Keys are Qt's English source texts, and only the QAbstractFileIconProvider context is
        // answered. Any other text returns an empty string, so Qt falls back to the next
        // translator or to the source text.
        static const QHash<QByteArray, QString> fileKinds{
            {"Folder", QStringLiteral("Pasta")},       {"File", QStringLiteral("Arquivo")},
            {"%1 File", QStringLiteral("Arquivo %1")}, {"Drive", QStringLiteral("Unidade")},
            {"Shortcut", QStringLiteral("Atalho")},
        };
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return fileKinds.value(sourceText);
    }
};

// Shown while an upgrade runs; neither Esc nor the window's close button stops it.
class UpgradeProgressDialog : public QProgressDialog {
public:
    UpgradeProgressDialog() {
        setObjectName(QStringLiteral("UpgradeProgressDialog"));
        setWindowTitle(QStringLiteral("Atualização do banco de dados"));
        setWindowModality(Qt::ApplicationModal);
        // With no cancel button and no auto close or reset, the dialog stays up until ended
        // destroys it. Minimum duration 0 shows it at once.
        setCancelButton(nullptr);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
        setMinimumWidth(460);
    }

protected:
    // Ignoring the close event and Esc keeps the dialog up. Other keys go to QProgressDialog as
    // usual.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape)
            QProgressDialog::keyPressEvent(event);
    }
};

// Both upgrade callbacks reach the same dialog through this. It is null while no upgrade is shown.
std::unique_ptr<UpgradeProgressDialog>& upgradeDialog() {
    static std::unique_ptr<UpgradeProgressDialog> shown;
    return shown;
}

// A failure is logged and shown, not thrown. FirstRun goes on and saves the path only if the file
// exists.
void createDefaultDatabase(const QString& path) {
    try {
        DatabaseSchema::CreateDatabase(path);
    } catch (const Exception& e) {
        LogApp::Error(QStringLiteral("TAppSettings.Create - %1 - %2").arg(path, e.message()));
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Não foi possível criar o banco de dados \"%1\"\n\n%2")
                        .arg(QDir::toNativeSeparators(path), e.message()));
    }
}

} // namespace

StartUp::TFirstRun StartUp::FirstRun(TAppSettings& settings) {
    if (settings.HasLocation())
        return TFirstRun::Ready;
    if (RegistroWin::Exists()) {
        ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("As configurações do KESTRAM (%1) não indicam onde está o banco "
                                   "de dados: o arquivo está vazio, ilegível ou perdeu o local do "
                                   "banco. Nenhum banco novo foi criado. Escolha o banco de dados "
                                   "a seguir.")
                        .arg(QDir::toNativeSeparators(RegistroWin::FileName())));
        return TFirstRun::AskLocation;
    }
    // The engine plugin decides whether a database can be created. Without it, an existing file is
    // still saved, and the user is then told the package is missing.
    const bool engineInstalled = QFileInfo::exists(TAppSettings::EnginePlugin());
    // a database left beside the program by an earlier version is the user's: it is kept
    const QString beside = ProgramFolder::executable() + TAppSettings::DefaultDatabaseFile();
    // A database file beside the executable wins. Otherwise the file under ProgramFolder::path()
    // is used, and it is created there when missing and the engine is present.
    const QString path = QFileInfo::exists(beside)
                             ? beside
                             : ProgramFolder::path() + TAppSettings::DefaultDatabaseFile();
    if (!QFileInfo::exists(path) && engineInstalled)
        createDefaultDatabase(path);
    // This is checked again after creation: a failed creation leaves no file, nothing is saved,
    // and the next start tries again.
    if (QFileInfo::exists(path)) {
        settings.setDataBaseName(QFileInfo(path).absoluteFilePath());
        settings.setServerName(TAppSettings::LocalServer());
        settings.SaveSettings();
    }
    if (!engineInstalled)
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Atenção !!! Falta instalar o \"%1\"")
                        .arg(TAppSettings::EnginePackage()));
    return TFirstRun::Ready;
}

void StartUp::WarnOfBuildFolder(const TAppSettings& settings) {
    const QString database = settings.dataBaseName().trimmed();
    // Only a local server with a named database is checked. It is skipped when BuildFolderWarned
    // already holds this exact path, so each path is warned about once.
    if (settings.serverName().trimmed() != TAppSettings::LocalServer() || database.isEmpty() ||
        RegistroWin::Read(QStringLiteral("DB"), QStringLiteral("BuildFolderWarned"), QString())
                .toString() == database)
        return;
    // Walks up from the database's folder toward the root, and cdUp failing at the root ends the
    // loop. The first folder holding CMakeCache.txt shows the warning and records the path.
    for (QDir folder = QFileInfo(database).absoluteDir();;) {
        if (folder.exists(QStringLiteral("CMakeCache.txt"))) {
            ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                        QStringLiteral("Seus dados estão em %1, dentro da pasta de compilação: "
                                       "uma compilação limpa os apaga. Faça uma cópia de "
                                       "segurança ou mova o banco em Mais › Configurar Banco.")
                            .arg(QDir::toNativeSeparators(database)));
            RegistroWin::Write(QStringLiteral("DB"), QStringLiteral("BuildFolderWarned"), database);
            return;
        }
        if (!folder.cdUp())
            return;
    }
}

void StartUp::InstallLogin() {
    TPasswordStore::Install(std::make_unique<TSystemKeyring>());
    TAppSettings::SetAskPassword([](const TAppSettings::TPasswordQuestion& question,
                                    QString& password) {
        // The question is built in three parts: a refusal notice when the server refused, then the
        // user and server, then where an accepted password will be kept.
        QString text = question.refused ? QStringLiteral("O servidor recusou o usuário ou a senha. "
                                                         "Confira e tente de novo.\n\n")
                                        : QString();
        text += QStringLiteral("Digite a senha do usuário %1 no servidor %2.\n\n")
                    .arg(question.user, question.server);
        text += question.replacesKept
                    ? QStringLiteral("Quando o servidor a aceitar, ela substitui a senha guardada "
                                     "no chaveiro do sistema.")
                    : QStringLiteral("Ela fica só na memória até o KESTRAM fechar; para guardá-la "
                                     "no chaveiro do sistema, informe-a em Mais › Configurar "
                                     "Banco.");
        QString shownUser = question.user;
        return AskLogin(QApplication::activeWindow(), QStringLiteral("Senha do servidor"), text,
                        shownUser, password, true);
    });
}

bool StartUp::LoadQtTranslations(QCoreApplication& app) {
    // The translator is parented to app. If loading fails, it is deleted at once and neither
    // translator is installed.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        LogApp::Error(QStringLiteral("Traduções do Qt (qt_pt_BR) não encontradas em %1")
                          .arg(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // installed last, asked first: it answers only what Qt's translation lacks
    QCoreApplication::installTranslator(new ProgramTranslations(&app));
    return true;
}

void StartUp::ShowUpgradeProgress() {
    // The range is set to the step count and the value to step minus one, so step 1 of 5 shows 0
    // of 5 done. processEvents, skipping user input, repaints the dialog while the upgrade keeps
    // the thread busy.
    DatabaseUpgrade::Progress.stepStarted = [](int step, int steps) {
        std::unique_ptr<UpgradeProgressDialog>& dialog = upgradeDialog();
        if (!dialog)
            dialog = std::make_unique<UpgradeProgressDialog>();
        dialog->setRange(0, steps);
        dialog->setValue(step - 1);
        dialog->setLabelText(
            QStringLiteral("Atualizando o banco de dados: passo %1 de %2…").arg(step).arg(steps));
        dialog->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Destroying the dialog leaves the pointer null, so a later upgrade creates a new one.
    DatabaseUpgrade::Progress.ended = [] { upgradeDialog().reset(); };
}
