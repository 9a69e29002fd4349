/*
 * GUI tests for the recurring-entry screen and its stand-alone apply dialog. Each test sets up
 * rows through the repository singleton or direct SQL, drives the widgets with fixture helpers,
 * and checks the messages, the focused field, the widget texts and the rows read back from
 * financial_recurrence, financial_forecast and financial. Recurrences made by newRecurrence are
 * outgoing expenses of 150.00 on day 5, so every proposed date falls on the 5th unless a test
 * changes the day. Applying a recurrence writes a forecast, and when it is paid, a financial
 * entry. It can also advance the recurrence's applied month, which moves the next proposed date
 * one month past it.
 */
#include "FinanceScreenFixture.h"

#include "finance/FinancialRecurrenceRepo.h"
#include "screens/qx_edits_dx.h"
#include "ui/finance/FinancialRecurrenceApplyModal.h"
#include "ui/finance/FinancialRecurrenceVW.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

class RecurrenceScreenTest : public FinanceScreenTest {
protected:
    // Every helper and test reaches the same process-wide instance, so rows posted here are the
    // ones the screens and the dialog read.
    TFinancialRecurrenceRepo& recurrences() {
        return *TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    }
    // Months are given as "yyyy-MM" text, and an empty card means the recurrence is not tied to a
    // card; the id is read from the struct after Post, which the tests use in their SQL and
    // lookups.
    QString newRecurrence(const QString& historic, const QString& starts, const QString& ends,
                          const QString& card = QString()) {
        TFinancialRecurrence recurrence;
        recurrence.direction = qint16(goOut);
        recurrence.planId = expense;
        recurrence.amount = M("150.00");
        recurrence.dayRecurrence = 5;
        recurrence.historic = historic;
        recurrence.validityStarts = starts;
        recurrence.validityEnds = ends;
        recurrence.accountCardId = card;
        recurrences().Post(recurrence, true);
        return recurrence.id;
    }
    // "status|amount|due|paid|card" of every forecast
    QStringList forecastRows() {
        // Each column is cast to text so the rows compare as plain strings; ordering by due date
        // makes last() the forecast due latest.
        return rows("select status, cast(amount as varchar(20)), cast(cast(dueat as date) as "
                    "varchar(10)), coalesce(cast(cast(paidat as date) as varchar(10)), '-'), "
                    "coalesce(accountcardid, '-') from financial_forecast order by dueat");
    }
    // The lookup is dereferenced at once, so the id must name a stored recurrence.
    QString appliedMonth(const QString& id) { return recurrences().GetById(id)->appliedMonth; }
    void fillNew(TFinancialRecurrenceView& view, const QString& day, const QString& starts,
                 const QString& ends) {
        // Starts a blank record, then fills every field the save checks; direction index 1 with
        // its exit handler is set first, because the last part of the validity test shows that a
        // save without a direction is refused before anything else.
        view.addBtn->click();
        view.direction->setCurrentIndex(1);
        view.directionExit();
        choose(view.planid, "Tarifas");
        // Typed as the user would, with a decimal comma, and the months as bare digits into the
        // month masks ("042024" shows as "04/2024").
        TypeInto(view.amount, "39,90");
        TypeInto(view.dayrecurrence, day);
        TypeInto(view.validityStarts, starts);
        TypeInto(view.validityEnds, ends);
        TypeInto(view.historic, "Assinatura");
    }
};

