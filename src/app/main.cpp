#include "MainWindow.h"
#include "SignalQuit.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    SignalQuit::blockTerminationSignals();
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
