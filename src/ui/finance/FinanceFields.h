#pragma once

#include <QString>
#include <QStyle>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBaseView;
class TEditQx;

// Lays out the tagged controls of a finance page, each with its label, named after the model
// property it shows (with the page's prefix), as the register screen's edit page does.
class TFinanceFields {
public:
    // a page of its own: the form above a row of buttons at the bottom
    TFinanceFields(QWidget* page, int tag);
    // more fields on a form already laid out
    TFinanceFields(QFormLayout* form, QWidget* parent, int tag);

    QLineEdit* AddDate(const char* name, const QString& label);
    TEditQx* AddMoney(const char* name, const QString& label);
    QComboBox* AddCombo(const char* name, const QString& label);
    QLineEdit* AddText(const char* name, const QString& label, int maxLength);
    QCheckBox* AddCheck(const char* name, const QString& caption);
    // a button of the bottom row, in the order added; a click runs the action and shows its
    // errors
    QPushButton* AddButton(const char* name, const QString& caption,
                           const std::function<void()>& action);
    // the label of a field, named so that its caption can change
    QLabel* NameLabel(QWidget* field, const char* name) const;

private:
    template <typename T> T* add(T* control, const char* name, const QString& label);

    QWidget* m_parent;
    QFormLayout* m_form;
    QHBoxLayout* m_buttons = nullptr;
    int m_tag;
};

// A page of a register screen beside its list, hidden until an action shows it with a caption.
void AddSidePage(TBaseView& view, QWidget* tab);
void ShowSidePage(TBaseView& view, QWidget* tab, const QString& caption);
// Back to the list: the page hidden, the grid given the focus when it can take it.
void LeaveSidePage(TBaseView& view, QWidget* tab);
