#pragma once

#include "points/InventoryModel.h"
#include "registers/AccountClubModel.h"
#include "screens/BaseVW.h"

#include <QDate>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataGrid;
class TEditQx;
class TExpiringLotsPage;
class TInventoryByAccountRepo;
class TInventoryFuturePointsRepo;
class TInventoryRepo;
class TMembershipCostChart;

// The ledger of points with its search, manual movements, the stock by membership or by club
// at a moment, the pending credits of the plans, the cost of a membership over time, and what
// expires per membership.
class TInventoryView : public TBaseView {
    Q_OBJECT
public:
    explicit TInventoryView(QWidget* parent = nullptr);
    ~TInventoryView() override;

    void LoadRecord(bool isNew) override;
    void RemoveRecord() override;
    void saveBtnClick() override;
    void SetFieldConditions(TFieldProps& props) override;

    void quantityExit();
    void invetoryByAccountBtnClick();
    void toggleStockByClub();
    void inventoryByDateBtnClick();
    void refreshEstoqueBtnClick();
    void pointsFuturesBtnClick();
    void refreshPendingCredits();
    void aceptPointBtnClick();
    // the due credit under the cursor, registered on a day the user types
    void registerCreditOnDay();
    void chartBtnClick();
    // the tab "Vencimentos" as seen on the day
    void ShowExpiringLots(TDateTime day = TDateTime::today());
    // the ledger again from the start of the period chosen, with the filters in force
    void periodoChange();
    // the first day the period chosen shows; null for "Todos"
    QDate PeriodStart() const;
    // Entry points of the Painel: the stock by club at the end of the day; the membership's
    // sales from first (null: its first) to last, the ledger searched for them.
    void ShowStockByClubOn(QDate day);
    void ShowSalesOf(const QString& accountClubId, QDate first, QDate last);

    // The day of a credit registered on another day, from the digits typed: "5" this month,
    // "0503" this year, "050324" in 2000 + 24, "05032024". Raises "Data inválida" otherwise.
    static QDate CreditDay(const QString& answer, const QDate& today);

    TInventoryModel* CurrentInventory() const { return currentInventory.get(); }
    TBaseData* DataSetPontosFuturos() const { return dataSetPontosFuturos; }
    // what the stock page shows: by club or by membership
    bool StockByClub() const { return m_stockByClub; }

    // edit page
    QLineEdit* createdat;
    TEditQx* quantity;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QPushButton* SpeedButton3;
    TEditQx* totalCost;
    QComboBox* accountclubid;
    QComboBox* pointtype;
    TEditQx* passagercount;
    QLineEdit* historic;
    QLineEdit* expiresat; // a lot's; blank follows the club's rule

    QToolButton* invetoryByAccountBtn;
    QToolButton* pointsFuturesBtn;
    QToolButton* chartBtn;
    QToolButton* vencimentosBtn;
    QComboBox* periodo; // "Últimos 12 meses" or "Todos"

    QWidget* abaEstoque;
    QToolButton* undoEstoqueBtn;
    QToolButton* refreshEstoqueBtn;
    QToolButton* ToolButton12;
    QToolButton* inventoryByDateBtn;
    TDataGrid* gridEstoque;
    QLabel* stockTotals; // the stock at market value, under the grid

    QWidget* abaPontosFuturos;
    QToolButton* undoFuturosBtn;
    QToolButton* ToolButton10;
    QToolButton* aceptPointBtn;
    QToolButton* ToolButton1;
    TDataGrid* gridPontosFuturos;

    QWidget* abaGrafico;
    QToolButton* undoGraficoBtn;
    TMembershipCostChart* chart;

    TExpiringLotsPage* abaVencimentos;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTab(QWidget* tab);
    void backToLedger();
    void showStock(bool byClub, TDateTime day);
    // the selected pending credit when it is due; null otherwise
    std::unique_ptr<TInventoryModel> dueCredit();
    void registerCredit(TInventoryModel& credit);
    void search(const std::vector<TFilterProps>& filters);

    TInventoryRepo* repo;
    TInventoryByAccountRepo* stockRepo;
    TInventoryFuturePointsRepo* futureRepo;
    TBaseData* dataSetPontosFuturos = nullptr;
    std::unique_ptr<TInventoryModel> currentInventory;
    std::vector<std::unique_ptr<TAccountClubModel>> memberships;
    std::vector<TFilterProps> m_filters; // the search in force
    bool m_shown = false;
    bool m_stockByClub = false;
    TDateTime m_stockDay;
    bool m_dateShowedByClub = false; // what inventoryByDateBtn showed last
};
