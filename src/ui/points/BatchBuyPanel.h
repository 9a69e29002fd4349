#pragma once

#include "BatchEntryPanel.h"

class QListWidget;

// The purchase panel `buyPanel` of the batch screen: points bought into a membership, paid
// with cards, with the cost per 1K and the total worked out while the user types.
class TBatchBuyPanel : public TBatchEntryPanel {
    Q_OBJECT
public:
    TBatchBuyPanel(const TBatchRepos& repos, QWidget* parent = nullptr);
    ~TBatchBuyPanel() override;

    void Open() override;

    void RefreshBuyFigures();
    void BuildBuyHistoric();
    void pay_addBtnClick();
    void pay_removeBtnClick();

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
};
