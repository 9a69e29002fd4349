#pragma once

#include "cards/AccountCardModel.h"
#include "cards/AccountCardRepo.h"
#include "screens/RegisterVW.h"

#include <memory>
#include <vector>

class QToolButton;
class TInvoicePage;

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

    // opens the invoice page on the card under the cursor
    void invoiceCardBtnClick();

    QToolButton* invoiceCardBtn;
    TInvoicePage* abaFatura;

protected:
    TBaseData* OpenGrid() override;

private:
    void buildEditPage();

    TAccountCardRepo* repo;
    std::unique_ptr<TAccountCardModel> currentCard;
    std::vector<std::unique_ptr<TSelectModel>> accountChoices;
};