// A day the month lacks falls on its last day, so any month can start or end a recurrence.
TEST_F(RecurrenceScreenTest, SavingChecksTheValidityMonthsAndNamesTheField) {
    // message is the refusal expected (an empty string means the record saves) and field is the
    // object name of the widget that must then hold the focus; day 31 starting in April and day 30
    // reaching February are both accepted.
    const struct {
        const char *day, *starts, *ends;
        const char* message; // empty: saved
        const char* field;
    } cases[] = {
        {"31", "042024", "122024", "", ""},
        {"30", "022024", "022025", "", ""},
        {"29", "022023", "112023", "", ""},
        {"32", "012024", "122024", "Formato de validade incorreto", "validityStarts"},
        {"5", "", "122024", "Formato de validade incorreto", "validityStarts"},
        {"5", "012024", "", "Formato de validade incorreto", "validityEnds"},
        {"5", "012024", "132024", "Formato de validade incorreto", "validityEnds"},
        {"0", "012024", "122024", "Formato de validade incorreto", "validityStarts"},
    };
    auto view = open<TFinancialRecurrenceView>();
    int saved = 0;
    for (const auto& c : cases) {
        // Tags each failure with its case, since all cases share one screen.
        SCOPED_TRACE(
            QString("day %1 from '%2' to '%3'").arg(c.day, c.starts, c.ends).toStdString());
        // Cleared per case so that last() is this save's message.
        messages.clear();
        fillNew(*view, c.day, c.starts, c.ends);
        view->saveBtn->click();
        if (!*c.message) {
            EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
            // saved counts the accepted cases, so the grid grows by exactly one per accepted case.
            EXPECT_EQ(view->GridDataSet()->Count(), ++saved);
            continue;
        }
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.last().caption, "Erro");
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(view->focusWidget(), Control<QWidget>(view.get(), c.field));
        // A refused save writes nothing: the table still holds only the earlier accepted rows.
        EXPECT_EQ(count("select count(*) from financial_recurrence"), saved);
        // Drops the refused record so that the next case starts again from addBtn.
        view->cancelEdit();
    }
    // a month left blank is stored as the mask's blank text
    EXPECT_EQ(rows("select distinct '[' || appliedmonth || ']' from financial_recurrence"),
              QStringList({"[    -  ]"}));

    // Valid day and months with no direction isolate the direction check.
    messages.clear();
    view->addBtn->click();
    TypeInto(view->dayrecurrence, "5");
    TypeInto(view->validityStarts, "012024");
    TypeInto(view->validityEnds, "122024");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Entrada ou saída precisa ser selecionada");
    EXPECT_EQ(view->focusWidget(), view->direction);
}

// "Encerrada" gets 2024-12, the last month of its validity, as its applied month, which leaves no
// next date (an empty daynext) and makes it not due.
TEST_F(RecurrenceScreenTest, TheListShowsTheNextPaymentAndPaintsTheDueOnes) {
    newRecurrence("Vencida", "2024-01", "2024-12");
    newRecurrence("Futura", "2099-01", "2099-12");
    const QString ended = newRecurrence("Encerrada", "2024-01", "2024-12");
    context().SqlExec("update financial_recurrence set appliedmonth = '2024-12' where id = '%s'",
                      {ended});
    context().Transacao()->commit();
    auto view = open<TFinancialRecurrenceView>();
    TBaseData* data = view->GridDataSet();
    ASSERT_EQ(data->Count(), 3);
    // Keyed by historic, because the test does not assume the grid's row order.
    const std::map<QString, std::pair<QString, bool>> expected{
        // never applied: due from the first month on
        {"Vencida", {"05/01/2024", true}},
        {"Futura", {"05/01/2099", false}},
        {"Encerrada", {"", false}},
    };
    // With no selection, the selection highlight does not cover the row colour read from the
    // grabbed image below.
    view->grid->clearSelection();
    const QImage image = view->grid->viewport()->grab().toImage();
    for (int row = 0; row < data->Count(); ++row) {
        const QString historic = data->DisplayText(row, data->FieldIndex("historic"));
        SCOPED_TRACE(historic.toStdString());
        EXPECT_EQ(data->DisplayText(row, data->FieldIndex("daynext")), expected.at(historic).first);
        EXPECT_EQ(TFinancialRecurrenceView::IsDue(*data, row), expected.at(historic).second);
        const QModelIndex cell = view->grid->model()->index(row, data->FieldIndex("historic"));
        // Samples 2 pixels inside the cell's top-left corner; only due rows are expected to carry
        // the colour (192, 220, 192).
        const QPoint corner = view->grid->visualRect(cell).topLeft() + QPoint(2, 2);
        EXPECT_EQ(image.pixelColor(corner) == QColor(192, 220, 192), expected.at(historic).second);
    }
}

