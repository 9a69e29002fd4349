#pragma once

#include "finance/PlanTypeEtd.h"
#include "screens/RegisterVW.h"

class QComboBox;
class QLineEdit;
class QSplitter;
class QToolButton;
class TDataGrid;

// The chart of accounts, and for a bank or cash account its daily balances with the entries
// of the chosen day.
class TPlanTypeView : public TRegisterView {
    Q_OBJECT
public:
    explicit TPlanTypeView(QWidget* parent = nullptr);
    ~TPlanTypeView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override;

    // the daily balances of the account under the cursor
    void showDailyBalances();
    // the entries of the day under the cursor, beside the balances, on or off
    void toggleDayEntries();
    // back to the list
    void closeBalances();
    bool EntriesPaneOn() const { return m_paneOn; }

    QToolButton* ToolButton9;
    QLineEdit* seq;
    QComboBox* kind;
    QLineEdit* name;

    QWidget* abaSaldos;
    QWidget* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton5;
    QSplitter* balanceHistorySpliter;
    TDataGrid* gridBalance;
    QWidget* balanceHistoryPanel;
    TDataGrid* gridBalanceHistory;

protected:
    TBaseData* OpenGrid() override;

private:
    void buildBalancePage();
    void paneOff();
    void refreshEntries();

    TBaseData* dataBalance = nullptr;
    std::unique_ptr<TPlanType> currentPlan;
    bool m_paneOn = false;
};
