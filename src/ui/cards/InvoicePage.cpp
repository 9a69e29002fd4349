/*
 * Builds a card's invoice tab. The left side holds a year combo and tools for closing, reopening
 * and paying ahead. Below them a stack shows either the invoice grid or one of the close, advance
 * and purchase panels. The right side holds the purchase grid with its tools and context menu.
 * Both grids show datasets held by TAcCardInvoiceRepo, and its current invoice row is what every
 * action reads. Each change runs through a use case; refreshLists then reloads both lists while
 * keeping the same invoice selected.
 */
#include "InvoicePage.h"

#include "CardPurchasePanel.h"

#include "base/Exception.h"
#include "cards/AcCardInvoiceRepo.h"
#include "cards/AccountCardModel.h"
#include "cards/AdvanceInvoiceUseCase.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/InvocePayementModel.h"
#include "cards/RemoveAdvanceUseCase.h"
#include "cards/ReopenInvoiceUseCase.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/AdjustDueDateUseCase.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/PlanTypeModel.h"
#include "finance/RemoveFinancialForecastUseCase.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/ControlBinding.h"
#include "screens/DataGrid.h"
#include "screens/EditFields.h"
#include "screens/qx_edits_dx.h"
#include "settings/RegistroWin.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A row for tool buttons, ending in a stretch.
QWidget* toolRow(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last; widgets inserted before it sit at the left.
    row->addStretch();
    return bar;
}

// the amount of the invoice under the cursor
Money invoiceAmount(TAcCardInvoiceRepo* invoices) {
    TBaseData* list = invoices->DataClient();
    // No list or no current row gives an empty Money, so a card without invoices proposes nothing
    // to pay.
    return list && list->CurrentRow() >= 0 ? list->fmoney(QStringLiteral("amount")) : Money();
}

} // namespace

TInvoicePage::TInvoicePage(TAcCardInvoiceRepo* invoices, TPlanTypeRepo* plans,
                           TFinancialForecastRepo* forecasts, TRunAction run,
                           const QString& preferences, QWidget* parent)
    : QWidget(parent), invoices(invoices), m_plans(plans), m_run(std::move(run)),
      m_preferences(preferences) {
    setObjectName(QStringLiteral("abaFatura"));
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* tools = toolRow(left);
    ToolButton1 = TBaseView::AddToolButton(
        tools, "ToolButton1", QStringLiteral("Fechar a fatura - Quita todas as contas da fatura"),
        QStyle::SP_DialogApplyButton, [this] { m_run([this] { ToolButton1Click(); }); });
    ToolButton3 = TBaseView::AddToolButton(
        tools, "ToolButton3", QStringLiteral("Reabrir fatura - reabre todas as contas da fatura"),
        QStyle::SP_MediaSkipBackward, [this] { m_run([this] { ToolButton3Click(); }); });
    ToolButton12 = TBaseView::AddToolButton(
        tools, "ToolButton12",
        QStringLiteral(
            "Adiantar valor - Adiciona valor na fatura caso pague adiantado algum valor"),
        QStyle::SP_ArrowForward, [this] { m_run([this] { ToolButton12Click(); }); });
    cbInoviceYear = new QComboBox(tools);
    cbInoviceYear->setObjectName(QStringLiteral("cbInoviceYear"));
    auto* toolsRow = static_cast<QHBoxLayout*>(tools->layout());
    // The combo is inserted before the trailing stretch so it follows the buttons.
    toolsRow->insertWidget(toolsRow->count() - 1, cbInoviceYear);
    leftLayout->addWidget(tools);
    // The grid and the three panels are pages of one stack, so only one shows at a time;
    // HidePanels goes back to the grid.
    invoiceColumn = new QStackedWidget(left);
    gridFaturas = new TDataGrid(invoiceColumn);
    gridFaturas->setObjectName(QStringLiteral("gridFaturas"));
    invoiceColumn->addWidget(gridFaturas);
    closeInvoicePanel = buildClosePanel();
    advanceInvoicePanel = buildAdvancePanel();
    // The purchase panel gets the same runner, so its refusals are shown like the page's own.
    billsInvoicePanel = new TCardPurchasePanel(plans, forecasts, m_run, invoiceColumn);
    for (QWidget* panel :
         {closeInvoicePanel, advanceInvoicePanel, static_cast<QWidget*>(billsInvoicePanel)})
        invoiceColumn->addWidget(panel);
    leftLayout->addWidget(invoiceColumn, 1);
    splitter->addWidget(left);
    splitter->addWidget(buildPurchaseColumn());
    // The purchase column takes the extra width.
    splitter->setStretchFactor(1, 1);

    // Open blocks this signal while refilling the combo and then calls the change handler itself,
    // once.
    connect(cbInoviceYear, &QComboBox::currentIndexChanged, this,
            [this] { m_run([this] { cbInoviceYearChange(); }); });
    connect(billsInvoicePanel, &TCardPurchasePanel::showRequested, this,
            [this] { invoiceColumn->setCurrentWidget(billsInvoicePanel); });
    connect(billsInvoicePanel, &TCardPurchasePanel::closed, this,
            [this] { closeInvoiceCloseClick(); });
    // After a purchase is written, the grid comes back and both lists reload.
    connect(billsInvoicePanel, &TCardPurchasePanel::done, this, [this] {
        HidePanels();
        refreshLists();
    });
}