TEST_F(RecurrenceScreenTest, ApplyingPaidWritesTheEntryTheSettledForecastAndTheMonth) {
    const QString id = newRecurrence("Aluguel", "2024-01", "2024-12");
    auto view = open<TFinancialRecurrenceView>();
    EXPECT_EQ(view->applyBtn->toolTip(), "Aceitar recorrência, cadastrar conta e programar a "
                                         "recorrência para o próximo período");
    view->applyBtn->click();
    // The apply tab opens filled from the recurrence: day 5 of its first validity month gives
    // 05/01/2024 for both the event and the due day.
    ASSERT_TRUE(showing(*view, view->abaApplyRecurrence));
    EXPECT_EQ(tabCaption(*view, view->abaApplyRecurrence), "Cadastro de contas a pagar");
    EXPECT_EQ(view->pay_eventDay->text(), "05/01/2024");
    EXPECT_EQ(view->pay_dueAt->text(), "05/01/2024");
    EXPECT_EQ(view->pay_amount->AsMoney(), M("150.00"));
    EXPECT_EQ(view->pay_historic->text(), "Aluguel");
    EXPECT_TRUE(view->pay_itsPaid->isChecked());
    EXPECT_TRUE(view->pay_itsPaid->isEnabled());
    EXPECT_TRUE(view->pay_updateApplyMonthLanc->isChecked());
    EXPECT_EQ(view->pay_updateApplyMonthLanc->text(), "Marcar 01/2024 como aplicado");
    EXPECT_EQ(view->focusWidget(), view->pay_eventDay);

    // paid at once needs the bank
    view->payApplySaveBtn->click();
    // The refused save leaves both the forecast table and the applied month untouched.
    EXPECT_EQ(messages.last().text, "Banco de pagamento precisa ser selecionado");
    EXPECT_EQ(view->focusWidget(), view->pay_bankPlanId);
    EXPECT_TRUE(forecastRows().isEmpty());
    EXPECT_EQ(appliedMonth(id), "");

    // With the event day moved to 07/02/2024, the forecast keeps the due date 2024-01-05 but is
    // paid on 2024-02-07, and the applied month follows the event day to 2024-02, so the next
    // proposal is 05/03/2024.
    TypeInto(view->pay_eventDay, "07022024");
    view->payEventDayExit();
    choose(view->pay_bankPlanId, "Banco Aurora");
    messages.clear();
    view->payApplySaveBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_EQ(forecastRows(), QStringList({"1|150.00|2024-01-05|2024-02-07|-"}));
    // The payment lands on the chosen bank on the paid day, with 150.00 out.
    EXPECT_EQ(balances(bank), QStringList({"2024-02-07|0.00|0.00|150.00|-150.00"}));
    EXPECT_EQ(appliedMonth(id), "2024-02");
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "daynext"), QStringList({"05/03/2024"}));

    // unchecked, it is an open forecast only
    view->applyBtn->click();
    // The proposal starts one month past the applied 2024-02.
    EXPECT_EQ(view->pay_eventDay->text(), "05/03/2024");
    EXPECT_EQ(view->pay_updateApplyMonthLanc->text(), "Marcar 03/2024 como aplicado");
    // Unticking "paid" clears the bank choice, so no bank is needed and no financial entry is
    // written: its count stays at the one from the first payment.
    view->pay_itsPaid->click();
    EXPECT_EQ(view->pay_bankPlanId->currentIndex(), -1);
    view->payApplySaveBtn->click();
    EXPECT_EQ(forecastRows().last(), "0|150.00|2024-03-05|-|-");
    EXPECT_EQ(count("select count(*) from financial"), 1);
    EXPECT_EQ(appliedMonth(id), "2024-03");

    // "Voltar" writes nothing
    view->applyBtn->click();
    // Undo returns to the grid without writing, so the two forecasts written so far remain.
    view->payApplyUndoBtn->click();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_EQ(forecastRows().size(), 2);
}

