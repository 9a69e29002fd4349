#pragma once

#include "BatchEntryPanel.h"

class QCheckBox;
class QListWidget;
class QTabWidget;

// The transfer panel `transferPanel` of the batch screen: points sent from one membership to
// another, part of them bought in a cart, with the balances of both sides, the cost per 1K and
// the history worked out while the user types.
class TBatchTransferPanel : public TBatchEntryPanel {
    Q_OBJECT
public:
    TBatchTransferPanel(const TBatchRepos& repos, QWidget* parent = nullptr);
    ~TBatchTransferPanel() override;

    void Open() override;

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

    // The operation word of a transfer's history: "Transferencia" without a source bonus,
    // else "Boomerang"; followed by the effective bonus when it is above zero and defined.
    static QString TransferWord(double bonusSource, double bonusDestiny);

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

private:
    void showPaymentData(bool show);
    void setTransferFiguresUnknown();

    std::vector<std::unique_ptr<TAccountClubModel>> destinations;

protected:
    // the points leaving the source beyond those still valid on the transfer's day are asked
    bool confirmPost() override;
};
