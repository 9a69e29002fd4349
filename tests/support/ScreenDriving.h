#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

// Driving a screen as a user does.

// types the text and leaves the field
inline void TypeAndLeave(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
}

// chooses the item shown with the text
inline void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}
