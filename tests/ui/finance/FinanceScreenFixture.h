/*
 * Base fixture for the finance UI tests, layering screen-driving helpers on FinanceTest's database
 * and accounts. open shows a view at 1100×700 and returns it owned by the caller. items, choose,
 * selectRow, showing and tabCaption read or set combos, the grid and the page tab widget of a
 * TBaseView. newCard inserts an account with one card and commits. messages records the messages
 * the screens raise, so tests assert on its entries instead of facing a dialog.
 */
#pragma once

#include "../../finance/FinanceFixture.h"
#include "MessageRecorder.h"
#include "ScreenDriving.h"
#include "screens/BaseVW.h"
#include "screens/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// The finance screens driven as a user does, on the accounts of FinanceTest.
class FinanceScreenTest : public FinanceTest {
protected:
    template <typename View> std::unique_ptr<View> open() {
        auto view = std::make_unique<View>();
        view->resize(1100, 700);
        view->show();
        return view;
    }
    static QStringList items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    static void choose(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        // A failed ASSERT here only returns from choose; the calling test goes on with the combo
        // unchanged.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    // A tab counts as showing only when it is both the current page and its tab is visible, since
    // the screens hide side pages instead of removing them.
    static bool showing(const TBaseView& view, QWidget* tab) {
        return view.page->currentWidget() == tab &&
               view.page->isTabVisible(view.page->indexOf(tab));
    }
    static QString tabCaption(const TBaseView& view, QWidget* tab) {
        return view.page->tabText(view.page->indexOf(tab));
    }
    // moves the grid's cursor to the first row whose column shows the text
    static void selectRow(TBaseView& view, const char* name, const QString& text) {
        TBaseData* data = view.GridDataSet();
        for (int row = 0; row < data->Count(); ++row)
            if (data->DisplayText(row, data->FieldIndex(QLatin1String(name))) == text) {
                view.grid->selectRow(row);
                // Asserts that selecting the view row also moved the dataset's cursor, which the
                // screens' buttons act on.
                ASSERT_EQ(data->CurrentRow(), row);
                return;
            }
        ADD_FAILURE() << "no row with " << text.toStdString();
    }
    QString newCard() {
        context().SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
        context().SqlExec("insert into account_card (id, accountid, name, closeday, dueday) "
                          "values ('k1', 'a1', 'Visa Ouro', 1, 9)");
        // Commits the inserted rows through the context's transaction.
        context().Transacao()->commit();
        return QStringLiteral("k1");
    }

    MessageRecorder messages{true};
};
