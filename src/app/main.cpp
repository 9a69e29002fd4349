#include "MainView.h"
#include "SignalQuit.h"
#include "StartUp.h"
#include "base/Exception.h"
#include "base/UserLocale.h"
#include "data/BaseSingleton.h"
#include "data/DatabaseSchema.h"
#include "data/firebird/FbConnection.h"
#include "screens/MessageBoxes.h"
#include "settings/BaseSettings.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTextStream>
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

} // namespace

int main(int argc, char* argv[]) {
    SignalQuit::blockTerminationSignals();
    if (argc >= 2 && std::strcmp(argv[1], "--create-database") == 0)
        return createDatabase(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KESTRAM"));
    QApplication::setApplicationName(QStringLiteral("KESTRAM"));
    // the installed menu entry and icon, which the desktop matches to the window
    QApplication::setDesktopFileName(QStringLiteral("br.kestram.kestram"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kestram")));
    // Qt's own widgets (calendars, spin boxes) speak the program's language too
    QLocale::setDefault(UserLocale());
    StartUp::LoadQtTranslations(app);
    SignalQuit::startWaiting();
    InstallMessageBoxes();
    // a first run makes the empty database at once, and a missing engine is told at once
    const StartUp::TFirstRun firstRun = StartUp::FirstRun(*TSingleton<TAppSettings>::GetInstance());
    TAppSettings::UseAsConnectionSource();

    int code = 0;
    {
        TMainView mainView;
        mainView.show();
        if (firstRun == StartUp::TFirstRun::AskLocation)
            mainView.ConfigurarBanco();
        code = app.exec();
    }
    // the screens are gone; release what they shared while the database client is alive
    TSingletons::ReleaseAll();
    FbConnection::ShutdownClient();
    return code;
}
