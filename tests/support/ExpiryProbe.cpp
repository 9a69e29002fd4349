// Writes off the lots expired by a day, or gives a club a new validity that its lots follow, in
// a process of its own, as the program does. With "cut", the process ends at once (exit 3) after
// the first loss is written, or once the lots are re-dated, before the commit, as a power cut
// would.
//   expiry_probe DATABASE writeoff YYYY-MM-DD [cut]
//   expiry_probe DATABASE revalidate CLUB MONTHS [cut]

#include "base/ProgramFolder.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/firebird/FbConnection.h"
#include "points/WriteOffExpiredUseCase.h"
#include "registers/ClubRepo.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString database = args.value(1);
    const bool writingOff = args.value(2) == QLatin1String("writeoff");
    const bool cut = args.value(writingOff ? 4 : 5) == QLatin1String("cut");
    ProgramFolder::setOverride(QFileInfo(database).absolutePath());
    TBaseContext::SetConnectionSource([database] { return ";databaseName=127.0.0.1:" + database; });
    if (cut) {
        TWriteOffExpiredUseCase::LossWritten = [](int) { ::_exit(3); };
        TClubsRepo::AfterRevalidate = [] { ::_exit(3); };
    }
    bool done = false;
    QString error;
    if (writingOff) {
        TWriteOffExpiredUseCase writeOff;
        done = writeOff.Run(TDateTime::fromDate(QDate::fromString(args.value(3), Qt::ISODate)));
        error = writeOff.lastError;
    } else {
        TClubsRepo* clubs = TSingleton<TClubsRepo>::GetInstance();
        auto club = clubs->GetClub(args.value(3));
        club->validityMonths = qint16(args.value(4).toInt());
        try {
            done = clubs->Post(*club, true);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    TSingletons::ReleaseAll();
    FbConnection::ShutdownClient();
    if (!done)
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return done ? 0 : 1;
}
