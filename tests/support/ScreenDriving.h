#pragma once

#include "data/BaseContext.h"
#include "data/BaseData.h"
#include "screens/BaseVW.h"

#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// Driving a screen as a user does: its controls by name, typed text, the page it is on.

template <typename T> T* Control(QWidget* screen, const char* name) {
    T* found = screen->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Replaces the edit's text by typing, key by key.
// The texts of one column of a dataset, row by row, as its grid shows them.
inline QStringList ColumnTexts(TBaseData* data, const char* name) {
    QStringList values;
    for (int row = 0; row < data->Count(); ++row)
        values << data->DisplayText(row, data->FieldIndex(QLatin1String(name)));
    return values;
}

inline void TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

// Types the text and leaves the field.
inline void TypeAndLeave(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
}

// Chooses the item shown with the text.
inline void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

inline bool Editing(const TBaseView& view) {
    return view.page->currentWidget() == view.abaCadastro;
}

// Makes the database refuse every new row of table with message, as a rule of its own would.
inline void RefuseInserts(TBaseContext& db, const char* table, const QString& message) {
    db.SqlExec(QStringLiteral("create exception e_refused '%1'").arg(message));
    db.Transacao()->commit();
    db.SqlExec(QStringLiteral("create trigger refuse_insert for %1 before insert as "
                              "begin exception e_refused; end")
                   .arg(QLatin1String(table)));
    db.Transacao()->commit();
}

// The texts a chart draws (axis labels and titles), as laid out now.
inline QStringList ChartTexts(QChartView* view) {
    QCoreApplication::processEvents();
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items())
        if (const auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}
