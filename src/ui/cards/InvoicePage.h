#pragma once

#include "InvoiceFields.h"

#include "base/DateTime.h"

#include <QWidget>
#include <memory>
#include <vector>

class QComboBox;
class QMenu;
class QStackedWidget;
class QToolButton;
class TAcCardInvoiceRepo;
class TCardPurchasePanel;
class TDataGrid;
class TFinancialForecastRepo;
class TInvocePayementModel;
class TPlanTypeModel;
class TPlanTypeRepo;

// The invoice page `abaFatura` of the card screen: a card's invoices of a year, closing
// (paying) the invoice under the cursor, reopening it, paying part of it ahead; beside them the
// invoice's purchases, entered, changed, deleted or moved in the purchase panel.
class TInvoicePage : public QWidget {
    Q_OBJECT
public:
    // preferences: the settings section of the screen, where the advance's plan is remembered
    TInvoicePage(TAcCardInvoiceRepo* invoices, TPlanTypeRepo* plans,
                 TFinancialForecastRepo* forecasts, TRunAction run, const QString& preferences,
                 QWidget* parent = nullptr);
    ~TInvoicePage() override;

    // Opens the page on the card's invoices of the year of its open invoice (this year when it
    // has none), no panel open: asks to be shown first, then gives the invoice list the focus.
    void Open(const QString& cardId, const QString& cardName, int cardDueDay);

    void cbInoviceYearChange();
    void ToolButton1Click();  // close the invoice
    void ToolButton3Click();  // reopen it
    void ToolButton12Click(); // pay part of it ahead
    void pay_amountExit();
    void closeInvoiceConfirmBtnClick();
    void advanceInvoiceConfirmBtnClick();
    void closeInvoiceCloseClick(); // "Voltar" of every panel

    // The purchases of the invoice.
    void ToolButton6Click();      // new expense
    void ToolButton8Click();      // new income
    void ToolButton9Click();      // change the purchase under the cursor
    void ToolButton11Click();     // delete it
    void ToolButton14Click();     // read the purchases again
    void removeAdvanceBtnClick(); // the advance whose credit is under the cursor
    void Ajustarvencimentoparaomesseguinte1Click();
    void Ajustarvencimentoparaomesanterior1Click();

    QToolButton* ToolButton1;
    QToolButton* ToolButton3;
    QToolButton* ToolButton12;
    QComboBox* cbInoviceYear;
    QStackedWidget* invoiceColumn; // the invoice grid, or the panel open in its place
    TDataGrid* gridFaturas;
    QWidget* closeInvoicePanel;
    QWidget* advanceInvoicePanel;
    TCardPurchasePanel* billsInvoicePanel;
    TDataGrid* gridCompras;
    QMenu* contextMenuBuys;
    QToolButton* ToolButton6;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QToolButton* ToolButton11;
    QToolButton* ToolButton14;
    QToolButton* removeAdvanceBtn;

signals:
    // the page is ready to be shown under the caption
    void showRequested(const QString& caption);

private:
    QWidget* buildClosePanel();
    QWidget* buildAdvancePanel();
    QWidget* buildPurchaseColumn();
    void HidePanels();
    void showPanel(QWidget* panel, QWidget* focus);
    void refreshLists();
    // The invoice under the cursor: its id, label ("03/2024 Visa") and due date.
    QString invoiceId() const;
    QString invoiceLabel() const;
    TDateTime invoiceDueDate() const;
    void openPurchase(qint16 direction, const QString& purchaseId = QString());
    // Reads a panel into its model; a refusal names the control, with the panel's prefix.
    TInvocePayementModel readPayment(const QString& prefix);
    void moveDueDate(int months);
    // the purchase under the cursor of the purchase list; empty when there is none
    QString purchaseId() const;

    TAcCardInvoiceRepo* invoices;
    TPlanTypeRepo* m_plans;
    TRunAction m_run;
    QString m_preferences;
    std::unique_ptr<TInvocePayementModel> currentInvoiceModel;
    std::vector<std::unique_ptr<TPlanTypeModel>> planChoices; // what the plan lists hold
    QString invoiceCardId;                                    // the card whose invoices are shown
    QString invoiceCardName;
    int invoiceCardDueDay = 0;
};
