// Imports a bank statement or confirms every proposal of an account in a process of its own,
// as the program does. With a number, the process ends at once (exit 3) when that many lines
// (import) or payments (confirm) are written, as a power cut would.
//   statement_probe DATABASE import FILE ACCOUNT [N]
//   statement_probe DATABASE confirm ACCOUNT [N]

#include "base/ProgramFolder.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/firebird/FbConnection.h"
#include "finance/BankStatementRepo.h"
#include "finance/ConfirmMatchesUseCase.h"
#include "finance/ImportStatementUseCase.h"
#include "finance/StatementMatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

void ExitAt(int cut, int reached) {
    if (reached == cut)
        ::_exit(3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString database = args.value(1);
    const bool importing = args.value(2) == QLatin1String("import");
    const QString account = args.value(importing ? 4 : 3);
    const int cut = args.value(importing ? 5 : 4).toInt();
    ProgramFolder::setOverride(QFileInfo(database).absolutePath());
    TBaseContext::SetConnectionSource([database] { return ";databaseName=127.0.0.1:" + database; });
    TBankStatementRepo::LineWritten = [cut](int written) { ExitAt(cut, written); };
    TConfirmMatchesUseCase::PaymentWritten = [cut](int written) { ExitAt(cut, written); };
    bool done = false;
    QString error;
    if (importing) {
        TImportStatementUseCase importer;
        done = importer.Run(args.value(3), account);
        error = importer.lastError;
    } else {
        TConfirmMatchesUseCase confirmation;
        done = confirmation.Run(TStatementMatcher().Run(account, 4));
        error = confirmation.lastError;
    }
    TSingletons::ReleaseAll();
    FbConnection::ShutdownClient();
    if (!done)
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return done ? 0 : 1;
}
