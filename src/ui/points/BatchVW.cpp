/*
 * Lists the live batches in the grid and hosts two entry panels, one for buying and one for
 * transferring, stacked in the form area with only one visible at a time. startEntry records which
 * kind of entry is wanted in m_transfer, shows that panel, calls addBtnClick and renames the edit
 * tab. LoadRecord and saveBtnClick then forward to whichever panel entryPanel() picks from that
 * flag. A panel's saveRequested goes through TrySave, and its done signal refreshes the grid
 * before the base save handling runs.
 */
#include "BatchVW.h"

#include "BatchBuyPanel.h"
#include "BatchTransferPanel.h"

#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/PlanTypeRepo.h"
#include "points/BatchRepo.h"
#include "points/InventoryRepo.h"
#include "points/RemoveBatchUseCase.h"
#include "registers/AccountClubRepo.h"
#include "screens/ToolbarIcons.h"

#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TBatchView::TBatchView(QWidget* parent)
    : TBaseView(parent), repo(TSingleton<TBatchRepo>::GetInstance()) {
    setWindowTitle(QStringLiteral("Lote Movimento"));
    buyBtn = AddToolButton(toolbar, "buyBtn", QStringLiteral("Compra de pontos"),
                           QStyle::SP_CustomBase, [this] { buyBtnClick(); });
    // the main toolbar's cart: the check mark means confirming, never buying
    buyBtn->setIcon(ToolbarIcon(QStringLiteral("buysBtn")));
    transferBtn = AddToolButton(toolbar, "transferBtn", QStringLiteral("Transferência de pontos"),
                                QStyle::SP_ArrowRight, [this] { transferBtnClick(); });

    // The panels share one vertical layout in formFields, and the stretch added after them keeps
    // them at the top.
    auto* panels = new QVBoxLayout(formFields);
    const TBatchRepos repos{repo, TSingleton<TInventoryRepo>::GetInstance(),
                            TSingleton<TAccountCardRepo>::GetInstance(),
                            TSingleton<TPlanTypeRepo>::GetInstance(),
                            TSingleton<TAccountClubRepo>::GetInstance()};
    buyPanel = new TBatchBuyPanel(repos, formFields);
    transferPanel = new TBatchTransferPanel(repos, formFields);
    for (TBatchEntryPanel* panel : {static_cast<TBatchEntryPanel*>(buyPanel),
                                    static_cast<TBatchEntryPanel*>(transferPanel)}) {
        panels->addWidget(panel);
        // Both panels start hidden, and startEntry shows exactly one of them.
        panel->hide();
        connect(panel, &TBatchEntryPanel::saveRequested, this, [this] { TrySave(); });
        // The qualified call runs the base class's save handling, not this class's override, which
        // would forward to the panel again.
        connect(panel, &TBatchEntryPanel::done, this, [this] {
            GridDataSet()->Refresh();
            TBaseView::saveBtnClick();
        });
    }
    panels->addStretch();
    // each panel has its own Save
    panelBtns->hide();
}

TBatchView::~TBatchView() = default;

void TBatchView::showEvent(QShowEvent* event) {
    TBaseView::showEvent(event);
    // showEvent fires on every show, so this flag limits the dataset load and InitView to the
    // first one.
    if (m_shown)
        return;
    m_shown = true;
    TryRun([this] {
        SetGridDataSet(repo->GetDataSetActives());
        InitView(QStringLiteral("Movimento de pontos"));
        // These buttons are hidden after InitView; a new entry starts from buyBtn or transferBtn,
        // and an existing batch is never edited.
        updateBtn->hide();
        searchBtn->hide();
        addBtn->hide();
    });
}

bool TBatchView::HasRecord() {
    // A row index below zero means no current row, so a non-empty dataset with nothing selected
    // still counts as having no record.
    return GridDataSet() && !GridDataSet()->IsEmpty() && GridDataSet()->CurrentRow() >= 0;
}

void TBatchView::RemoveRecord() {
    TRemoveBatchUseCase remove;
    // The use case reports failure through its return value; its lastError is shown and the grid
    // is left untouched.
    if (!remove.Run(GridDataSet()->fstr(QStringLiteral("id")))) {
        MsgError(remove.lastError);
        return;
    }
    GridDataSet()->Refresh();
    // Removing a batch can change sale costs, so the inventory repository is told after the grid
    // is read again.
    TSingleton<TInventoryRepo>::GetInstance()->TellSaleCostChanges();
}

// ---- an entry ---------------------------------------------------------------------------

void TBatchView::buyBtnClick() {
    startEntry(false);
}

void TBatchView::transferBtnClick() {
    startEntry(true);
}

TBatchEntryPanel* TBatchView::entryPanel() const {
    if (m_transfer)
        return transferPanel;
    return buyPanel;
}

void TBatchView::startEntry(bool transfer) {
    // The flag is set first because entryPanel(), used by LoadRecord and saveBtnClick, picks the
    // panel from it.
    m_transfer = transfer;
    buyPanel->setVisible(!transfer);
    transferPanel->setVisible(transfer);
    addBtnClick();
    page->setTabText(page->indexOf(abaCadastro), transfer
                                                     ? QStringLiteral("Transferência de pontos")
                                                     : QStringLiteral("Compra de pontos"));
}

void TBatchView::LoadRecord(bool) {
    entryPanel()->Open();
}

void TBatchView::saveBtnClick() {
    entryPanel()->Save();
}