TInvoicePage::~TInvoicePage() = default;

// ---- invoices ---------------------------------------------------------------------------

QWidget* TInvoicePage::buildClosePanel() {
    auto* panel = new QWidget(invoiceColumn);
    panel->setObjectName(QStringLiteral("closeInvoicePanel"));
    TEditFields fields(panel);
    fields.AddMasked(QStringLiteral("pay_paidAt"), QStringLiteral("Data evento"),
                     TBaseView::DateMask);
    TEditQx* amount = fields.AddMoney(QStringLiteral("pay_amount"), QStringLiteral("Valor Fatura"));
    // The difference is display only; pay_amountExit computes it.
    fields.AddMoney(QStringLiteral("pay_expense"), QStringLiteral("Diferença(Demais despesas)"))
        ->setEnabled(false);
    fields.AddDropDownList(QStringLiteral("pay_bankPlanId"),
                           QStringLiteral("Pagando em qual banco"));
    fields.AddText(QStringLiteral("pay_historic"), QStringLiteral("Histórico para o financeiro"),
                   64);
    fields.AddDropDownList(QStringLiteral("pay_expensePlanId"),
                           QStringLiteral("Lançar as demais despesas como"));
    fields.AddText(QStringLiteral("pay_expenseHistoric"), QStringLiteral("Histórico da despesa"),
                   64);
    // Leaving the amount field recomputes the difference and the account offered for it.
    connect(amount, &QLineEdit::editingFinished, this,
            [this] { m_run([this] { pay_amountExit(); }); });
    AddPanelButtons(
        panel, "closeInvoiceClose", "closeInvoiceConfirmBtn", [this] { closeInvoiceCloseClick(); },
        [this] { m_run([this] { closeInvoiceConfirmBtnClick(); }); });
    return panel;
}

QWidget* TInvoicePage::buildAdvancePanel() {
    auto* panel = new QWidget(invoiceColumn);
    panel->setObjectName(QStringLiteral("advanceInvoicePanel"));
    TEditFields fields(panel);
    fields.AddMasked(QStringLiteral("adv_paidAt"), QStringLiteral("Data evento"),
                     TBaseView::DateMask);
    fields.AddMoney(QStringLiteral("adv_amount"), QStringLiteral("Adiantamento"));
    fields.AddDropDownList(QStringLiteral("adv_bankPlanId"),
                           QStringLiteral("Pagando em qual banco"));
    fields.AddText(QStringLiteral("adv_historic"), QStringLiteral("Histórico"), 64);
    fields.AddDropDownList(QStringLiteral("adv_expensePlanId"),
                           QStringLiteral("Plano de contas do adiantamento - Outras entradas"));
    AddPanelButtons(
        panel, "advanceInvoiceCloseBtn", "advanceInvoiceConfirmBtn",
        [this] { closeInvoiceCloseClick(); },
        [this] { m_run([this] { advanceInvoiceConfirmBtnClick(); }); });
    return panel;
}

