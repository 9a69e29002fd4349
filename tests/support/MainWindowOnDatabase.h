#pragma once

#include "app/MainView.h"
#include "data/BaseSingleton.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QCoreApplication>
#include <memory>

// The program's main window over the test's database, shown at the most common laptop screen,
// 1366×768.
inline std::unique_ptr<TMainView> ShowMainViewOn(const QString& databasePath) {
    RegistroWin::Write("DB", "ServerName", QString("127.0.0.1"));
    RegistroWin::Write("DB", "DataBaseName", databasePath);
    TAppSettings::UseAsConnectionSource();
    auto main = std::make_unique<TMainView>();
    main->show();
    main->setGeometry(0, 0, 1366, 768);
    QCoreApplication::processEvents();
    return main;
}

// Closes it with its screens, and forgets the settings it read.
inline void CloseMainView(std::unique_ptr<TMainView>& main) {
    main.reset();
    // closed screens go with deleteLater: deleting one may schedule another
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TSingleton<TAppSettings>::ReleaseInstance();
}
