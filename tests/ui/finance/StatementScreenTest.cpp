/*
 * GUI tests for the OFX bank-statement screen: importing a file, proposing a forecast for each
 * line, and confirming the lines the user ticks. SetUp swaps the open-file dialog for a lambda
 * that answers with m_chosen, and chooseFile writes a fixture statement to that path, so each
 * import reads whatever file the test last chose. gridRows flattens the grid, with the tick column
 * read as "-", "x" or "o". The tests cover the day tolerance for proposals, ignoring lines and
 * bringing them back, files imported a second time, and files from another bank account.
 */
#include "../../finance/ofx/OfxFixtures.h"
#include "FinanceScreenFixture.h"

#include "screens/FileDialogs.h"
#include "ui/finance/BankStatementVW.h"

#include <QFile>
#include <QSpinBox>
#include <QTableWidget>

namespace {

class StatementScreenTest : public FinanceScreenTest {
protected:
    void SetUp() override {
        FinanceScreenTest::SetUp();
        // The lambda reads m_chosen at call time, so only the last chooseFile before a click
        // matters; the handler it replaces is kept in m_open.
        m_open = SetOpenFileHandler(
            [this](QWidget*, const QString&, const QString&, const QString&) { return m_chosen; });
    }
    void TearDown() override {
        // Puts the saved dialog handler back so later tests do not get this one.
        SetOpenFileHandler(std::move(m_open));
        FinanceScreenTest::TearDown();
    }

    // the file the open dialog answers with
    void chooseFile(const QByteArray& rows, const QByteArray& acctId = "12345-6") {
        // Always the same path, truncated on each call, so a second call replaces the file; the
        // statement always covers 2025-05-01 to 2025-05-31.
        m_chosen = programFolder() + QStringLiteral("maio.ofx");
        QFile out(m_chosen);
        // A failed open ends only this helper and the test's current assertion chain, through
        // ASSERT's early return.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(OfxFixtures::Sgml(rows, acctId, "20250501", "20250531"));
    }

    // "day|historic|amount|status|proposal|confirm" of every row
    static QStringList gridRows(const TBankStatementView& view) {
        QStringList shown;
        for (int row = 0; row < view.grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < TBankStatementView::colConfirm; ++column)
                cells << view.grid->item(row, column)->text();
            const QTableWidgetItem* confirm = view.grid->item(row, TBankStatementView::colConfirm);
            // "-" when the line cannot be ticked, "x" when it is ticked, "o" when it can be ticked
            // but is not.
            cells << (!(confirm->flags() & Qt::ItemIsUserCheckable) ? "-"
                      : confirm->checkState() == Qt::Checked        ? "x"
                                                                    : "o");
            shown << cells.join('|');
        }
        return shown;
    }

    QString m_chosen;
    TOpenFileHandler m_open;
};