void TInvoicePage::Open(const QString& cardId, const QString& cardName, int cardDueDay) {
    invoiceCardId = cardId;
    invoiceCardName = cardName;
    invoiceCardDueDay = cardDueDay;
    // late in the year the open invoice may well be next year's
    const int openYear = invoices->OpenInvoiceYear(invoiceCardId);
    // Without a positive open-invoice year the current year is used. It is added to the combo when
    // the card has no invoices in that year yet.
    const QString year = QString::number(openYear > 0 ? openYear : QDate::currentDate().year());
    {
        // Blocking stops the refill from firing a year change per item. The single call after the
        // block loads the lists once.
        const QSignalBlocker quiet(cbInoviceYear);
        cbInoviceYear->clear();
        cbInoviceYear->addItems(invoices->GetYears(invoiceCardId));
        if (cbInoviceYear->findText(year) < 0)
            cbInoviceYear->addItem(year);
        cbInoviceYear->setCurrentText(year);
    }
    cbInoviceYearChange();
    // The card view reacts by showing the tab with this caption.
    emit showRequested(QStringLiteral("Fatura %1").arg(invoiceCardName));
    HidePanels();
}

void TInvoicePage::cbInoviceYearChange() {
    // Before Open the page has no card and does nothing.
    if (invoiceCardId.isEmpty())
        return;
    TBaseData* list =
        invoices->GetDataSetActives(invoiceCardId, cbInoviceYear->currentText().toInt());
    gridFaturas->SetDataSet(list);
    // The purchase dataset is bound again after the invoice list reloads.
    gridCompras->SetDataSet(invoices->dataPurchases());
    // the first invoice still open, else the last one; found without moving the cursor, which
    // loads an invoice's purchases wherever it stops
    const int status = list->FieldIndex(QStringLiteral("status"));
    // Starts at the last row; with an empty list it stays -1 and the cursor is left alone.
    // Example: statuses closed, closed, opened, opened choose row 2, which is set as RecNo 3
    // because RecNo counts from one.
    int shown = list->Count() - 1;
    for (int row = 0; row < list->Count(); ++row)
        if (list->Value(row, status).toInt() == int(EnumInvoiceCardStatus::Opened)) {
            shown = row;
            break;
        }
    if (shown >= 0)
        list->SetRecNo(shown + 1);
}

QString TInvoicePage::invoiceId() const {
    TBaseData* list = invoices->DataClient();
    // An empty id is how readPayment learns that no invoice is selected.
    return list && list->CurrentRow() >= 0 ? list->fstr(QStringLiteral("id")) : QString();
}

QString TInvoicePage::invoiceLabel() const {
    TBaseData* list = invoices->DataClient();
    if (!list || list->CurrentRow() < 0)
        return invoiceCardName;
    // Example: month 3 of a year Y on card "Visa" gives "03/Y Visa".
    return QStringLiteral("%1/%2 %3")
        .arg(list->fint(QStringLiteral("month_")), 2, 10, QLatin1Char('0'))
        .arg(list->fint(QStringLiteral("year_")))
        .arg(invoiceCardName);
}

TDateTime TInvoicePage::invoiceDueDate() const {
    TBaseData* list = invoices->DataClient();
    if (!list || list->CurrentRow() < 0)
        return TDateTime();
    // Built from the current row's year, month and due day instead of being read from the row.
    return TAccountCardModel::InvoiceDueDate(list->fint(QStringLiteral("year_")),
                                             list->fint(QStringLiteral("month_")),
                                             list->fint(QStringLiteral("dueday")));
}

