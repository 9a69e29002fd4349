/*
 * Imports an OFX statement file into a chosen bank account. ReadFile checks the file's size, opens
 * it and hands all its bytes to the OFX reader. Run checks the account and reads the file before
 * writing anything, and asks for confirmation when the statement's account id differs from the
 * earlier one. It then inserts only the new lines under the account's lock, inside Attempt, and
 * builds the summary from the counts.
 */
#include "ImportStatementUseCase.h"

#include "BankStatementRepo.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "ofx/OfxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The date format used in the summary text.
QString Day(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

TOfxStatement ReadFile(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    // The size is read from the path before opening, so an oversized file is refused without being
    // read. A missing file passes this check and then fails to open.
    if (file.size() > TImportStatementUseCase::kMaxFileBytes)
        throw Exception(QStringLiteral("O arquivo \"%1\" tem mais de 20 MB e não parece um "
                                       "extrato OFX. Nada foi importado.")
                            .arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("O arquivo \"%1\" não pôde ser lido: %2. Nada foi "
                                       "importado.")
                            .arg(fileName, file.errorString()));
    // The whole file is loaded into memory and parsed in one call, before any write.
    return TOfxReader::Read(file.readAll(), fileName);
}

} // namespace

bool TImportStatementUseCase::Run(const QString& path, const QString& bankPlanId) {
    // The summary is cleared first, so a failed run never shows the previous import's text.
    summary.clear();
    const QString className = QStringLiteral("TImportStatementUseCase");
    TOfxStatement statement;
    // A blank account or an unreadable file ends the run through Fail with the exception's text,
    // before any repository is touched.
    try {
        if (bankPlanId.trimmed().isEmpty())
            throw Exception(QStringLiteral("Escolha a conta bancária do extrato."));
        statement = ReadFile(path);
    } catch (const std::exception& error) {
        return Fail(className, QString::fromUtf8(error.what()));
    }

    TBankStatementRepo* statements = TSingleton<TBankStatementRepo>::GetInstance();
    // The question is asked only when both account ids are known, they differ and a callback is
    // set. Without a callback the import goes ahead. A refusal clears lastError so the caller
    // shows no message.
    const QString earlier = statements->EarlierAcctId(bankPlanId);
    if (!earlier.isEmpty() && !statement.acctId.isEmpty() && earlier != statement.acctId &&
        confirmOtherAccount &&
        !confirmOtherAccount(QStringLiteral("Este extrato é da conta %1, mas esta conta do plano "
                                            "já recebeu extratos da conta %2. Importar assim "
                                            "mesmo?")
                                 .arg(statement.acctId, earlier))) {
        lastError.clear();
        return false;
    }

    return Attempt(className, bankPlanId, [&] {
        // the payments' lock: a second import of the same file waits, then finds every line
        TSingleton<TFinancialRepo>::GetInstance()->LockOwners({bankPlanId});
        // For example, 50 lines with 12 new gives fresh = 12, and the summary reports 38 as
        // already imported.
        const int total = int(statement.lines.size());
        const int fresh = statements->InsertNew(bankPlanId, QFileInfo(path).fileName(), statement);
        // With no new line, only the total is reported, and the period and the skipped balance and
        // no-identifier rows are left out.
        if (fresh == 0)
            summary = QStringLiteral("Nenhum lançamento novo: as %1 linhas deste extrato já "
                                     "estavam importadas.")
                          .arg(total);
        else
            summary = QStringLiteral("Extrato de %1 a %2: %3 lançamento(s) novo(s), %4 já "
                                     "importado(s), %5 linha(s) de saldo e %6 sem identificador "
                                     "ignoradas.")
                          .arg(Day(statement.start), Day(statement.end))
                          .arg(fresh)
                          .arg(total - fresh)
                          .arg(statement.balanceRows)
                          .arg(statement.withoutIdRows);
        // Attempt reports success only when InsertNew and the summary completed without an
        // exception.
        return true;
    });
}
