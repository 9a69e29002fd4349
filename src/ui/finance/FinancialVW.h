#pragma once

#include "FinanceCombos.h"
#include "finance/FinancialModel.h"
#include "screens/RegisterVW.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TCashFlowPage;
class TEditQx;
class TPaymentPage;
class TTransferPage;

// The finance screen: every entry listed, typed by hand and removed; and three pages of their
// own: free payments and receipts, transfers between accounts, and the cash flow, as a table
// and a chart, beside the recurrences still to apply.
class TFinancialView : public TRegisterView {
    Q_OBJECT
public:
    explicit TFinancialView(QWidget* parent = nullptr);
    ~TFinancialView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override;
    void directionExit();
    // Entry point of the Painel: the page of the cash flow, daily, on the day.
    void ShowCashFlowOn(QDate day);

    QToolButton* flowBtn;
    QToolButton* ToolButton10;
    QToolButton* ToolButton3;

    QLineEdit* seq;
    QComboBox* direction;
    QComboBox* planid;
    TEditQx* amount;
    QLineEdit* paidat;
    QLineEdit* historic;

    TPaymentPage* abaPay;
    TTransferPage* abaTransfer;
    TCashFlowPage* abaFluxoDeCaixa;

protected:
    TBaseData* OpenGrid() override;
    void showEvent(QShowEvent* event) override;

private:
    // a page beside the list: shown when it asks, the list back when it closes, and the list
    // refreshed as well when it is done
    template <typename TPage> void hostSidePage(TPage* tab);
    // "Mensal" first; another choice reloads the cash flow
    void prepareCashFlow();

    std::unique_ptr<TFinancialModel> currentFinancial;
    TComboItems plans;
    bool m_prepared = false;
};
