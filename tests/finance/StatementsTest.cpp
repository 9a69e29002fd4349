/*
 * Checks importing OFX bank statements, matching their lines to open forecasts and confirming
 * those matches as payments. Helpers write a May 2025 statement file for account 12345-6, run an
 * import and return its summary or error. Another helper shows each proposal of TStatementMatcher
 * as the line's description and the forecast's due day. The usual order is forecasts, import,
 * proposals, then confirmation. The tests check the summaries, balances and pending lines that
 * follow, that repeated lines are skipped, and that a refused, failed or cut run writes nothing.
 * probe runs the same work in a separate process on this test's database.
 */
#include "FinanceFixture.h"
#include "ofx/OfxFixtures.h"

#include "finance/BankStatementRepo.h"
#include "finance/ConfirmMatchesUseCase.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/ImportStatementUseCase.h"
#include "finance/ReopenForeCastUseCase.h"
#include "finance/StatementMatcher.h"

#include <QFile>
#include <QProcess>

namespace {

// The worked example: ten lines of May 2025 on the bank.
const QByteArray kMay = OfxFixtures::Row("L1", "-300.00", "L1", "20250505") +
                        OfxFixtures::Row("L2", "1500.00", "L2", "20250506") +
                        OfxFixtures::Row("L3", "-89.90", "L3", "20250507") +
                        OfxFixtures::Row("L4", "-1200.00", "L4", "20250510") +
                        OfxFixtures::Row("L5", "750.00", "L5", "20250512") +
                        OfxFixtures::Row("L6", "750.00", "L6", "20250512") +
                        OfxFixtures::Row("L7", "-45.00", "L7", "20250515") +
                        OfxFixtures::Row("L8", "-500.00", "L8", "20250520") +
                        OfxFixtures::Row("L9", "2000.00", "L9", "20250521") +
                        OfxFixtures::Row("L10", "-99.99", "L10", "20250525");

class StatementsTest : public FinanceTest {
protected:
    TBankStatementRepo& statements() { return *TSingleton<TBankStatementRepo>::GetInstance(); }

    // Every call rewrites the same file in the program folder, so a returned path holds only until
    // the next call.
    QString file(const QByteArray& rows, const QByteArray& acctId = "12345-6") {
        const QString path = programFolder() + QStringLiteral("extrato.ofx");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(OfxFixtures::Sgml(rows, acctId, "20250501", "20250531"));
        return path;
    }

    // the summary of a successful import, or its error
    QString import(const QByteArray& rows, const QString& planId) {
        TImportStatementUseCase importer;
        // A failed run is turned into text, so either outcome compares with one EXPECT_EQ.
        if (!importer.Run(file(rows), planId))
            return QStringLiteral("erro: ") + importer.lastError;
        return importer.summary;
    }

    // "line → forecast's due day" of each proposal
    QStringList proposals(int tolerance = TStatementMatcher::kDefaultTolerance) {
        QStringList shown;
        for (const TStatementProposal& p : TStatementMatcher().Run(bank, tolerance))
            shown << p.line.historic + " → " + p.forecast.dueAt.toString("dd/MM");
        return shown;
    }

    QStringList pendingLines() {
        QStringList shown;
        for (const TPendingLine& line : statements().PendingLines(bank))
            shown << line.historic;
        return shown;
    }

