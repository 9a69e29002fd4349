#include "MainView.h"
#include "SignalQuit.h"
#include "StartUp.h"
#include "base/Exception.h"
#include "base/UserLocale.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseAccess.h"
#include "data/database/DatabaseSchema.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbErrorText.h"
#include "sales/CoreSchemas.h"
#include "screens/MessageBoxes.h"
#include "settings/BaseSettings.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <cstring>

namespace {

// kestram --create-database PATH: makes a new, empty database and exits.
int createDatabase(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "Uso: kestram --create-database ARQUIVO.fdb" << Qt::endl;
        return 2;
    }
    int code = 0;
    try {
        DatabaseSchema::CreateDatabase(QString::fromLocal8Bit(argv[2]));
        QTextStream(stdout) << "Banco de dados criado: " << QString::fromLocal8Bit(argv[2])
                            << Qt::endl;
    } catch (const Exception& e) {
        err << e.message() << Qt::endl;
        code = 1;
    }
    FbConnection::ShutdownClient();
    return code;
}

// kestram --office-server ACTION SERVER PATH [USER], run by scripts/office-server: the
// administrator's login comes in ISC_USER (SYSDBA when unset) and ISC_PASSWORD and a user's new one
// in KESTRAM_USER_PASSWORD, never on the command line.
int officeServer(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(2);
    const QString action = args.value(0);
    const bool withUser = action == "user" || action == "remove";
    if (!QStringList{"create", "role", "user", "remove"}.contains(action) ||
        args.size() != (withUser ? 4 : 3)) {
        err << "Uso: kestram --office-server create|role SERVIDOR ARQUIVO\n"
               "     kestram --office-server user|remove SERVIDOR ARQUIVO USUARIO"
            << Qt::endl;
        return 2;
    }
    const TLogin admin{qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")),
                       qEnvironmentVariable("ISC_PASSWORD"), QString()};
    const QString server = args[1], path = args[2], user = args.value(3);
    int code = 0;
    try {
        if (action == "create") {
            DatabaseAccess::CreateOfficeDatabase(server, path, admin);
            out << "Banco de dados criado: " << server << ':' << path << Qt::endl;
        } else if (action == "role") {
            DatabaseAccess::PrepareRole(server, path, admin);
            out << "Papel " << DatabaseAccess::Role() << " pronto em " << server << ':' << path
                << Qt::endl;
        } else if (action == "user") {
            DatabaseAccess::SetOfficeUser(server, path, admin, user,
                                          qEnvironmentVariable("KESTRAM_USER_PASSWORD"));
            out << "Usuário " << user.toUpper() << " pronto, com o papel " << DatabaseAccess::Role()
                << '.' << Qt::endl;
        } else {
            DatabaseAccess::RemoveOfficeUser(server, path, admin, user);
            out << "Usuário " << user.toUpper() << " removido." << Qt::endl;
        }
    } catch (const FbError& e) {
        // the dialog's advice of the general message does not fit here
        err << (IsLoginRefused(e) ? QStringLiteral("O servidor %1 recusou o usuário %2 ou a senha "
                                                   "do administrador.")
                                        .arg(server, admin.user)
                                  : e.message())
            << Qt::endl;
        code = 1;
    } catch (const Exception& e) {
        err << e.message() << Qt::endl;
        code = 1;
    }
    FbConnection::ShutdownClient();
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    SignalQuit::blockTerminationSignals();
    if (argc >= 2 && std::strcmp(argv[1], "--create-database") == 0)
        return createDatabase(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--office-server") == 0)
        return officeServer(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KESTRAM"));
    QApplication::setApplicationName(QStringLiteral("KESTRAM"));
    // the installed menu entry and icon, which the desktop matches to the window
    QApplication::setDesktopFileName(QStringLiteral("br.kestram.kestram"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kestram")));
    // Qt's own widgets (calendars, spin boxes) speak the program's language too
    QLocale::setDefault(UserLocale());
    StartUp::LoadQtTranslations(app);
    RegisterCoreSchemas();
    SignalQuit::startWaiting();
    InstallMessageBoxes();
    StartUp::InstallLogin();
    StartUp::ShowUpgradeProgress();
    // a first run makes the empty database at once, and a missing engine is told at once
    const StartUp::TFirstRun firstRun = StartUp::FirstRun(*TSingleton<TAppSettings>::GetInstance());
    TAppSettings::UseAsConnectionSource();
    StartUp::WarnOfBuildFolder(*TSingleton<TAppSettings>::GetInstance());

    int code = 0;
    {
        TMainView mainView;
        mainView.show();
        if (firstRun == StartUp::TFirstRun::AskLocation)
            mainView.ConfigurarBanco();
        else // once the window is on the screen, for the login a server may ask
            QTimer::singleShot(0, &mainView, &TMainView::OpenPainelAtStart);
        code = app.exec();
    }
    // the screens are gone; release what they shared while the database client is alive
    TSingletons::ReleaseAll();
    FbConnection::ShutdownClient();
    return code;
}