// The card closes on the 1st, so a charge on 05/01/2024 goes to the invoice closing on 1 February
// and due on the 9th, which gives 09/02/2024. The paid box is forced off, so only an open forecast
// carrying the card id is written.
TEST_F(RecurrenceScreenTest, ACardRecurrenceIsProposedForTheInvoiceAndNeverPaidAtOnce) {
    const QString card = newCard(); // closes on the 1st, due on the 9th
    newRecurrence("Streaming", "2024-01", "2024-12", card);
    auto view = open<TFinancialRecurrenceView>();
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "accountcard"), QStringList({"Visa Ouro - Ana"}));
    view->applyBtn->click();
    EXPECT_EQ(view->pay_eventDay->text(), "05/01/2024");
    EXPECT_EQ(view->pay_dueAt->text(), "09/02/2024");
    EXPECT_FALSE(view->pay_itsPaid->isChecked());
    EXPECT_FALSE(view->pay_itsPaid->isEnabled());
    view->payApplySaveBtn->click();
    EXPECT_EQ(forecastRows(), QStringList({"0|150.00|2024-02-09|-|" + card}));
    EXPECT_EQ(count("select count(*) from financial"), 0);
}

// The copy opens the form with every field taken from the selected record.
TEST_F(RecurrenceScreenTest, ACopyKeepsTheRecurrenceButIsANewRecord) {
    const QString id = newRecurrence("Aluguel", "2024-01", "2024-12");
    auto view = open<TFinancialRecurrenceView>();
    view->Criarumacopia1->trigger();
    EXPECT_TRUE(showing(*view, view->abaCadastro));
    EXPECT_EQ(tabCaption(*view, view->abaCadastro), "Cópia de Financeiro");
    EXPECT_TRUE(view->direction->isEnabled());
    EXPECT_EQ(view->planid->currentText(), "Compras de pontos");
    EXPECT_EQ(view->validityStarts->text(), "01/2024");
    view->saveBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    // Ordered by seq, so row 0 is the original; the id and seq columns must differ while all the
    // remaining columns match.
    const QStringList stored =
        rows("select id, seq, amount, dayrecurrence, validitystarts, validityends, planid from "
             "financial_recurrence order by seq");
    ASSERT_EQ(stored.size(), 2);
    EXPECT_NE(stored[0].section('|', 0, 1), stored[1].section('|', 0, 1));
    EXPECT_EQ(stored[0].section('|', 2), stored[1].section('|', 2));
    EXPECT_EQ(stored[0].section('|', 0, 0), id);

    // Removing one record leaves the other in the grid.
    view->removeBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
}

// The cash-flow page's list of recurrences is another dataset: refreshing it and moving its
// cursor leaves the screen's row where the user put it.
TEST_F(RecurrenceScreenTest, TheScreenActsOnTheRowItShows) {
    newRecurrence("Primeira", "2024-01", "2024-12");
    newRecurrence("Segunda", "2024-03", "2024-12");
    auto view = open<TFinancialRecurrenceView>();
    selectRow(*view, "historic", "Segunda");
    // The repository's active-recurrence dataset is a different object from the screen's; moving
    // its cursor to the first row must not change which record applyBtn uses.
    TBaseData* other = recurrences().GetDataSetActives();
    ASSERT_NE(other, view->GridDataSet());
    other->First();
    view->applyBtn->click();
    EXPECT_EQ(view->pay_historic->text(), "Segunda");
    // "Segunda" starts in 2024-03, so its first proposal is 05/03/2024.
    EXPECT_EQ(view->pay_eventDay->text(), "05/03/2024");
}

