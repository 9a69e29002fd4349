/*
 * Builds the card register screen on TRegisterView. It has an edit form for a card's account,
 * name, closing day, due day and limit, and a toolbar button that opens the card's invoices. It
 * also has an invoice tab that starts hidden. The base view drives LoadRecord, saveBtnClick and
 * RemoveRecord. The invoice tab stays hidden until TInvoicePage emits showRequested; it then gets
 * the page's caption and becomes current.
 */
#include "AccountCardVW.h"

#include "InvoicePage.h"

#include "cards/AcCardInvoiceRepo.h"
#include "cards/RemoveAccountCardUseCase.h"
#include "data/BaseSingleton.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/PlanTypeRepo.h"
#include "screens/EditFields.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

TAccountCardView::TAccountCardView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cartões das contas"), QStringLiteral("Cartão"),
                    QStringLiteral("Cartões"), parent),
      repo(TSingleton<TAccountCardRepo>::GetInstance()),
      currentCard(std::make_unique<TAccountCardModel>()) {
    buildEditPage();
    invoiceCardBtn = AddToolButton(toolbar, "invoiceCardBtn", QStringLiteral("Fatura do cartão"),
                                   QStyle::SP_FileDialogListView,
                                   [this] { TryPointing([this] { invoiceCardBtnClick(); }); });
    abaFatura = new TInvoicePage(
        TSingleton<TAcCardInvoiceRepo>::GetInstance(), TSingleton<TPlanTypeRepo>::GetInstance(),
        TSingleton<TFinancialForecastRepo>::GetInstance(),
        [this](const std::function<void()>& action) { return TryPointing(action); }, ClassName(),
        page);
    // The tab is added with no text and hidden. showRequested later sets its caption, makes it
    // visible and switches to it.
    page->addTab(abaFatura, QString());
    page->setTabVisible(page->indexOf(abaFatura), false);
    connect(abaFatura, &TInvoicePage::showRequested, this, [this](const QString& caption) {
        page->setTabText(page->indexOf(abaFatura), caption);
        page->setTabVisible(page->indexOf(abaFatura), true);
        page->setCurrentWidget(abaFatura);
    });
}

TAccountCardView::~TAccountCardView() = default;

// ---- cards ------------------------------------------------------------------------------

void TAccountCardView::buildEditPage() {
    TEditFields fields(formFields);
    fields.AddDropDownList(QStringLiteral("accountid"), QStringLiteral("Conta"));
    fields.AddText(QStringLiteral("name"), QStringLiteral("Cartão"), 32);
    fields.AddInteger(QStringLiteral("closeday"), QStringLiteral("Dia de fechamento da fatura"));
    fields.AddInteger(QStringLiteral("dueDay"), QStringLiteral("Dia de vencimento da fatura"));
    fields.AddMoney(QStringLiteral("creditLimit"), QStringLiteral("Limite do cartão"));
}

TBaseData* TAccountCardView::OpenGrid() {
    return repo->GetDataSetActives();
}

void TAccountCardView::LoadRecord(bool isNew) {
    // A new record starts from an empty model; otherwise the card with the grid's current id is
    // loaded. The account choices are fetched again on every load, replacing the previous set held
    // in accountChoices.
    currentCard = isNew ? std::make_unique<TAccountCardModel>() : repo->GetAccountCard(CurrentId());
    accountChoices = repo->GetSelectModel(QString(), QStringLiteral("account"));
    FillCombo(formFields->findChild<QComboBox*>(QStringLiteral("accountid")), accountChoices);
    ObjectToControls(currentCard.get(), TEditFields::kTag);
}

void TAccountCardView::saveBtnClick() {
    ControlsToObject(currentCard.get(), TEditFields::kTag);
    // Saved is reported only when the repository accepts the post. On refusal the form stays as
    // edited.
    if (repo->Post(*currentCard))
        Saved();
}

void TAccountCardView::RemoveRecord() {
    TRemoveAccountCardUseCase remove;
    // Removed receives both the use case's result and the use case object itself.
    Removed(remove.Run(CurrentId()), remove);
}

// ---- invoices ---------------------------------------------------------------------------

void TAccountCardView::invoiceCardBtnClick() {
    // Nothing happens when the grid has no record.
    if (!HasRecord())
        return;
    TBaseData* cards = GridDataSet();
    // The id, name and due day come from the grid's current row, not from currentCard. The
    // invoices therefore follow the cursor even when the edit form was never loaded.
    abaFatura->Open(cards->fstr(QStringLiteral("id")), cards->fstr(QStringLiteral("name")),
                    cards->fint(QStringLiteral("dueday")));
}
