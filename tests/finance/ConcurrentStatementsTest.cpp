/*
 * Runs two statement flows against a competing writer on the test server. SetUp writes a two-line
 * OFX file into the program folder for account 12345-6, with 300.00 and 20.00 out on 5 and 6 May
 * 2025. The first test has the other user write that statement and both its lines while holding
 * the bank's lock, and expects the import to wait and add nothing. The second imports the file,
 * takes two proposals from the matcher, has the other user pay the 20.00 forecast by hand, and
 * expects the whole confirmation batch to be refused with nothing kept.
 */
#include "FinanceFixture.h"
#include "ofx/OfxFixtures.h"

#include "finance/ConfirmMatchesUseCase.h"
#include "finance/ImportStatementUseCase.h"
#include "finance/StatementMatcher.h"

#include <QFile>

namespace {

// Two users on one server importing the same statement, or settling the same forecast, at once.
class ConcurrentStatementsTest : public FinanceOnServerTest {
protected:
    void SetUp() override {
        FinanceOnServerTest::SetUp();
        // Returns before writing the file when no server is set, as the test is skipped.
        if (IsSkipped())
            return;
        path = programFolder() + "maio.ofx";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Rows A and B carry the ids, amounts and dates that the first test's other user writes,
        // so the import finds both lines already there.
        out.write(OfxFixtures::Sgml(OfxFixtures::Row("A", "-300.00", "Aluguel", "20250505") +
                                        OfxFixtures::Row("B", "-20.00", "Tarifa", "20250506"),
                                    "12345-6", "20250501", "20250531"));
    }

    QString path;
};

TEST_F(ConcurrentStatementsTest, TheSameFileImportedAtOnceIsWrittenOnce) {
    // the other user's import holds the account's lock with the same two lines written
    writers.FirstWriterHolding({bank}, [&](TBaseContext& other) {
        // Statement s1 with lines l1 and l2, both on the bank and each with occurrence 1.
        other.SqlExec(QString("insert into bank_statement (id, planid, acctid) "
                              "values ('s1', '%1', '12345-6')")
                          .arg(bank));
        other.SqlExec(QString("insert into bank_statement_line (id, statementid, planid, fitid, "
                              "postedat, amount, occurrence) values "
                              "('l1', 's1', '%1', 'A', date '2025-05-05', -300, 1)")
                          .arg(bank));
        other.SqlExec(QString("insert into bank_statement_line (id, statementid, planid, fitid, "
                              "postedat, amount, occurrence) values "
                              "('l2', 's1', '%1', 'B', date '2025-05-06', -20, 1)")
                          .arg(bank));
    });
    TImportStatementUseCase importer;
    const bool imported = importer.Run(path, bank);
    writers.JoinSecond();
    ASSERT_TRUE(imported) << importer.lastError.toStdString();
    EXPECT_TRUE(writers.sawWaiting) << "the import never waited for the account's lock";
    EXPECT_EQ(writers.secondError, "");
    // The summary counts both file lines as already imported.
    EXPECT_EQ(importer.summary,
              "Nenhum lançamento novo: as 2 linhas deste extrato já estavam importadas.");
    EXPECT_EQ(count("select count(*) from bank_statement_line"), 2);
    // Still one statement: the import added no statement of its own when every line was already
    // present.
    EXPECT_EQ(count("select count(*) from bank_statement"), 1);
}

TEST_F(ConcurrentStatementsTest, AProposalPaidMeanwhileEndsTheBatchWithNothingWritten) {
    // Each forecast has the amount and day of one file line, so the matcher pairs them.
    const QString first = newForecast(goOut, expense, M("20.00"), Day(2025, 5, 6));
    const QString second = newForecast(goOut, expense, M("300.00"), Day(2025, 5, 5));
    TImportStatementUseCase importer;
    ASSERT_TRUE(importer.Run(path, bank)) << importer.lastError.toStdString();
    const std::vector<TStatementProposal> proposals = TStatementMatcher().Run(bank, 4);
    // One proposal per statement line.
    ASSERT_EQ(proposals.size(), 2u);

    // the other user pays the 20,00 by hand, holding the bank's lock until this one waits
    writers.FirstWriterHolding({bank}, [&](TBaseContext& other) {
        // Marks the 20.00 forecast paid with closeid hand and writes the matching bank entry, as a
        // manual payment would.
        other.SqlExec(QString("update financial_forecast set status = 1, closeid = 'hand', "
                              "paidat = timestamp '2025-05-06 00:00:00' where id = '%1'")
                          .arg(first));
        other.SqlExec(QString("insert into financial (id, direction, planid, amount, paidat, "
                              "historic, closeid) values ('hand', 1, '%1', 20, "
                              "timestamp '2025-05-06 00:00:00', 'À mão', 'hand')")
                          .arg(bank));
    });
    TConfirmMatchesUseCase confirmation;
    const bool confirmed = confirmation.Run(proposals);
    writers.JoinSecond();
    // The confirmation fails because one proposal's forecast was paid meanwhile.
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(writers.sawWaiting) << "the confirmation never waited for the bank's lock";
    EXPECT_EQ(confirmation.lastError,
              "O lançamento de 06/05/2025 (R$ 20,00) já foi conciliado, ou a conta proposta já "
              "foi paga, talvez por outro usuário. Nada foi gravado; a lista foi atualizada.");
    // Only the other user's entry remains in financial.
    EXPECT_EQ(count("select count(*) from financial"), 1);
    // the 300,00 the batch paid first is open again: nothing of the batch stays
    EXPECT_EQ(rows("select status from financial_forecast where id = '" + second + "'"),
              QStringList({"0"}));
    // No statement line keeps a closeid, so the batch's matches were undone as well.
    EXPECT_EQ(count("select count(*) from bank_statement_line where closeid is not null"), 0);
}

} // namespace
