/*
 * Runs the finance register screen: its grid lists the active entries of the shared financial
 * repository, its form edits one entry, and three side pages (payment, transfer, cash flow) live
 * in the same tab widget as the list. A new entry starts dated today with no direction and an
 * empty plan combo, which is filled only once a direction is chosen. A saved entry opens with its
 * direction, amount, payment day and plan disabled. Saving goes through TPostFinancialUseCase and
 * removal through TRemoveFinancialUseCase. The cash flow page's format is prepared once, on the
 * first show or the first ShowCashFlowOn, whichever comes first.
 */
#include "FinancialVW.h"

#include "CashFlowPage.h"
#include "FinanceFields.h"
#include "PaymentPage.h"
#include "TransferPage.h"

#include "base/Exception.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/CashFlowRepo.h"
#include "finance/FinancialRepo.h"
#include "finance/PostFinancialUseCase.h"
#include "screens/DataGrid.h"
#include "screens/EditFields.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

// OpenGrid and LoadRecord both go through this one singleton repository.
TFinancialRepo* repo() {
    return TSingleton<TFinancialRepo>::GetInstance();
}

} // namespace

template <typename TPage> void TFinancialView::hostSidePage(TPage* tab) {
    AddSidePage(*this, tab);
    connect(tab, &TPage::showRequested, this,
            [this, tab](const QString& caption) { ShowSidePage(*this, tab, caption); });
    connect(tab, &TPage::closed, this, [this, tab] { LeaveSidePage(*this, tab); });
    connect(tab, &TPage::done, this, [this, tab] {
        LeaveSidePage(*this, tab);
        // Only `done` refreshes, so the list shows the rows the page wrote; `closed` leaves the
        // list untouched.
        GridDataSet()->Refresh();
    });
}

TFinancialView::TFinancialView(QWidget* parent)
    : TRegisterView(QStringLiteral("Histórico financeiro"), QStringLiteral("Financeiro"),
                    QStringLiteral("Registro de conta"), parent),
      currentFinancial(std::make_unique<TFinancialModel>()) {
    // Each button only calls Open on its page; the page appears when it emits showRequested, which
    // the connections made below route to ShowSidePage.
    flowBtn = AddToolButton(toolbar, "flowBtn", QStringLiteral("Fluxo de caixa"),
                            QStyle::SP_FileDialogInfoView, [this] { abaFluxoDeCaixa->Open(); });
    ToolButton10 = AddToolButton(toolbar, "ToolButton10",
                                 QStringLiteral("Transferências entre contas / Depósitos / Saques"),
                                 QStyle::SP_ArrowRight, [this] { abaTransfer->Open(); });
    ToolButton3 =
        AddToolButton(toolbar, "ToolButton3", QStringLiteral("Efetuar um pagamento ou recebimento"),
                      QStyle::SP_DialogApplyButton, [this] { abaPay->Open(); });

    TEditFields fields(formFields);
    // directionExit is handed to the opening fields, so the plan combo can be filled once a
    // direction exists.
    const TEntryOpening opening =
        AddEntryOpening(fields, formFields, this, [this] { directionExit(); });
    seq = opening.seq;
    direction = opening.direction;
    planid = opening.planid;
    amount = opening.amount;
    paidat = fields.AddMasked(QStringLiteral("paidat"), QStringLiteral("Data pagamento"), DateMask);
    historic =
        fields.AddText(QStringLiteral("historic"), QStringLiteral("Histórico"), kHistoricSize);
    // The field is at least about 60 average characters of its current font wide.
    historic->setMinimumWidth(historic->fontMetrics().averageCharWidth() * 60);

    PointRefusalAt(QStringLiteral("Entrada ou saída"), direction);
    PointRefusalAt(QStringLiteral("Banco de pagamento"), planid);
    PointRefusalAt(QStringLiteral("Valor deve"), amount);
    PointRefusalAt(QStringLiteral("Data do pagamento"), paidat);

    abaPay = new TPaymentPage(page);
    hostSidePage(abaPay);
    abaTransfer = new TTransferPage(TSingleton<TAccountCardRepo>::GetInstance(), page);
    hostSidePage(abaTransfer);
    // The cash flow page is wired by hand rather than through hostSidePage, since it has no `done`
    // and its closing must not refresh the list.
    abaFluxoDeCaixa = new TCashFlowPage(TSingleton<TCashFlowRepo>::GetInstance(),
                                        TSingleton<TCashFlowRecurrenceRepo>::GetInstance(), page);
    AttachContextMenu(abaFluxoDeCaixa->gridFlow);
    AddSidePage(*this, abaFluxoDeCaixa);
    connect(abaFluxoDeCaixa, &TCashFlowPage::showRequested, this,
            [this](const QString& caption) { ShowSidePage(*this, abaFluxoDeCaixa, caption); });
    // back to the list, which the cash flow leaves as it was
    connect(abaFluxoDeCaixa, &TCashFlowPage::closed, this, [this] {
        page->setCurrentWidget(abaGrid);
        page->setTabVisible(page->indexOf(abaFluxoDeCaixa), false);
    });
}

