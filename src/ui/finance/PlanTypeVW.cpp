/*
 * Runs the chart-of-accounts register screen plus a hidden daily-balance tab. The list and form
 * edit TPlanType records through the plan type repository, and an account's kind can be chosen
 * only before it is first saved. The balance tab shows the current account's balances from
 * TPlanBalanceRepo. An optional side panel lists the financial history entries of the selected
 * balance row's day, kept in step through the balances repository's AfterScroll callback, which
 * paneOff and the destructor clear.
 */
#include "PlanTypeVW.h"

#include "FinanceFields.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/FinancialBalanceHistoryRepo.h"
#include "finance/PlanBalanceRepo.h"
#include "finance/PlanTypeRepo.h"
#include "screens/DataGrid.h"
#include "screens/EditFields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the width in pixels given to the balance grid when the entries panel opens; the panel
// gets the rest.
constexpr int kBalanceGridWidth = 475;

TPlanTypeRepo* repo() {
    return TSingleton<TPlanTypeRepo>::GetInstance();
}

TPlanBalanceRepo* balances() {
    return TSingleton<TPlanBalanceRepo>::GetInstance();
}

} // namespace

TPlanTypeView::TPlanTypeView(QWidget* parent)
    : TRegisterView(QStringLiteral("Plano de contas"), QStringLiteral("Plano de contas"),
                    QStringLiteral("Plano de contas"), parent),
      currentPlan(std::make_unique<TPlanType>()) {
    ToolButton9 = AddToolButton(toolbar, "ToolButton9", QStringLiteral("Visualizar o saldo diário"),
                                QStyle::SP_FileDialogListView);
    connect(ToolButton9, &QToolButton::clicked, this,
            [this] { TryRun([this] { showDailyBalances(); }); });

    TEditFields fields(formFields);
    seq = fields.AddText(QStringLiteral("seq"), QStringLiteral("Numero"), 9);
    kind = fields.AddDropDownList(QStringLiteral("kind"), QStringLiteral("Natureza"));
    name = fields.AddText(QStringLiteral("name"), QStringLiteral("Nome"), 50);

    buildBalancePage();
}

// Without this, a later scroll would call into a destroyed view.
TPlanTypeView::~TPlanTypeView() {
    // the balances' repository outlives the screen
    balances()->AfterScroll = nullptr;
}

// The tab is added to the same page as the list and stays hidden until showDailyBalances.
void TPlanTypeView::buildBalancePage() {
    abaSaldos = new QWidget(page);
    abaSaldos->setObjectName(QStringLiteral("abaSaldos"));
    auto* layout = new QVBoxLayout(abaSaldos);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QWidget(abaSaldos);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addStretch();
    ToolButton1 =
        AddToolButton(ToolBar1, "ToolButton1", QStringLiteral("Voltar"), QStyle::SP_ArrowBack);
    ToolButton5 = AddToolButton(ToolBar1, "ToolButton5", QStringLiteral("Lançamentos do dia"),
                                QStyle::SP_FileDialogDetailedView);
    layout->addWidget(ToolBar1);
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { TryRun([this] { closeBalances(); }); });
    connect(ToolButton5, &QToolButton::clicked, this,
            [this] { TryRun([this] { toggleDayEntries(); }); });

    balanceHistorySpliter = new QSplitter(Qt::Horizontal, abaSaldos);
    balanceHistorySpliter->setObjectName(QStringLiteral("balanceHistorySpliter"));
    layout->addWidget(balanceHistorySpliter, 1);
    gridBalance = new TDataGrid(balanceHistorySpliter);
    gridBalance->setObjectName(QStringLiteral("gridBalance"));
    balanceHistorySpliter->addWidget(gridBalance);
    balanceHistoryPanel = new QWidget(balanceHistorySpliter);
    balanceHistoryPanel->setObjectName(QStringLiteral("balanceHistoryPanel"));
    auto* panel = new QVBoxLayout(balanceHistoryPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    gridBalanceHistory = new TDataGrid(balanceHistoryPanel);
    gridBalanceHistory->setObjectName(QStringLiteral("gridBalanceHistory"));
    panel->addWidget(gridBalanceHistory);
    balanceHistorySpliter->addWidget(balanceHistoryPanel);
    // Stretch factor 1 on the panel sends extra width to the history grid.
    balanceHistorySpliter->setStretchFactor(1, 1);
    balanceHistoryPanel->hide();
    AttachContextMenu(gridBalance);
    AttachContextMenu(gridBalanceHistory);

    page->addTab(abaSaldos, QString());
    page->setTabVisible(page->indexOf(abaSaldos), false);
}