    // Inserts the account and card with fixed ids, so it can run only once per test. The forecast
    // then belongs to the card and is not proposed against the bank.
    QString newCardForecast(Money amount, TDateTime due) {
        exec("insert into account (id, seq, name) values ('ana', 1, 'Ana')");
        exec("insert into account_card (id, accountid, name, closeday, dueday) "
             "values ('visa', 'ana', 'Visa', 8, 15)");
        const QString id = newForecast(goOut, expense, amount, due);
        exec("update financial_forecast set accountcardid = 'visa' where id = '" + id + "'");
        return id;
    }
};

TEST_F(StatementsTest, TheWorkedExampleProposesEightAndPaysThemOnTheLinesDays) {
    // These are forecasts for the ten lines. Some sit a few days off, L4 and L5/L6 have two
    // candidates each, and L8 has a receivable of the same amount and day. L7's forecast is on the
    // card, and L10's is five days later.
    newForecast(goOut, expense, M("300.00"), Day(2025, 5, 5));
    newForecast(goIn, revenue, M("1500.00"), Day(2025, 5, 3));
    newForecast(goOut, expense, M("89.90"), Day(2025, 5, 3));
    newForecast(goOut, expense, M("1200.00"), Day(2025, 5, 15));
    newForecast(goOut, expense, M("1200.00"), Day(2025, 5, 14));
    newForecast(goIn, revenue, M("750.00"), Day(2025, 5, 13));
    newForecast(goIn, revenue, M("750.00"), Day(2025, 5, 12));
    newCardForecast(M("45.00"), Day(2025, 5, 15));
    const QString l8 = newForecast(goOut, expense, M("500.00"), Day(2025, 5, 20));
    newForecast(goIn, revenue, M("500.00"), Day(2025, 5, 20));
    newForecast(goIn, revenue, M("2000.00"), Day(2025, 5, 25));
    newForecast(goOut, expense, M("99.99"), Day(2025, 5, 30));
    // one more 300,00 due 05/05, already paid from the cash box: never proposed
    const QString cash = newPlan("Caixa", kCashOrBank);
    // The extra forecast is settled from the cash plan, so it is neither open nor part of the
    // bank's balance.
    TFinancialPaymentModel paid;
    paid.foreCastId = newForecast(goOut, expense, M("300.00"), Day(2025, 5, 5));
    paid.planId = expense;
    paid.direction = goOut;
    paid.amount = M("300.00");
    paid.eventDay = paid.paidAt = Day(2025, 5, 1);
    paid.bankPlanId = cash;
    paid.historic = QStringLiteral("Pago antes");
    ASSERT_TRUE(TFinancialPaymentUseCase().Run(paid));

    // All ten rows carry identifiers and none is a balance line.
    EXPECT_EQ(import(kMay, bank), "Extrato de 01/05/2025 a 31/05/2025: 10 lançamento(s) novo(s), "
                                  "0 já importado(s), 0 linha(s) de saldo e 0 sem identificador "
                                  "ignoradas.");
    // Here each line gets the closest open forecast of its direction and amount, and equal lines
    // take different forecasts. L4 on 10/05 gets 14/05 rather than 15/05, and L5 and L6 take 12/05
    // and 13/05. L7 has only a card forecast and L10's is five days away, which leaves eight
    // proposals.
    EXPECT_EQ(proposals(), QStringList({"L1 → 05/05", "L2 → 03/05", "L3 → 03/05", "L4 → 14/05",
                                        "L5 → 12/05", "L6 → 13/05", "L8 → 20/05", "L9 → 25/05"}));
    // Tolerance 4 gives the same eight proposals, and the seventh is L8's.
    std::vector<TStatementProposal> all = TStatementMatcher().Run(bank, 4);
    EXPECT_EQ(all[6].forecast.id, l8) << "the payable, not the receivable of the same day";

    TConfirmMatchesUseCase confirm;
    // Confirming writes one bank entry per proposal and settles each forecast on its line's day
    // and amount.
    ASSERT_TRUE(confirm.Run(all)) << confirm.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial where planid = '" + bank + "'"), 8);
    EXPECT_EQ(rows("select cast(cast(paidat as date) as varchar(10)), cast(amount as "
                   "varchar(20)) from financial_forecast where id = '" +
                   l8 + "'"),
              QStringList({"2025-05-20|500.00"}));
    // On 21/05 the bank carries 910,10 in: 1500,00 + 750,00 + 750,00 received, minus 300,00 +
    // 89,90 + 1200,00 + 500,00 paid. It then takes 2000,00 in from L9, pays nothing out, and ends
    // at 2910,10. The cash payment is not included.
    EXPECT_EQ(balances(bank).filter("2025-05-21"),
              QStringList({"2025-05-21|910.10|2000.00|0.00|2910.10"}));
    // Only the two unmatched lines stay pending, and nothing more is proposed.
    EXPECT_EQ(pendingLines(), QStringList({"L7", "L10"}));
    EXPECT_TRUE(proposals().isEmpty());

    // Re-importing the same file finds every line already known and adds none.
    EXPECT_EQ(import(kMay, bank),
              "Nenhum lançamento novo: as 10 linhas deste extrato já estavam importadas.");
    const QByteArray june = OfxFixtures::Row("L9", "2000.00", "L9", "20250521") +
                            OfxFixtures::Row("L10", "-99.99", "L10", "20250525") +
                            OfxFixtures::Row("N1", "-10.00", "N1", "20250526") +
                            OfxFixtures::Row("N2", "-20.00", "N2", "20250527") +
                            OfxFixtures::Row("N3", "-30.00", "N3", "20250528");
    // Lines are recognised from earlier imports: L9 and L10 are known again, while N1 to N3 are
    // new.
    EXPECT_TRUE(import(june, bank).contains("3 lançamento(s) novo(s), 2 já importado(s)"));

    // Reversing L8's payment frees its line, which becomes pending and proposed again.
    ASSERT_TRUE(TReopenForeCastUseCase().Run(l8));
    EXPECT_EQ(pendingLines(), QStringList({"L7", "L8", "L10", "N1", "N2", "N3"}));
    EXPECT_EQ(proposals(), QStringList({"L8 → 20/05"}));
}

TEST_F(StatementsTest, AnImportWritesOnlyWhatIsNewAndRefusesWhatItCannotTake) {
    // Three rows share identifier 77, two of them identical. The empty identifier with SALDO DO
    // DIA is a balance line and the other empty one a line without identifier; both are skipped.
    const QByteArray rows = OfxFixtures::Row("77", "-20.00", "Saque", "20250512") +
                            OfxFixtures::Row("77", "-20.00", "Saque", "20250512") +
                            OfxFixtures::Row("77", "-35.00", "Saque", "20250512") +
                            OfxFixtures::Row("", "1000.00", "SALDO DO DIA", "20250512") +
                            OfxFixtures::Row("", "-1.00", "Sem id", "20250512");
    // Identical rows within one file are each kept, so all three 77 rows are new.
    EXPECT_EQ(import(rows, bank), "Extrato de 01/05/2025 a 31/05/2025: 3 lançamento(s) novo(s), "
                                  "0 já importado(s), 1 linha(s) de saldo e 1 sem identificador "
                                  "ignoradas.");
    // a third row of the same key is new; the first two are known
    EXPECT_TRUE(import(rows + OfxFixtures::Row("77", "-20.00", "Saque", "20250512"), bank)
                    .contains("1 lançamento(s) novo(s), 3 já importado(s)"));
    // The two imports above left two statements.
    EXPECT_EQ(count("select count(*) from bank_statement"), 2);

    // An empty plan id is refused with its own message.
    EXPECT_EQ(import(rows, QString()), "erro: Escolha a conta bancária do extrato.");
    const QString big = programFolder() + "grande.ofx";
    QFile huge(big);
    // A 21 MB file, made by resize, is over the 20 MB limit and is refused without importing
    // anything.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(21 * 1024 * 1024));
    huge.close();
    TImportStatementUseCase importer;
    EXPECT_FALSE(importer.Run(big, bank));
    EXPECT_EQ(importer.lastError, "O arquivo \"grande.ofx\" tem mais de 20 MB e não parece um "
                                  "extrato OFX. Nada foi importado.");

    // another bank account's file is asked about; a no writes nothing
    QStringList asked;
    // The callback answers no, so the import for account 999-9 stops with an empty lastError and
    // adds no statement.
    importer.confirmOtherAccount = [&](const QString& question) {
        asked << question;
        return false;
    };
    EXPECT_FALSE(
        importer.Run(file(OfxFixtures::Row("9", "-1.00", "Outra", "20250513"), "999-9"), bank));
    EXPECT_EQ(asked, QStringList({"Este extrato é da conta 999-9, mas esta conta do plano já "
                                  "recebeu extratos da conta 12345-6. Importar assim mesmo?"}));
    EXPECT_TRUE(importer.lastError.isEmpty());
    EXPECT_EQ(count("select count(*) from bank_statement"), 2);
}

TEST_F(StatementsTest, AConfirmationWritesAllOrNothing) {
    newForecast(goOut, expense, M("300.00"), Day(2025, 5, 5));
    const QString second = newForecast(goOut, expense, M("89.90"), Day(2025, 5, 7));
    import(kMay, bank);
    // The two proposals are L1 for 300,00 and L3 for 89,90.
    const std::vector<TStatementProposal> read = TStatementMatcher().Run(bank, 4);
    ASSERT_EQ(read.size(), 2u);

    // the second forecast is paid by hand after the proposals were read
    TFinancialPaymentModel byHand = TConfirmMatchesUseCase::PaymentOf(read[1]);
    ASSERT_TRUE(TFinancialPaymentUseCase().Run(byHand));
    const QStringList before = balances(bank);

    TConfirmMatchesUseCase confirm;
    // One stale proposal fails the whole confirmation: no balance changes, no line is marked
    // reconciled, and only the forecast paid by hand is settled.
    EXPECT_FALSE(confirm.Run(read));
    EXPECT_EQ(confirm.lastError, "O lançamento de 07/05/2025 (R$ 89,90) já foi conciliado, ou a "
                                 "conta proposta já foi paga, talvez por outro usuário. Nada foi "
                                 "gravado; a lista foi atualizada.");
    EXPECT_EQ(balances(bank), before);
    EXPECT_EQ(count("select count(*) from bank_statement_line where closeid is not null"), 0);
    EXPECT_EQ(count("select count(*) from financial_forecast where status = 1"), 1);

    // a changed forecast is no longer the one proposed
    exec("update financial_forecast set historic = 'Mudou' where id = '" + read[0].forecast.id +
         "'");
    EXPECT_FALSE(confirm.Run({read[0]}));
    EXPECT_TRUE(confirm.lastError.startsWith("O lançamento de 05/05/2025 (R$ 300,00)"));

    // the tolerance is checked before anything is read
    try {
        // The tolerance must lie from 0 to 30, so 31 throws.
        TStatementMatcher().Run(bank, 31);
        ADD_FAILURE() << "a tolerance of 31 days was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "A tolerância vai de 0 a 30 dias.");
    }
}

TEST_F(StatementsTest, IgnoredLinesAreLeftOutUntilBroughtBack) {
    newForecast(goOut, expense, M("300.00"), Day(2025, 5, 5));
    import(kMay, bank);
    // L1 is the first pending line. Ignoring it drops it from both pending lines and proposals,
    // and bringing it back restores its proposal.
    const QString l1 = statements().PendingLines(bank).front().id;
    statements().SetIgnored(l1, true);
    EXPECT_TRUE(proposals().isEmpty());
    EXPECT_FALSE(pendingLines().contains("L1"));
    statements().SetIgnored(l1, false);
    EXPECT_EQ(proposals(), QStringList({"L1 → 05/05"}));
}

// the exit code of the probe, run on this test's database with the shared context closed
int probe(const QStringList& args) {
    TSingletons::ReleaseAll();
    QProcess process;
    process.start(QStringLiteral(KESTRAM_BINARY_DIR "/tests/statement_probe"), args);
    process.waitForFinished(120000);
    // A crash shows as an abnormal exit status, and the exit code is returned either way.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
}

TEST_F(StatementsTest, ACutImportOrConfirmationLeavesNothingOfIt) {
    newForecast(goOut, expense, M("300.00"), Day(2025, 5, 5));
    newForecast(goIn, revenue, M("1500.00"), Day(2025, 5, 6));
    newForecast(goOut, expense, M("89.90"), Day(2025, 5, 7));
    newForecast(goOut, expense, M("1200.00"), Day(2025, 5, 10));
    const QString path = file(kMay);
    const QStringList before = balances(bank);

    // With a trailing "3", the import run ends with code 3 and leaves no statement and no line.
    // Run without it, all ten lines are stored.
    EXPECT_EQ(probe({databasePath(), "import", path, bank, "3"}), 3);
    EXPECT_EQ(count("select count(*) from bank_statement_line"), 0);
    EXPECT_EQ(count("select count(*) from bank_statement"), 0);
    EXPECT_EQ(probe({databasePath(), "import", path, bank}), 0);
    EXPECT_EQ(count("select count(*) from bank_statement_line"), 10);

    // Confirmation behaves the same way. The cut run leaves no entry, settled forecast, reconciled
    // line or balance change, and the full run pays the four forecasts that L1 to L4 match.
    EXPECT_EQ(probe({databasePath(), "confirm", bank, "3"}), 3);
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(count("select count(*) from financial_forecast where status = 1"), 0);
    EXPECT_EQ(count("select count(*) from bank_statement_line where closeid is not null"), 0);
    EXPECT_EQ(balances(bank), before);
    EXPECT_EQ(probe({databasePath(), "confirm", bank}), 0);
    EXPECT_EQ(count("select count(*) from financial"), 4);
}

} // namespace
