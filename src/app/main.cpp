#include "MainWindow.h"
#include "SignalQuit.h"
#include "data/DatabaseSchema.h"
#include "data/Exception.h"

#include <QApplication>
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
    try {
        DatabaseSchema::CreateDatabase(QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Banco de dados criado: " << QString::fromLocal8Bit(argv[2]) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    SignalQuit::blockTerminationSignals();
    if (argc >= 2 && std::strcmp(argv[1], "--create-database") == 0)
        return createDatabase(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KESTRAM"));
    QApplication::setApplicationName(QStringLiteral("KESTRAM"));
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    SignalQuit::startWaiting();

    TMainView mainView;
    mainView.show();
    return app.exec();
}
