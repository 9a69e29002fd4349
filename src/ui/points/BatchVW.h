#pragma once

#include "screens/BaseVW.h"

class QToolButton;
class TBatchBuyPanel;
class TBatchEntryPanel;
class TBatchRepo;
class TBatchTransferPanel;

// Purchases and transfers of points: the live batches, and the entry of a new one with its
// cost per 1K, balances and history worked out while the user types. A batch is never edited.
class TBatchView : public TBaseView {
    Q_OBJECT
public:
    explicit TBatchView(QWidget* parent = nullptr);
    ~TBatchView() override;

    // opens the panel of the entry started
    void LoadRecord(bool isNew) override;
    bool HasRecord() override;
    void RemoveRecord() override;
    void updateBtnClick() override {} // a batch is never edited
    // posts the purchase or the transfer on the edit page
    void saveBtnClick() override;

    void buyBtnClick();
    void transferBtnClick();

    bool TransferOnPage() const { return m_transfer; }

    QToolButton* buyBtn;
    QToolButton* transferBtn;
    TBatchBuyPanel* buyPanel;
    TBatchTransferPanel* transferPanel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startEntry(bool transfer);
    TBatchEntryPanel* entryPanel() const;

    TBatchRepo* repo;
    bool m_transfer = false;
    bool m_shown = false;
};
