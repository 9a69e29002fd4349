#pragma once

#include "FinanceCombos.h"
#include "cards/AccountCardModel.h"
#include "finance/FinancialModel.h"
#include "screens/RegisterVW.h"

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TCashFlowChart;
class TDataGrid;
class TEditQx;
class TFinancialRecurrenceApplyModal;
class TRadioGroup;

// The finance screen: every entry listed, typed by hand and removed; free payments and
// receipts; transfers between accounts; and the cash flow, as a table and a chart, beside the
// recurrences still to apply.
class TFinancialView : public TRegisterView {
    Q_OBJECT
public:
    explicit TFinancialView(QWidget* parent = nullptr);
    ~TFinancialView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override;
    void directionExit();

    // the payment page
    void ToolButton3Click();
    void payDirectionChange();
    void payPlanIdChange();
    void payEventDayExit();
    void payConfirmBtnClick();
    void payFinanUndoBtnClick();

    // the transfer page
    void ToolButton10Click();
    void transfTypeChange();
    void proposeHistoric();
    void confirmTransferBtnClick();
    void undoTransferBtnClick();

    // the cash-flow page
    void flowBtnClick();
    void closeFlowClick();
    void applyRecurrenceBtnClick();
    void refreshRecurrenceBtnClick();
    void markRecurrence(bool clearMark);

    // the colour of a row of the recurrence list: already applied this month, still to apply
    // this month, or none (an invalid colour)
    static QColor RecurrenceColor(const TBaseData& data, int row, const QString& currentMonth);
    static QColor AppliedColor();
    static QColor ToApplyColor();

    // runs the application dialog; tests drive it instead of a user
    std::function<void(TFinancialRecurrenceApplyModal&)> runApplyDialog;

    QToolButton* flowBtn;
    QToolButton* ToolButton10;
    QToolButton* ToolButton3;

    QLineEdit* seq;
    QComboBox* direction;
    QComboBox* planid;
    TEditQx* amount;
    QLineEdit* paidat;
    QLineEdit* historic;

    QWidget* abaPay;
    QComboBox* pay_direction;
    TEditQx* pay_amount;
    QLineEdit* pay_eventDay;
    QLineEdit* pay_paidAt;
    QComboBox* pay_PlanId;
    QLabel* lbPayPlanId;
    QComboBox* pay_bankPlanId;
    QLabel* lbPayBank;
    QLineEdit* pay_historic;
    QPushButton* payFinanUndoBtn;
    QPushButton* payConfirmBtn;

    QWidget* abaTransfer;
    QLineEdit* transf_eventDay;
    QComboBox* transf_type_;
    TEditQx* transf_amount;
    QComboBox* transf_accountCardId;
    QComboBox* transf_SourceId;
    QLabel* lbtransf_SourceId;
    QComboBox* transf_DestinyId;
    QLineEdit* transf_historic;
    QPushButton* undoTransferBtn;
    QPushButton* confirmTransferBtn;

    QWidget* abaFluxoDeCaixa;
    QWidget* panelFluxo;
    TRadioGroup* flowType;
    QPushButton* closeFlow;
    QSplitter* flowSplitter;
    TDataGrid* gridFlow;
    TCashFlowChart* chartFlow;
    QSplitter* recurrenceSplitter;
    QGroupBox* groupRecurrence;
    QWidget* toolBarRecurrence;
    QToolButton* applyRecurrenceBtn;
    QToolButton* refreshRecurrenceBtn;
    TDataGrid* gridRecurrence;
    QMenu* contextMenuRecurrence;
    QAction* markRecurrenceAction;
    QAction* unmarkRecurrenceAction;

    TBaseData* dataSetFlow = nullptr;
    TBaseData* dataSetRecurrences = nullptr;

protected:
    TBaseData* OpenGrid() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPayPage();
    void buildTransferPage();
    void buildFlowPage();
    void openRecurrences();
    void showRecurrenceColumns();
    void drawChart();
    QString comboName(QComboBox* combo) const;

    std::unique_ptr<TFinancialModel> currentFinancial;
    TComboItems plans, payPlans, payBanks, transfCards, transfSources, transfDestinies;
    std::unique_ptr<TAccountCardModel> transferCard;
    bool m_prepared = false;
};
