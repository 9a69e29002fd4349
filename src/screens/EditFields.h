#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;
class TEditQx;
class TRadioGroup;

// Lays out the edit controls of a register screen's edit page, each with its label, named
// after the model property it shows and tagged for the model copy.
class TEditFields {
public:
    static constexpr int kTag = 1;

    explicit TEditFields(QWidget* formFields);

    QLineEdit* AddText(const QString& name, const QString& label, int maxLength = 0);
    QLineEdit* AddMasked(const QString& name, const QString& label, const QString& inputMask);
    TEditQx* AddInteger(const QString& name, const QString& label);
    // an amount of money: two decimals, thousands grouped
    TEditQx* AddMoney(const QString& name, const QString& label);
    TRadioGroup* AddRadioGroup(const QString& name, const QString& title, const QStringList& items);
    QComboBox* AddDropDownList(const QString& name, const QString& label);

private:
    template <typename T> T* add(T* control, const QString& name, const QString& label);

    QWidget* m_parent;
    QFormLayout* m_layout;
};
