#pragma once

#include "data/BaseData.h"
#include "data/BaseDataProps.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TCheckListBox;
class TEditQx;

// The search panel of a register screen. The user picks a column, types a value, checks
// values of an enumeration or gives a period, and presses an operator; the panel turns that
// into a typed filter and hands it to its screen at once, or keeps it in the pending list until
// "Procurar" when several conditions are wanted. What was chosen is kept in the registry under
// the screen's identifier.
class TSearchPanel : public QWidget {
    Q_OBJECT
public:
    // screen: the widget the inputs must be visible in to count (a hidden page hides them)
    TSearchPanel(QWidget* screen, QWidget* parent = nullptr);

    // What the screen supplies.
    std::function<QString()> PreferenceOwner;
    std::function<void(TFieldProps&)> FieldConditions; // DefaultConditions when not set
    std::function<void(const QString& operatorCode)> OperatorChosen; // AddFilter when not set
    std::function<void(const std::vector<TFilterProps>&)> Search;    // the chosen filters

    static void DefaultConditions(TFieldProps& props);
    // The visible columns of dataSet that can be searched, by title.
    void LoadFields(TBaseData* dataSet);
    // Shows the panel on the column chosen last, with an empty pending list.
    void Open();
    // operatorCode is an operator button's caption ("=", "!=", "i..", "\"\"" …)
    void AddFilter(const QString& operatorCode);
    TFieldProps* SelectedField() const;
    const std::vector<TFilterProps>& PendingFilters() const { return pendingFilters; }

    void searchBaseFieldListChange();
    void searchBaseFieldValuesCheckComboClickCheck(QListWidgetItem* item);
    void searchBaseGroupValueEqualsBtnClick(QAbstractButton* button);
    void searchBaseIsDateAndHourClick();
    void searchBaseIsPeriodClick();
    void searchBaseMultiConditionClick();
    void searchBaseSearchBtnClick();
    void searchBaseUndoBtnClick();

    QComboBox* searchBaseFieldList;
    QWidget* searchBaseValueGroup;
    QLineEdit* searchBaseFieldValue;
    TEditQx* searchBaseFieldValueNumber;
    TCheckListBox* searchBaseFieldValuesCheckCombo;
    QWidget* searchBaseDateGroup;
    QCheckBox* searchBaseIsPeriod;
    QCheckBox* searchBaseIsDateAndHour;
    QLineEdit* searchBaseFieldValue1;
    QLineEdit* searchBaseFieldValue2;
    QWidget* searchBaseGroupBtns;
    QPushButton* searchBaseGroupValueEqualsBtn;
    QPushButton* searchBaseGroupValueDifBtn;
    QPushButton* searchBaseGroupValueGreaterBtn;
    QPushButton* searchBaseGroupLessBtn;
    QPushButton* searchBaseGroupGreaterOrEqualsBtn;
    QPushButton* searchBaseGroupLessOrEqualsBtn;
    QPushButton* searchBaseGroupValueStartsBtn;
    QPushButton* searchBaseGroupValueEndsBtn;
    QPushButton* searchBaseGroupValueContainsBtn;
    QPushButton* searchBaseGroupValueEmptyBtn;
    QCheckBox* searchBaseMultiCondition;
    QListWidget* searchBaseList;
    QPushButton* searchBaseSearchBtn;
    QPushButton* searchBaseUndoBtn;

    // Masks of the date inputs.
    static inline const QString DateMask = QStringLiteral("99/99/9999;_");
    static inline const QString DateTimeMask = QStringLiteral("99/99/9999 99:99:99;_");
    static inline const QString TimeMask = QStringLiteral("99:99;_");

protected:
    // Enter and Delete in the inputs
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* operatorButton(const QString& name, const QString& caption);
    void chooseOperator(const QString& operatorCode);
    bool canFocus(QWidget* control) const;
    void enableRangeOperators(bool enabled);
    QString searchKey(const TFieldProps& props, const QString& suffix = QString()) const;
    QVariant readPreference(const QString& name, const QVariant& defaultValue) const;
    void writePreference(const QString& name, const QVariant& value) const;
    void runSearch(const std::vector<TFilterProps>& filters);
    void removePendingFilter(int index);

    QWidget* m_screen;
    std::vector<std::unique_ptr<TFieldProps>> searchFields;
    std::vector<TFilterProps> pendingFilters;
};