void TInvoicePage::showPanel(QWidget* panel, QWidget* focus) {
    invoiceColumn->setCurrentWidget(panel);
    // The caller picks the first field to edit.
    focus->setFocus(Qt::OtherFocusReason);
}

void TInvoicePage::HidePanels() {
    invoiceColumn->setCurrentWidget(gridFaturas);
    gridFaturas->setFocus(Qt::OtherFocusReason);
}

void TInvoicePage::closeInvoiceCloseClick() {
    HidePanels();
}

void TInvoicePage::refreshLists() {
    if (TBaseData* list = invoices->DataClient()) {
        // The current invoice id is saved before Refresh. The cursor then walks from the first row
        // until it finds that id; if the invoice is gone, the loop runs to the end.
        const QString shown = invoiceId();
        list->Refresh();
        for (list->First(); !list->Eof(); list->Next())
            if (list->fstr(QStringLiteral("id")) == shown)
                break;
    }
    // The purchases are reloaded after the invoice cursor has been placed.
    invoices->LoadPurchases();
}

void TInvoicePage::ToolButton1Click() {
    // Each FillPlans call appends to planChoices, so models from earlier openings stay alive
    // alongside the new ones.
    FillPlans(PanelControl<QComboBox>(closeInvoicePanel, "pay_bankPlanId"), {kCashOrBank}, *m_plans,
              planChoices);
    FillPlans(PanelControl<QComboBox>(closeInvoicePanel, "pay_expensePlanId"), {kExpense}, *m_plans,
              planChoices);
    currentInvoiceModel = std::make_unique<TInvocePayementModel>();
    currentInvoiceModel->historic = QStringLiteral("Fatura %1").arg(invoiceLabel());
    currentInvoiceModel->amount = invoiceAmount(invoices);
    // what the user is shown, which the closing compares with the invoice as it is then
    currentInvoiceModel->invoiceAmount = currentInvoiceModel->amount;
    currentInvoiceModel->dueAt = invoiceDueDate();
    // never a payment in the future
    const TDateTime today = TDateTime::fromDate(QDate::currentDate());
    // A due date still ahead of today is paid today; a past due date is used as it is.
    currentInvoiceModel->paidAt =
        currentInvoiceModel->dueAt > today ? today : currentInvoiceModel->dueAt;
    TBaseForm::ObjectToControls(closeInvoicePanel, currentInvoiceModel.get(), TEditFields::kTag,
                                QStringLiteral("pay_"));
    // The difference account and its history stay locked until pay_amountExit finds a difference.
    PanelControl<QWidget>(closeInvoicePanel, "pay_expensePlanId")->setEnabled(false);
    PanelControl<QWidget>(closeInvoicePanel, "pay_expenseHistoric")->setEnabled(false);
    showPanel(closeInvoicePanel, PanelControl<QWidget>(closeInvoicePanel, "pay_paidAt"));
}

