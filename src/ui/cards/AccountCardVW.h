#pragma once

#include "cards/AccountCardModel.h"
#include "cards/AccountCardRepo.h"
#include "cards/InvocePayementModel.h"
#include "finance/FinancialForecastModel.h"
#include "finance/PlanTypeModel.h"
#include "data/EnumTypes.h"
#include "screens/RegisterVW.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class TAcCardInvoiceRepo;
class TDataGrid;
class TEditQx;

// The holders' credit cards, and for each card its invoices month by month: the purchases of
// the invoice under the cursor, closing (paying) an invoice, reopening it, paying part of it
// ahead, and entering, changing, deleting or moving the card's purchases.
class TAccountCardView : public TRegisterView {
    Q_OBJECT
public:
    explicit TAccountCardView(QWidget* parent = nullptr);
    ~TAccountCardView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override;

    // The invoice page.
    void invoiceCardBtnClick();
    void cbInoviceYearChange();
    void ToolButton1Click();  // close the invoice
    void ToolButton3Click();  // reopen it
    void ToolButton12Click(); // pay part of it ahead
    void pay_amountExit();
    void closeInvoiceConfirmBtnClick();
    void advanceInvoiceConfirmBtnClick();
    void closeInvoiceCloseClick(); // "Voltar" of every panel

    // The purchases of the invoice.
    void ToolButton6Click();  // new expense
    void ToolButton8Click();  // new income
    void ToolButton9Click();  // change the purchase under the cursor
    void ToolButton11Click(); // delete it
    void ToolButton14Click(); // read the purchases again
    void SpeedButton1Click(); // let the due date be typed
    void billChangePlanBtnClick();
    void billsInvoiceConfirmBtnClick();
    void Ajustarvencimentoparaomesseguinte1Click();
    void Ajustarvencimentoparaomesanterior1Click();

    QToolButton* invoiceCardBtn;
    QWidget* abaFatura;
    QToolButton* ToolButton1;
    QToolButton* ToolButton3;
    QToolButton* ToolButton12;
    QComboBox* cbInoviceYear;
    QStackedWidget* invoiceColumn; // the invoice grid, or the panel open in its place
    TDataGrid* gridFaturas;
    QWidget* closeInvoicePanel;
    QWidget* advanceInvoicePanel;
    QWidget* billsInvoicePanel;
    TDataGrid* gridCompras;
    QMenu* contextMenuBuys;
    QToolButton* ToolButton6;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QToolButton* ToolButton11;
    QToolButton* ToolButton14;
    QLabel* billsPlanLb;
    QToolButton* billChangePlanBtn;
    QToolButton* SpeedButton1;

protected:
    TBaseData* OpenGrid() override;

private:
    void buildEditPage();
    void buildInvoicePage();
    QWidget* buildClosePanel();
    QWidget* buildAdvancePanel();
    QWidget* buildBillsPanel();
    QWidget* buildPurchaseColumn();
    void HidePanels();
    void showPanel(QWidget* panel, QWidget* focus);
    void refreshLists();
    // The invoice under the cursor: its id, label ("03/2024 Visa") and due date.
    QString invoiceId() const;
    QString invoiceLabel() const;
    TDateTime invoiceDueDate() const;
    // The plans of kinds in combo, each item holding its plan.
    void fillPlans(QComboBox* combo, const EnumKinds& kinds);
    void LoadBillPlans(bool outgoing);
    void ShowBillPanel(bool isNew, qint16 direction);
    // Reads a panel into its model; a refusal names the control, with the panel's prefix.
    TInvocePayementModel readPayment(const QString& prefix);
    void moveDueDate(int months);

    TAccountCardRepo* repo;
    TAcCardInvoiceRepo* invoices;
    std::unique_ptr<TAccountCardModel> currentCard;
    std::unique_ptr<TInvocePayementModel> currentInvoiceModel;
    std::unique_ptr<TFinancialForecastModel> currentForecast;
    std::vector<std::unique_ptr<TSelectModel>> accountChoices;
    std::vector<std::unique_ptr<TPlanTypeModel>> planChoices; // what the plan lists hold
    QString invoiceCardId;                                    // the card whose invoices are shown
    QString invoiceCardName;
    int invoiceCardDueDay = 0;
};