TEST_F(StatementScreenTest, ImportsProposesAndConfirmsWhatTheUserTicks) {
    // An expense of 1500.00 due 04/05 and a receivable of 89.90 due 09/05, to be matched against
    // the statement lines of 05/05 and 07/05.
    newForecast(goOut, expense, M("1500.00"), Day(2025, 5, 4));
    newForecast(goIn, revenue, M("89.90"), Day(2025, 5, 9));
    auto view = open<TBankStatementView>();
    EXPECT_EQ(view->windowTitle(), "Extratos bancários (OFX)");
    EXPECT_EQ(items(view->account), QStringList({"Banco Aurora"}));
    EXPECT_EQ(view->tolerance->value(), 4);

    // no account chosen yet
    chooseFile(OfxFixtures::Row("A", "-1500.00", "Aluguel", "20250505") +
               OfxFixtures::Row("B", "89.90", "PIX Bruno", "20250507") +
               OfxFixtures::Row("C", "-12.00", "Tarifa", "20250508"));
    // Without a chosen account, the import stops before reading the file.
    view->importBtn->click();
    EXPECT_EQ(messages.last().text, "Escolha a conta bancária do extrato.");

    choose(view->account, "Banco Aurora");
    view->importBtn->click();
    EXPECT_EQ(messages.last().text, "Extrato de 01/05/2025 a 31/05/2025: 3 lançamento(s) "
                                    "novo(s), 0 já importado(s), 0 linha(s) de saldo e 0 sem "
                                    "identificador ignoradas.");
    // Newest line first; "Tarifa" has no forecast to match, so it has no proposal and cannot be
    // ticked, while the other two are 1 day and 2 days from their forecasts, both within the
    // default tolerance of 4.
    EXPECT_EQ(gridRows(*view),
              QStringList({"08/05/2025|Tarifa|-12,00|Pendente||-",
                           "07/05/2025|PIX Bruno|89,90|Pendente|09/05/2025 · Vendas de milhas · "
                           "Previsão · 89,90|o",
                           "05/05/2025|Aluguel|-1.500,00|Pendente|04/05/2025 · Compras de "
                           "pontos · Previsão · 1.500,00|o"}));

    // nothing ticked: nothing paid
    view->confirmBtn->click();
    EXPECT_EQ(count("select count(*) from financial"), 0);
    // Row 2 is "Aluguel"; confirming it writes one entry on the bank for the line's day,
    // 2025-05-05, after which the row shows "Conciliada" with its proposal cleared.
    view->grid->item(2, TBankStatementView::colConfirm)->setCheckState(Qt::Checked);
    view->confirmBtn->click();
    EXPECT_EQ(entryRows(), QStringList({"1|" + bank + "|1500.00|2025-05-05|Previsão|[" +
                                        rows("select closeid from financial").value(0) + "]"}));
    EXPECT_EQ(view->grid->item(2, TBankStatementView::colStatus)->text(), "Conciliada");
    EXPECT_EQ(view->grid->item(2, TBankStatementView::colProposal)->text(), "");

    // a tolerance of one day loses the receivable due two days after its line
    view->tolerance->setValue(1);
    // With a tolerance of 1, the 2-day gap of "PIX Bruno" is too wide; at 2 its proposal returns,
    // so markAllBtn can tick it.
    EXPECT_EQ(view->grid->item(1, TBankStatementView::colProposal)->text(), "");
    view->tolerance->setValue(2);
    view->markAllBtn->click();
    EXPECT_EQ(gridRows(*view).value(1).section('|', 5), "x");

    // a line ignored is proposed no more, until brought back; ticks stay as they were
    view->grid->setCurrentCell(1, 0);
    // An ignored line loses its proposal and its tick box; "Pendente" gives both back.
    view->ignoreBtn->click();
    EXPECT_EQ(gridRows(*view).value(1), "07/05/2025|PIX Bruno|89,90|Ignorada||-");
    EXPECT_TRUE(view->pendingBtn->isEnabled());
    view->pendingBtn->click();
    EXPECT_EQ(gridRows(*view).value(1).section('|', 3, 3), "Pendente");
    EXPECT_FALSE(view->grid->item(1, TBankStatementView::colProposal)->text().isEmpty());
    view->grid->item(1, TBankStatementView::colConfirm)->setCheckState(Qt::Checked);
    // Changing the tolerance after the tick keeps it ticked.
    view->tolerance->setValue(3);
    EXPECT_EQ(gridRows(*view).value(1).section('|', 5), "x");

    // the same file again adds nothing
    view->importBtn->click();
    // All 3 lines are already imported, so no row is added.
    EXPECT_EQ(messages.last().text,
              "Nenhum lançamento novo: as 3 linhas deste extrato já estavam importadas.");
    EXPECT_EQ(view->grid->rowCount(), 3);
}

TEST_F(StatementScreenTest, AFileOfAnotherBankAccountIsAskedAbout) {
    auto view = open<TBankStatementView>();
    choose(view->account, "Banco Aurora");
    chooseFile(OfxFixtures::Row("A", "-10.00", "Tarifa", "20250505"));
    view->importBtn->click();
    // Rows "A" and "B" differ, so the second file holds a new line, but it comes from account
    // 999-9 while the plan account has so far received only 12345-6.
    chooseFile(OfxFixtures::Row("B", "-10.00", "Tarifa", "20250506"), "999-9");
    messages.setConfirmAnswer(false);
    view->importBtn->click();
    EXPECT_EQ(messages.last().text, "Este extrato é da conta 999-9, mas esta conta do plano já "
                                    "recebeu extratos da conta 12345-6. Importar assim mesmo?");
    // Declining the question imports nothing; accepting it adds the row.
    EXPECT_EQ(view->grid->rowCount(), 1);
    messages.setConfirmAnswer(true);
    view->importBtn->click();
    EXPECT_EQ(view->grid->rowCount(), 2);
}

} // namespace