TBaseData* TPlanTypeView::OpenGrid() {
    return repo()->GetDataSetActives();
}

void TPlanTypeView::LoadRecord(bool isNew) {
    // A new record starts blank; otherwise the model is loaded by the current grid id.
    currentPlan = isNew ? std::make_unique<TPlanType>() : repo()->GetById(CurrentId());
    kind->clear();
    // The kind list is rebuilt on every load.
    kind->addItems(EnumHelper::KindToList());
    // a saved account keeps its kind
    kind->setEnabled(currentPlan->id.isEmpty());
    ObjectToControls(currentPlan.get(), TEditFields::kTag);
    // A new account shows no kind, so the user must pick one before saveBtnClick accepts it.
    if (isNew)
        kind->setCurrentIndex(-1);
}

void TPlanTypeView::saveBtnClick() {
    ControlsToObject(currentPlan.get(), TEditFields::kTag);
    // The name is checked before the kind; each exception carries the object name of the control
    // at fault.
    if (currentPlan->name.trimmed().isEmpty())
        throw Exception(QStringLiteral("Nome precisa ser preenchido"), name->objectName());
    if (kind->currentIndex() < 0)
        throw Exception(QStringLiteral("Natureza precisa ser selecionada"), kind->objectName());
    // When Post returns false, nothing further happens.
    if (repo()->Post(*currentPlan))
        Saved();
}

void TPlanTypeView::RemoveRecord() {
    // A removal that throws is reported as an error and leaves the list as it was.
    try {
        if (repo()->Remove(CurrentId()))
            GridDataSet()->Refresh();
    } catch (const std::exception& error) {
        MsgError(QString::fromUtf8(error.what()));
    }
}

void TPlanTypeView::showDailyBalances() {
    // Without a current row there is nothing to show.
    if (!HasRecord())
        return;
    // This closes any entries panel left open from a previous account and drops its callback.
    paneOff();
    dataBalance = balances()->GetDataSetActives(CurrentId());
    gridBalance->SetDataSet(dataBalance);
    page->setTabText(page->indexOf(abaSaldos),
                     QStringLiteral("Saldo ") + GridDataSet()->fstr(QStringLiteral("name")));
    page->setTabVisible(page->indexOf(abaSaldos), true);
    page->setCurrentWidget(abaSaldos);
}

void TPlanTypeView::paneOff() {
    m_paneOn = false;
    balances()->AfterScroll = nullptr;
    balanceHistoryPanel->hide();
}

void TPlanTypeView::toggleDayEntries() {
    if (m_paneOn) {
        paneOff();
        return;
    }
    m_paneOn = true;
    // Each move on the balances data set now reloads the entries of the new row.
    balances()->AfterScroll = [this] { TryRun([this] { refreshEntries(); }); };
    refreshEntries();
    const int width = balanceHistorySpliter->width();
    // For example, a 800-pixel splitter is split 475 and 325; a 400-pixel one gets 475 and 1.
    balanceHistorySpliter->setSizes({kBalanceGridWidth, std::max(width - kBalanceGridWidth, 1)});
}

void TPlanTypeView::refreshEntries() {
    // No data set or no current row hides the panel instead of querying.
    if (!dataBalance || dataBalance->CurrentRow() < 0) {
        balanceHistoryPanel->hide();
        return;
    }
    // The entries are looked up by the balance row's planid and factday.
    TBaseData* entries = TSingleton<TFinancialBalanceHistoryRepo>::GetInstance()->GetDataSetActives(
        dataBalance->fstr(QStringLiteral("planid")), dataBalance->fdate(QStringLiteral("factday")));
    gridBalanceHistory->SetDataSet(entries);
    // The panel is shown only when that day has entries.
    balanceHistoryPanel->setVisible(entries->Count() > 0);
}

// This drops the scroll callback before hiding the tab and returning to the list.
void TPlanTypeView::closeBalances() {
    paneOff();
    page->setTabVisible(page->indexOf(abaSaldos), false);
    page->setCurrentWidget(abaGrid);
}
