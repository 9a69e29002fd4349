#pragma once

#include "cards/AccountCardModel.h"
#include "finance/PlanTypeModel.h"
#include "points/BatchModel.h"
#include "registers/AccountClubModel.h"
#include "screens/BaseVW.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TBatchRepo;
class TEditQx;
struct TInventoryCostModel;

// Purchases and transfers of points: the live batches, and the entry of a new one with its
// cost per 1K, balances and history worked out while the user types. A batch is never edited.
class TBatchView : public TBaseView {
    Q_OBJECT
public:
    explicit TBatchView(QWidget* parent = nullptr);
    ~TBatchView() override;

    void LoadRecord(bool isNew) override;
    bool HasRecord() override;
    void RemoveRecord() override;
    void updateBtnClick() override {} // a batch is never edited
    // posts the purchase or the transfer on the edit page
    void saveBtnClick() override;

    void buyBtnClick();
    void transferBtnClick();

    // purchase, while typing
    void RefreshBuyFigures();
    void BuildBuyHistoric();
    void pay_addBtnClick();
    void pay_removeBtnClick();

    // transfer, while typing
    void trpg_createdatExit();
    void trpg_accountClubSourceIdChange();
    void LoadDestinations();
    void trpg_quantityExit();
    void cartBuyQuantityChange(int index);
    void trpg_bonusSourceExit();
    void trpg_bonusDestinyExit();
    void RefreshTransferFigures();
    void BuildTransferHistoric();
    void newSaleMilesClick();
    void milesPostBtnClick();
    void milesCancelBtnClick();
    void milesRemoveBtnClick();

    TBatchModel* CurrentBatch() const { return currentBatch.get(); }
    bool TransferOnPage() const { return m_transfer; }

    // The operation word of a transfer's history: "Transferencia" without a source bonus,
    // else "Boomerang"; followed by the effective bonus when it is above zero and defined.
    static QString TransferWord(double bonusSource, double bonusDestiny);

    QToolButton* buyBtn;
    QToolButton* transferBtn;

    // purchase
    QWidget* buyPanel;
    QLineEdit* buy_seq;
    QLineEdit* buy_createdat;
    TEditQx* buy_quantity;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QComboBox* buy_accountClubId;
    QLineEdit* buy_historic;
    QComboBox* pay_accountcardid;
    TEditQx* pay_amount;
    QComboBox* pay_planid;
    QLineEdit* pay_installments;
    QPushButton* pay_addBtn;
    QPushButton* pay_removeBtn;
    QListWidget* pay_list;
    QLabel* buy_cost1k;
    QLabel* buy_totalCost;
    QPushButton* saveBuyBtn;

    // transfer
    QWidget* transferPanel;
    QLineEdit* trpg_seq;
    QLineEdit* trpg_createdat;
    TEditQx* trpg_quantity;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton4;
    QComboBox* trpg_accountClubSourceId;
    QCheckBox* sameClubCheck;
    TEditQx* trpg_bonusSource;
    QLineEdit* trpg_creditbonussourceat;
    QComboBox* trpg_accountClubId;
    TEditQx* trpg_bonusDestiny;
    QLineEdit* trpg_creditbonusdestinyat;
    QLineEdit* trpg_historic;
    QLineEdit* trpg_creditat;
    QLabel* transf_inventoryAvailable;
    QLabel* transf_inventory_cost1k;
    QLabel* transf_inventory_back;
    QLabel* transf_inventory_remain;
    QLabel* transf_inventory_destiny_Available;
    QLabel* transf_cost1k;
    QLabel* transf_inventory_make;
    QLabel* transf_inventory_final;
    QComboBox* cartBuyQuantity;
    TEditQx* trpg_quantitybuy;
    QPushButton* SpeedButton8;
    QPushButton* SpeedButton7;
    QLabel* cartBuyCost1K;
    QTabWidget* pageTrPg;
    QWidget* tabPagamento;
    QWidget* tabDadosPagamento;
    QListWidget* trpg_list;
    QPushButton* newSaleMiles;
    QPushButton* milesRemoveBtn;
    QComboBox* trpg_accountcardid;
    TEditQx* trpg_amount;
    QComboBox* trpg_planid;
    QLineEdit* trpg_installments;
    QPushButton* milesPostBtn;
    QPushButton* milesCancelBtn;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildBuyPanel();
    void buildTransferPanel();
    void startEntry(bool transfer);
    void showPaymentData(bool show);
    // a payment read from the payment fields of a panel; refuses a missing card or plan
    std::unique_ptr<TBatchPaymentModel> readPayment(QComboBox* card, TEditQx* amount,
                                                    QComboBox* plan, QLineEdit* installments,
                                                    QLineEdit* operationDate);
    // the panel's controls and payments copied into currentBatch, with the last movements of
    // destination and source at its date
    void readBatch();
    // the costs of currentBatch; false when they cannot be worked out
    bool calculate(TInventoryCostModel& cost);
    const TAccountClubModel* chosen(const QComboBox* combo) const;
    void setTransferFiguresUnknown();

    TBatchRepo* repo;
    std::unique_ptr<TBatchModel> currentBatch;
    bool m_transfer = false;
    bool m_shown = false;
    // what the combo boxes and lists hold
    std::vector<std::unique_ptr<TAccountClubModel>> memberships;
    std::vector<std::unique_ptr<TAccountClubModel>> destinations;
    std::vector<std::unique_ptr<TAccountCardModel>> cards;
    std::vector<std::unique_ptr<TPlanTypeModel>> plans;
    std::vector<std::unique_ptr<TBatchPaymentModel>> buyPayments;
    std::vector<std::unique_ptr<TBatchPaymentModel>> transferPayments;
};