void TInvoicePage::pay_amountExit() {
    // There is nothing to compare with until a closing or advance has built a model.
    if (!currentInvoiceModel)
        return;
    const Money paid = PanelControl<TEditQx>(closeInvoicePanel, "pay_amount")->AsMoney();
    const Money due = currentInvoiceModel->invoiceAmount;
    auto* plan = PanelControl<QComboBox>(closeInvoicePanel, "pay_expensePlanId");
    auto* historic = PanelControl<QLineEdit>(closeInvoicePanel, "pay_expenseHistoric");
    plan->setEnabled(paid != due);
    historic->setEnabled(paid != due);
    // Example: invoice 500 paid as 520 gives a difference of 20 on an expense plan; 480 gives -20
    // on a revenue plan; equal amounts lock both fields and clear them.
    PanelControl<TEditQx>(closeInvoicePanel, "pay_expense")->setAsMoney(paid - due);
    // a refill keeps the account already chosen when it is still offered
    const auto planId = [plan](int index) {
        // Each item's data holds the TPlanTypeModel pointer set by FillPlans; index -1 means
        // nothing is chosen.
        return index < 0 ? QString()
                         : static_cast<const TPlanTypeModel*>(ComboItemObject(plan, index))->id;
    };
    // The chosen id is copied before FillPlans clears and refills the combo. If that plan is in
    // the new list it is chosen again; otherwise nothing stays chosen.
    const auto refill = [&](EnumKind kind) {
        const QString chosen = planId(plan->currentIndex());
        FillPlans(plan, {kind}, *m_plans, planChoices);
        for (int i = 0; i < plan->count(); ++i)
            if (!chosen.isEmpty() && planId(i) == chosen)
                plan->setCurrentIndex(i);
    };
    if (paid > due) {
        refill(kExpense);
        historic->setText(QStringLiteral("Demais despesas fatura %1").arg(invoiceLabel()));
    } else if (paid < due) {
        refill(kRevenue);
        historic->setText(QStringLiteral("Outras receitas fatura %1").arg(invoiceLabel()));
    } else {
        plan->setCurrentIndex(-1);
        historic->clear();
    }
}

TInvocePayementModel TInvoicePage::readPayment(const QString& prefix) {
    // Any prefix other than "pay_" reads the advance panel.
    QWidget* panel = prefix == QLatin1String("pay_") ? closeInvoicePanel : advanceInvoicePanel;
    TInvocePayementModel payment;
    TBaseForm::ControlsToObject(panel, &payment, TEditFields::kTag, prefix);
    // This is the amount shown when the panel opened, not the invoice's amount as it is now.
    payment.invoiceAmount = currentInvoiceModel ? currentInvoiceModel->invoiceAmount : Money();
    payment.invoiceId = invoiceId();
    payment.accountCardId = invoiceCardId;
    payment.dueAt = invoiceDueDate();
    // The exception is a refusal that m_run shows, since both confirm handlers run through it.
    if (payment.invoiceId.isEmpty())
        throw Exception(QStringLiteral("Nenhum registro selecionado"));
    return payment;
}

void TInvoicePage::closeInvoiceConfirmBtnClick() {
    const TInvocePayementModel payment = readPayment(QStringLiteral("pay_"));
    QString error, field;
    if (!payment.ValidPayment(error, field))
        throw Exception(error, QStringLiteral("pay_") + field);
    // A paid amount that differs from the shown invoice amount needs an account for the
    // difference.
    if (payment.amount != payment.invoiceAmount && payment.expensePlanId.trimmed().isEmpty())
        throw Exception(TInvocePayementModel::DifferenceAccountMissing(),
                        QStringLiteral("pay_expensePlanId"));
    TCloseInvoiceUseCase close;
    // The use case may still refuse. Its message is shown and the panel stays open.
    if (!close.Run(payment)) {
        MsgWarning(close.lastError);
        return;
    }
    HidePanels();
    refreshLists();
}

void TInvoicePage::ToolButton3Click() {
    TReopenInvoiceUseCase reopen;
    // Reopens the invoice under the cursor. On refusal the message is shown and nothing is
    // reloaded.
    if (!reopen.Run(invoiceId())) {
        MsgWarning(reopen.lastError);
        return;
    }
    HidePanels();
    refreshLists();
}

