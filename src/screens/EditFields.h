#pragma once

#include "BaseF.h"
#include "qx_edits_dx.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;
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

// Controls of a panel a screen lays out itself: named after the property they show and, when
// bound, tagged for the model copy.
TEditQx* NewNumberEdit(QWidget* parent, const char* name, TMoedaFormat format, int decimals,
                       bool bound = true);
QComboBox* NewDropDownList(QWidget* parent, const char* name, bool bound = true);
QLineEdit* NewMaskedEdit(QWidget* parent, const char* name, const QString& inputMask);
// The value of a number edit, 0 while it holds something that is not a number yet.
double ValueOrZero(const TEditQx* edit);
// Quantities are typed in thousands of points: the caption says so ("Quantidade (K = mil
// pontos)"), and a hint beside the field shows the points in full as they are typed
// ("= 100.000.000 pontos" for 100.000 K), empty while the text is not a number.
QString ThousandsCaption(const QString& caption);
QLabel* NewPointsHint(QWidget* parent, TEditQx* quantity);

// Fills a combo box with models shown by their name, none chosen, without its change
// signals; the models stay the caller's.
template <typename T>
void FillObjects(QComboBox* combo, const std::vector<std::unique_ptr<T>>& models) {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& model : models)
        combo->addItem(model->name, ObjectItemData(model.get()));
    combo->setCurrentIndex(-1);
}
