#pragma once

#include "FinanceCombos.h"
#include "finance/FinancialForecastModel.h"
#include "finance/FinancialPaymentModel.h"
#include "screens/RegisterVW.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TEditQx;

// Payables and receivables: the open ones listed, entered in installments, paid with the
// difference booked, reversed, and their due dates moved by a month.
class TFinancialForecastView : public TRegisterView {
    Q_OBJECT
public:
    explicit TFinancialForecastView(QWidget* parent = nullptr);
    ~TFinancialForecastView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override;

    // the forecast under the cursor: paid on the payment page, or its payment reversed
    void payForecast();
    void reverseForecast();
    void AdjustDueDate(int position);
    void directionExit();
    void payAmountExit();
    void payConfirmBtnClick();
    void payFinanUndoBtnClick();
    // Entry point of the Painel: the open payables due from first (null: any day before) to
    // last, as a search for them would list them.
    void ShowPayablesDue(QDate first, QDate last);

    QToolButton* ToolButton1;
    QToolButton* ToolButton3;
    QAction* AjustarMesSeguinte;
    QAction* AjustarMesAnterior;

    QLineEdit* seq;
    QComboBox* direction;
    QLineEdit* eventDay;
    QComboBox* planid;
    QWidget* panelCartao;
    QComboBox* accountCardId;
    TEditQx* amount;
    QLineEdit* dueat;
    QLineEdit* splitInstallmentsQuantity;
    QLineEdit* historic;

    QWidget* abaPay;
    QLineEdit* pay_paidAt;
    TEditQx* pay_amount;
    QLabel* lbPayAmount;
    TEditQx* pay_difAmount;
    QComboBox* pay_bankPlanId;
    QLabel* lbPayBank;
    QLineEdit* pay_historic;
    QComboBox* pay_difPlanId;
    QLineEdit* pay_difHistoric;
    QPushButton* payFinanUndoBtn;
    QPushButton* payConfirmBtn;

protected:
    TBaseData* OpenGrid() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPayPage();
    // the grid's row has a card: its payment and reversal go through the invoice
    bool RowHasCard() const;

    std::unique_ptr<TFinancialForecastModel> currentFinancial;
    std::unique_ptr<TFinancialPaymentModel> currentPayment;
    TComboItems plans, cards, banks, difPlans;
    bool m_searchable = false;
    std::vector<TFilterProps> m_dueFilters; // the list's first search; empty: the open ones
};