void TInvoicePage::ToolButton12Click() {
    FillPlans(PanelControl<QComboBox>(advanceInvoicePanel, "adv_bankPlanId"), {kCashOrBank},
              *m_plans, planChoices);
    FillPlans(PanelControl<QComboBox>(advanceInvoicePanel, "adv_expensePlanId"), {kOuthersIn},
              *m_plans, planChoices);
    currentInvoiceModel = std::make_unique<TInvocePayementModel>();
    currentInvoiceModel->historic = QStringLiteral("Adiantamento Fatura %1").arg(invoiceLabel());
    // The invoice's whole current amount is proposed as the advance.
    currentInvoiceModel->amount = invoiceAmount(invoices);
    currentInvoiceModel->dueAt = invoiceDueDate();
    currentInvoiceModel->paidAt = TDateTime::fromDate(QDate::currentDate());
    // The plan last used for an advance is proposed again. It is kept in the user's preferences
    // under this page's name and is empty when none was saved.
    currentInvoiceModel->expensePlanId =
        RegistroWin::Read(m_preferences, QStringLiteral("adv_expensePlanId"), QString()).toString();
    TBaseForm::ObjectToControls(advanceInvoicePanel, currentInvoiceModel.get(), TEditFields::kTag,
                                QStringLiteral("adv_"));
    showPanel(advanceInvoicePanel, PanelControl<QWidget>(advanceInvoicePanel, "adv_paidAt"));
}

void TInvoicePage::advanceInvoiceConfirmBtnClick() {
    const TInvocePayementModel payment = readPayment(QStringLiteral("adv_"));
    QString error, field;
    if (!payment.ValidAdvance(error, field))
        throw Exception(error, QStringLiteral("adv_") + field);
    TAdvanceInvoiceUseCase advance;
    if (!advance.Run(payment)) {
        MsgWarning(advance.lastError);
        return;
    }
    // The plan is remembered only after the advance succeeded.
    RegistroWin::Write(m_preferences, QStringLiteral("adv_expensePlanId"), payment.expensePlanId);
    HidePanels();
    refreshLists();
}

// ---- purchases --------------------------------------------------------------------------

QWidget* TInvoicePage::buildPurchaseColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(QStringLiteral("Compras"), column);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    QWidget* tools = toolRow(column);
    // Each purchase button runs its member action through m_run.
    const auto add = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon,
                         void (TInvoicePage::*action)()) {
        return TBaseView::AddToolButton(tools, name, hint, icon,
                                        [this, action] { m_run([&] { (this->*action)(); }); });
    };
    ToolButton6 = add("ToolButton6", QStringLiteral("Nova despesa"), QStyle::SP_FileIcon,
                      &TInvoicePage::ToolButton6Click);
    ToolButton9 = add("ToolButton9", QStringLiteral("Alterar conta"),
                      QStyle::SP_FileDialogDetailedView, &TInvoicePage::ToolButton9Click);
    ToolButton11 = add("ToolButton11", QStringLiteral("Excluir conta"), QStyle::SP_TrashIcon,
                       &TInvoicePage::ToolButton11Click);
    ToolButton14 = add("ToolButton14", QStringLiteral("Atualizar registros"),
                       QStyle::SP_BrowserReload, &TInvoicePage::ToolButton14Click);
    ToolButton8 = add("ToolButton8", QStringLiteral("Nova receita"), QStyle::SP_ArrowUp,
                      &TInvoicePage::ToolButton8Click);
    removeAdvanceBtn = add("removeAdvanceBtn", QStringLiteral("Excluir adiantamento"),
                           QStyle::SP_DialogDiscardButton, &TInvoicePage::removeAdvanceBtnClick);
    layout->addWidget(tools);
    gridCompras = new TDataGrid(column);
    gridCompras->setObjectName(QStringLiteral("gridCompras"));
    layout->addWidget(gridCompras, 1);

    contextMenuBuys = new QMenu(this);
    contextMenuBuys->setObjectName(QStringLiteral("contextMenuBuys"));
    const auto item = [this](const char* name, const QString& text, std::function<void()> run) {
        QAction* action = contextMenuBuys->addAction(text);
        action->setObjectName(QLatin1String(name));
        // Menu entries go through TBaseForm::TryRun, not through the page's runner.
        connect(action, &QAction::triggered, this, [run] { TBaseForm::TryRun(run); });
    };
    item("Copiar2", QStringLiteral("Copiar"), [this] { TBaseForm::CopyCell(gridCompras); });
    item("Somar1", QStringLiteral("Somar"), [this] { TBaseForm::SumColumn(gridCompras); });
    contextMenuBuys->addSeparator();
    item("Filtrar2", QStringLiteral("Filtrar"), [this] { TBaseForm::FilterByCell(gridCompras); });
    item("Limparfiltros2", QStringLiteral("Limpar filtros"), [this] {
        // Only the purchase list's filter is cleared.
        if (TBaseData* purchases = invoices->dataPurchases())
            purchases->filterClear();
    });
    contextMenuBuys->addSeparator();
    item("Ajustarvencimentoparaomesseguinte1",
         QStringLiteral("Ajustar vencimento para o mes seguinte"),
         [this] { Ajustarvencimentoparaomesseguinte1Click(); });
    item("Ajustarvencimentoparaomesanterior1",
         QStringLiteral("Ajustar vencimento para o mes anterior"),
         [this] { Ajustarvencimentoparaomesanterior1Click(); });
    gridCompras->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridCompras, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The grid reports viewport coordinates, which are mapped to the screen for the popup.
        contextMenuBuys->popup(gridCompras->viewport()->mapToGlobal(at));
    });
    return column;
}