TFinancialView::~TFinancialView() = default;

TBaseData* TFinancialView::OpenGrid() {
    return repo()->GetDataSetActives();
}

void TFinancialView::showEvent(QShowEvent* event) {
    TRegisterView::showEvent(event);
    prepareCashFlow();
}

// The flag makes PrepareFormat run at most once per view, whether it is reached from showEvent or
// from ShowCashFlowOn.
void TFinancialView::prepareCashFlow() {
    if (m_prepared)
        return;
    m_prepared = true;
    abaFluxoDeCaixa->PrepareFormat();
}

void TFinancialView::ShowCashFlowOn(QDate day) {
    // Preparing first lets OpenDailyOn work on a formatted page even if the view was never shown.
    prepareCashFlow();
    abaFluxoDeCaixa->OpenDailyOn(day);
}

/* ------------------------------------------------------------------ the list and its entries */

void TFinancialView::LoadRecord(bool isNew) {
    // For a new record the plan combo and its items are emptied, so directionExit refills them
    // after a direction is picked.
    if (isNew) {
        currentFinancial = std::make_unique<TFinancialModel>();
        currentFinancial->paidAt = TDateTime::today();
        currentFinancial->direction = -1;
        planid->clear();
        plans.clear();
    } else {
        // A saved record has a fixed direction, so the cash-or-bank plans are loaded at once.
        currentFinancial = repo()->GetModel(CurrentId());
        FillKindCombo(planid, {kCashOrBank}, plans);
    }
    ObjectToControls(currentFinancial.get(), TEditFields::kTag);
    // This is set again after ObjectToControls so the combo shows no choice at all.
    if (isNew)
        direction->setCurrentIndex(-1);
    // a saved entry can only change its description
    for (QWidget* control : {static_cast<QWidget*>(direction), static_cast<QWidget*>(amount),
                             static_cast<QWidget*>(paidat), static_cast<QWidget*>(planid)})
        control->setEnabled(isNew);
}

void TFinancialView::directionExit() {
    if (direction->currentIndex() >= 0 && plans.empty())
        FillKindCombo(planid, {kCashOrBank}, plans);
}

void TFinancialView::saveBtnClick() {
    // A blank or whitespace-only id marks a record that was never saved.
    const bool isNew = currentFinancial->id.trimmed().isEmpty();
    ControlsToObject(currentFinancial.get(), TEditFields::kTag);
    if (isNew) {
        // what is left blank is blank, whatever the new record started with
        currentFinancial->direction = qint16(direction->currentIndex());
        // A date field holding only its mask gives an empty TDateTime instead of the today set in
        // LoadRecord.
        if (OnlyDigits(paidat->text()).isEmpty())
            currentFinancial->paidAt = TDateTime();
        if (planid->currentIndex() < 0)
            currentFinancial->planId.clear();
    }
    TPostFinancialUseCase post;
    // On failure the use case's message is thrown together with the field it names, and Saved is
    // not reached.
    if (!post.Run(*currentFinancial))
        throw Exception(post.lastError, post.lastField);
    Saved();
}

void TFinancialView::RemoveRecord() {
    // a transfer goes whole: the user is told so first
    const QString transfer = TRemoveFinancialUseCase::TransferQuestion(CurrentId());
    // An empty question means no confirmation is needed; any answer other than mrYes cancels the
    // removal.
    if (!transfer.isEmpty() && MsgConfirm(transfer) != mrYes)
        return;
    TRemoveFinancialUseCase remove;
    // The list is refreshed only when the removal succeeds; otherwise the use case's error is
    // shown as a warning.
    if (remove.Run(CurrentId()))
        GridDataSet()->Refresh();
    else
        MsgWarning(remove.lastError);
}
