#pragma once

#include "sales/SalesRepo.h"
#include "screens/RegisterVW.h"

#include <QDate>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TEditQx;

// The sales of miles: each sale's client and dates, its lines (points from a membership) and
// its payments (receipts and fees), with cost, total and profit worked out after every change.
// A sale is finished by saving it with a closing date, and reopened from the toolbar.
class TSaleView : public TRegisterView {
    Q_OBJECT
public:
    explicit TSaleView(QWidget* parent = nullptr);
    ~TSaleView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override {} // sales are never removed
    // says why instead of asking
    void removeBtnClick() override;

    void reopenSale(); // the sale under the cursor
    void finishedClick();
    void newSaleMilesClick();
    void editMilesLine(); // the line under the cursor
    void milesRemoveBtnClick();
    void milesPostBtnClick();
    void milesFiguresExit();
    void finanAddBtnClick();
    void editPayment(); // the payment under the cursor
    void finanRemoveBtnClick();
    void payPostBtnClick();
    void pay_planidChange();
    void paymentTermsExit(bool installmentsLeft);

    QToolButton* ToolButton1;
    QCheckBox* finished;
    QTabWidget* pageItems;
    QStackedWidget* milesPages;
    QTreeWidget* mileList;
    QStackedWidget* financialPages;
    QTreeWidget* financialList;
    QLabel* pay_accountcardidLabel;
    QLabel* pay_firstDate;
    QLabel* miles_cost;
    QLabel* miles_totalCost;
    QLabel* miles_profit;
    QLabel* miles_unitPrice; // the agreed price per 1K
    QLabel* miles_quote;     // the club's quote on the sale's day, and the price against it
    TEditQx* profit;

    // Entry point of the Painel: the list holds only the sales finished from first to last,
    // until "Atualizar" lists them all again.
    void ShowFinishedBetween(QDate first, QDate last);
    void refreshBtnClick() override;

protected:
    TBaseData* OpenGrid() override;

private:
    QDate m_finishedFirst, m_finishedLast; // the list's narrowing; null when it lists all
    QWidget* buildHeader();
    QWidget* buildMilesTab();
    QWidget* buildFinancialTab();
    QWidget* buildTotals();
    // The sale from the controls, its lines costed on the sale's day; with totals when asked.
    void readSale();
    void recompute();
    void showTotals();
    double averageCost(const QString& membership) const;
    // the line's price per 1K against its club's latest quote on or before the sale's day
    void showQuote(const TSaleMilesModel& line);
    void readPayment(TSalePaymentModel& payment) const;
    std::shared_ptr<const TPlanTypeModel> chosenPlan() const;
    // the card of that id among the listed ones; "Nenhum" for none
    std::shared_ptr<const TAccountCardModel> cardWithId(const QString& id) const;
    // a finished sale is read only until it is reopened
    void lockFinished(bool locked);

    TSalesRepo* repo;
    std::unique_ptr<TSalesModel> currentSale;
    std::vector<std::unique_ptr<TClientModel>> clients;
    std::vector<std::unique_ptr<TAccountClubModel>> memberships;
    std::vector<std::shared_ptr<TPlanTypeModel>> plans;
    std::vector<std::shared_ptr<TAccountCardModel>> cards;
    int editingLine = -1;    // the line the form replaces; -1 adds one
    int editingPayment = -1; // the payment the form replaces; -1 adds one
};