void TInvoicePage::openPurchase(qint16 direction, const QString& purchaseId) {
    // The due date of the invoice under the cursor goes with the purchase. It is null when there
    // is none, and the panel then derives it.
    billsInvoicePanel->Open({invoiceCardId, invoiceCardDueDay, invoiceDueDate()}, direction,
                            purchaseId);
}

void TInvoicePage::ToolButton6Click() {
    // Works only after Open has set a card.
    if (!invoiceCardId.isEmpty())
        openPurchase(goOut);
}

void TInvoicePage::ToolButton8Click() {
    if (!invoiceCardId.isEmpty())
        openPurchase(goIn);
}

QString TInvoicePage::purchaseId() const {
    TBaseData* purchases = invoices->dataPurchases();
    // A closed or empty list gives no id, which the change, delete, advance removal and due-date
    // moves all treat as nothing to do.
    return purchases && purchases->Active() && !purchases->IsEmpty()
               ? purchases->fstr(QStringLiteral("id"))
               : QString();
}

void TInvoicePage::ToolButton9Click() {
    const QString id = purchaseId();
    // goOut is passed, but the panel takes an existing purchase's side from its stored model.
    if (!id.isEmpty())
        openPurchase(goOut, id);
}

void TInvoicePage::ToolButton11Click() {
    const QString id = purchaseId();
    // The use case words the question for this purchase; any answer but yes cancels.
    if (id.isEmpty() || MsgConfirm(TRemoveFinancialForecastUseCase::Question(id)) != mrYes)
        return;
    TRemoveFinancialForecastUseCase remove;
    if (!remove.Run(id)) {
        MsgWarning(remove.lastError);
        return;
    }
    // refreshLists reloads the invoices as well as the purchases, keeping the same invoice
    // selected.
    refreshLists();
}

void TInvoicePage::removeAdvanceBtnClick() {
    const QString id = purchaseId();
    if (id.isEmpty() || MsgConfirm(TRemoveAdvanceUseCase::Question(id)) != mrYes)
        return;
    TRemoveAdvanceUseCase remove;
    if (!remove.Run(id)) {
        MsgWarning(remove.lastError);
        return;
    }
    refreshLists();
}

void TInvoicePage::ToolButton14Click() {
    // Only the purchases reload; the invoice list keeps its data.
    invoices->LoadPurchases();
}

void TInvoicePage::moveDueDate(int months) {
    const QString id = purchaseId();
    if (id.isEmpty())
        return;
    TAdjustDueDateUseCase adjust;
    // A refused move is silent: only a success reloads the purchases.
    if (adjust.Run(id, months))
        invoices->LoadPurchases();
}

void TInvoicePage::Ajustarvencimentoparaomesseguinte1Click() {
    // +1 moves the due date a month forward and -1 a month back.
    moveDueDate(1);
}

void TInvoicePage::Ajustarvencimentoparaomesanterior1Click() {
    moveDueDate(-1);
}