TEST_F(RecurrenceScreenTest, TheDialogWritesTheForecastAndTheMonthTogether) {
    // Applied month 2024-03 with day 31: April has only 30 days, so the dialog proposes
    // 30/04/2024.
    const QString id = newRecurrence("Aluguel", "2024-01", "2024-12");
    context().SqlExec("update financial_recurrence set appliedmonth = '2024-03', "
                      "dayrecurrence = 31 where id = '%s'",
                      {id});
    context().Transacao()->commit();

    TFinancialRecurrenceApplyModal dialog(id);
    EXPECT_EQ(dialog.windowTitle(), "Cadastro de contas ou lançamentos");
    EXPECT_EQ(dialog.page->tabText(dialog.page->indexOf(dialog.abaCtpCar)),
              "Cadastro de Contas a pagar");
    EXPECT_EQ(dialog.conta_eventday->text(), "30/04/2024");
    EXPECT_EQ(dialog.conta_dueat->text(), "30/04/2024");
    EXPECT_EQ(dialog.conta_amount->AsMoney(), M("150.00"));
    EXPECT_EQ(dialog.conta_historic->text(), "Aluguel");
    EXPECT_TRUE(dialog.updateApplyMonth->isChecked());
    // The tooltip holds the month applied now, and the text holds the month that saving will mark.
    EXPECT_EQ(dialog.updateApplyMonth->toolTip(), "03/2024");
    EXPECT_EQ(dialog.updateApplyMonth->text(), "Marcar 04/2024 como aplicado");

    // the due date moved to May: May is the month applied
    TypeInto(dialog.conta_dueat, "10052024");
    // In the dialog the month to mark follows the due date: 10/05/2024 gives 05/2024.
    dialog.contaDueatExit();
    EXPECT_EQ(dialog.updateApplyMonth->text(), "Marcar 05/2024 como aplicado");

    // refused by the database: neither is written, and the dialog stays
    refuse("financial_forecast", "insert");
    // With forecast inserts refused by the database trigger, the applied month also stays at
    // 2024-03, so the two writes succeed or fail together, and the dialog is not accepted.
    dialog.saveContaBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.last().text.contains("Recusado pelo banco"));
    EXPECT_EQ(appliedMonth(id), "2024-03");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The trigger is dropped and committed before the second try.
    context().SqlExec("drop trigger refuse_write");
    context().Transacao()->commit();

    dialog.saveContaBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(appliedMonth(id), "2024-05");
    // The forecast carries the typed due date, is not paid (status 0) and has no card.
    EXPECT_EQ(forecastRows(), QStringList({"0|150.00|2024-05-10|-|-"}));

    // after April the day is the 31st again
    TFinancialRecurrenceApplyModal next(id);
    // A new dialog after 2024-05: June has 30 days, so day 31 falls on 30/06/2024.
    EXPECT_EQ(next.conta_dueat->text(), "30/06/2024");
}

TEST_F(RecurrenceScreenTest, TheDialogOfACardRecurrenceOffersAPayable) {
    const QString id = newRecurrence("Streaming", "2024-01", "2024-12", newCard());
    TFinancialRecurrenceApplyModal dialog(id);
    // For a card recurrence, both the title and the tab offer only a payable.
    EXPECT_EQ(dialog.windowTitle(), "Cadastro de contas");
    EXPECT_EQ(dialog.page->tabText(dialog.page->indexOf(dialog.abaCtpCar)),
              "Cadastro de Contas a pagar");
    // Left unticked, so the applied month must stay empty after the save.
    dialog.updateApplyMonth->setChecked(false);
    // a year typed wrong is refused before anything is written, the cursor on its field
    dialog.show();
    TypeInto(dialog.conta_dueat, "10029999");
    dialog.saveContaBtn->click();
    // The year 9999 is outside 1900 to 2099, so the save stops, with nothing written.
    EXPECT_EQ(messages.last().text, "Data fora do intervalo aceito (01/01/1900 a 31/12/2099)");
    EXPECT_EQ(dialog.focusWidget(), dialog.conta_dueat);
    EXPECT_TRUE(forecastRows().isEmpty());
    TypeInto(dialog.conta_dueat, "10022024");
    // An empty historic is refused as well, before any write.
    TypeInto(dialog.conta_historic, "");
    dialog.saveContaBtn->click();
    EXPECT_EQ(messages.last().text, "Histórico precisa ser preenchido");
    TypeInto(dialog.conta_historic, "Streaming fevereiro");
    dialog.saveContaBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(appliedMonth(id), "");
    EXPECT_EQ(forecastRows().size(), 1);
}

} // namespace
