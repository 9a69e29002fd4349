#include "AccountCardVW.h"

#include "base/Exception.h"
#include "cards/AcCardInvoiceRepo.h"
#include "cards/AdvanceInvoiceUseCase.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/RemoveAccountCardUseCase.h"
#include "cards/ReopenInvoiceUseCase.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/AdjustDueDateUseCase.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/PlanTypeRepo.h"
#include "finance/PostFinancialForecastUseCase.h"
#include "screens/DataGrid.h"
#include "screens/EditFields.h"
#include "screens/qx_edits_dx.h"
#include "settings/RegistroWin.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kOutgoingPlan = QStringLiteral("Conta de saída");
const QString kIncomingPlan = QStringLiteral("Conta de entrada");

QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint,
                        QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

// A row for tool buttons, ending in a stretch.
QWidget* toolRow(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    return bar;
}

template <typename T> T* child(QWidget* root, const char* name) {
    return root->findChild<T*>(QLatin1String(name));
}

// "Voltar" and "Confirmar" at the foot of a panel.
void panelButtons(QWidget* panel, const char* back, const char* confirm,
                  const std::function<void()>& onBack, const std::function<void()>& onConfirm) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* backButton = new QPushButton(QStringLiteral("Voltar"), panel);
    backButton->setObjectName(QLatin1String(back));
    auto* confirmButton = new QPushButton(QStringLiteral("Confirmar"), panel);
    confirmButton->setObjectName(QLatin1String(confirm));
    row->addWidget(backButton);
    row->addWidget(confirmButton);
    static_cast<QFormLayout*>(panel->layout())->addRow(row);
    QObject::connect(backButton, &QPushButton::clicked, panel, [onBack] { onBack(); });
    QObject::connect(confirmButton, &QPushButton::clicked, panel, [onConfirm] { onConfirm(); });
}

// the amount of the invoice under the cursor
Money invoiceAmount(TAcCardInvoiceRepo* invoices) {
    TBaseData* list = invoices->DataClient();
    return list && list->CurrentRow() >= 0 ? list->fmoney(QStringLiteral("amount")) : Money();
}

} // namespace

TAccountCardView::TAccountCardView(QWidget* parent)
    : TRegisterView(QStringLiteral("Cartões das contas"), QStringLiteral("Cartão"),
                    QStringLiteral("Cartões"), parent),
      repo(TSingleton<TAccountCardRepo>::GetInstance()),
      invoices(TSingleton<TAcCardInvoiceRepo>::GetInstance()),
      currentCard(std::make_unique<TAccountCardModel>()) {
    buildEditPage();
    invoiceCardBtn = AddToolButton(toolbar, "invoiceCardBtn", QStringLiteral("Fatura do cartão"),
                                   QStyle::SP_FileDialogListView,
                                   [this] { TryPointing([this] { invoiceCardBtnClick(); }); });
    buildInvoicePage();
}

TAccountCardView::~TAccountCardView() = default;

// ---- cards ------------------------------------------------------------------------------

void TAccountCardView::buildEditPage() {
    TEditFields fields(formFields);
    fields.AddDropDownList(QStringLiteral("accountid"), QStringLiteral("Conta"));
    fields.AddText(QStringLiteral("name"), QStringLiteral("Cartao"), 32);
    fields.AddInteger(QStringLiteral("closeday"), QStringLiteral("Dia de fechamento da fatura"));
    fields.AddInteger(QStringLiteral("dueDay"), QStringLiteral("Dia de vencimento da fatura"));
    fields.AddMoney(QStringLiteral("creditLimit"), QStringLiteral("Limite do cartão"))
        ->setFormato(fFixed);
}

TBaseData* TAccountCardView::OpenGrid() {
    return repo->GetDataSetActives();
}

void TAccountCardView::LoadRecord(bool isNew) {
    currentCard = isNew ? std::make_unique<TAccountCardModel>() : repo->GetAccountCard(CurrentId());
    accountChoices = repo->GetSelectModel(QString(), QStringLiteral("account"));
    FillCombo(child<QComboBox>(formFields, "accountid"), accountChoices);
    ObjectToControls(currentCard.get(), TEditFields::kTag);
}

void TAccountCardView::saveBtnClick() {
    ControlsToObject(currentCard.get(), TEditFields::kTag);
    if (repo->Post(*currentCard))
        Saved();
}

void TAccountCardView::RemoveRecord() {
    TRemoveAccountCardUseCase remove;
    Removed(remove.Run(CurrentId()), remove);
}

// ---- invoice page -----------------------------------------------------------------------

void TAccountCardView::buildInvoicePage() {
    abaFatura = new QWidget(page);
    abaFatura->setObjectName(QStringLiteral("abaFatura"));
    auto* layout = new QHBoxLayout(abaFatura);
    auto* splitter = new QSplitter(Qt::Horizontal, abaFatura);
    layout->addWidget(splitter);

    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* tools = toolRow(left);
    ToolButton1 = AddToolButton(
        tools, "ToolButton1", QStringLiteral("Fechar a fatura - Quita todas as contas da fatura"),
        QStyle::SP_DialogApplyButton, [this] { TryPointing([this] { ToolButton1Click(); }); });
    ToolButton3 = AddToolButton(
        tools, "ToolButton3", QStringLiteral("Reabrir fatura - reabre todas as contas da fatura"),
        QStyle::SP_BrowserReload, [this] { TryPointing([this] { ToolButton3Click(); }); });
    ToolButton12 = AddToolButton(
        tools, "ToolButton12",
        QStringLiteral(
            "Adiantar valor - Adiciona valor na fatura caso pague adiantado algum valor"),
        QStyle::SP_ArrowForward, [this] { TryPointing([this] { ToolButton12Click(); }); });
    cbInoviceYear = new QComboBox(tools);
    cbInoviceYear->setObjectName(QStringLiteral("cbInoviceYear"));
    auto* toolsRow = static_cast<QHBoxLayout*>(tools->layout());
    toolsRow->insertWidget(toolsRow->count() - 1, cbInoviceYear);
    leftLayout->addWidget(tools);
    invoiceColumn = new QStackedWidget(left);
    gridFaturas = new TDataGrid(invoiceColumn);
    gridFaturas->setObjectName(QStringLiteral("gridFaturas"));
    invoiceColumn->addWidget(gridFaturas);
    closeInvoicePanel = buildClosePanel();
    advanceInvoicePanel = buildAdvancePanel();
    billsInvoicePanel = buildBillsPanel();
    for (QWidget* panel : {closeInvoicePanel, advanceInvoicePanel, billsInvoicePanel})
        invoiceColumn->addWidget(panel);
    leftLayout->addWidget(invoiceColumn, 1);
    splitter->addWidget(left);
    splitter->addWidget(buildPurchaseColumn());
    splitter->setStretchFactor(1, 1);

    connect(cbInoviceYear, &QComboBox::currentIndexChanged, this,
            [this] { TryPointing([this] { cbInoviceYearChange(); }); });

    page->addTab(abaFatura, QString());
    page->setTabVisible(page->indexOf(abaFatura), false);
}

QWidget* TAccountCardView::buildClosePanel() {
    auto* panel = new QWidget(invoiceColumn);
    panel->setObjectName(QStringLiteral("closeInvoicePanel"));
    TEditFields fields(panel);
    fields.AddMasked(QStringLiteral("pay_paidAt"), QStringLiteral("Data evento"), DateMask);
    TEditQx* amount = fields.AddMoney(QStringLiteral("pay_amount"), QStringLiteral("Valor Fatura"));
    fields.AddMoney(QStringLiteral("pay_expense"), QStringLiteral("Diferença(Demais despesas)"))
        ->setEnabled(false);
    fields.AddDropDownList(QStringLiteral("pay_bankPlanId"),
                           QStringLiteral("Pagando em qual banco"));
    fields.AddText(QStringLiteral("pay_historic"), QStringLiteral("Histórico para o financeiro"),
                   64);
    fields.AddDropDownList(QStringLiteral("pay_expensePlanId"),
                           QStringLiteral("Demais despesas lançar registrar como"));
    fields.AddText(QStringLiteral("pay_expenseHistoric"), QStringLiteral("Histórico da despesa"),
                   64);
    connect(amount, &QLineEdit::editingFinished, this,
            [this] { TryPointing([this] { pay_amountExit(); }); });
    panelButtons(
        panel, "closeInvoiceClose", "closeInvoiceConfirmBtn", [this] { closeInvoiceCloseClick(); },
        [this] { TryPointing([this] { closeInvoiceConfirmBtnClick(); }); });
    return panel;
}

QWidget* TAccountCardView::buildAdvancePanel() {
    auto* panel = new QWidget(invoiceColumn);
    panel->setObjectName(QStringLiteral("advanceInvoicePanel"));
    TEditFields fields(panel);
    fields.AddMasked(QStringLiteral("adv_paidAt"), QStringLiteral("Data evento"), DateMask);
    fields.AddMoney(QStringLiteral("adv_amount"), QStringLiteral("Adiantamento"));
    fields.AddDropDownList(QStringLiteral("adv_bankPlanId"),
                           QStringLiteral("Pagando em qual banco"));
    fields.AddText(QStringLiteral("adv_historic"), QStringLiteral("Histórico"), 64);
    fields.AddDropDownList(QStringLiteral("adv_expensePlanId"),
                           QStringLiteral("Plano de contas do adiantamento - Outras entradas"));
    panelButtons(
        panel, "advanceInvoiceCloseBtn", "advanceInvoiceConfirmBtn",
        [this] { closeInvoiceCloseClick(); },
        [this] { TryPointing([this] { advanceInvoiceConfirmBtnClick(); }); });
    return panel;
}

void TAccountCardView::invoiceCardBtnClick() {
    if (!HasRecord())
        return;
    TBaseData* cards = GridDataSet();
    invoiceCardId = cards->fstr(QStringLiteral("id"));
    invoiceCardName = cards->fstr(QStringLiteral("name"));
    invoiceCardDueDay = cards->fint(QStringLiteral("dueday"));
    {
        const QSignalBlocker quiet(cbInoviceYear);
        cbInoviceYear->clear();
        cbInoviceYear->addItems(invoices->GetYears(invoiceCardId));
        cbInoviceYear->setCurrentText(QString::number(QDate::currentDate().year()));
    }
    cbInoviceYearChange();
    page->setTabText(page->indexOf(abaFatura), QStringLiteral("Fatura %1").arg(invoiceCardName));
    page->setTabVisible(page->indexOf(abaFatura), true);
    page->setCurrentWidget(abaFatura);
    HidePanels();
}

void TAccountCardView::cbInoviceYearChange() {
    if (invoiceCardId.isEmpty())
        return;
    TBaseData* list =
        invoices->GetDataSetActives(invoiceCardId, cbInoviceYear->currentText().toInt());
    gridFaturas->SetDataSet(list);
    gridCompras->SetDataSet(invoices->dataPurchases());
    // the first invoice still open, else past the last one
    for (list->First(); !list->Eof(); list->Next())
        if (list->fint(QStringLiteral("status")) == int(EnumInvoiceCardStatus::Opened))
            break;
    if (list->Eof() && !list->IsEmpty())
        list->Last();
}

QString TAccountCardView::invoiceId() const {
    TBaseData* list = invoices->DataClient();
    return list && list->CurrentRow() >= 0 ? list->fstr(QStringLiteral("id")) : QString();
}

QString TAccountCardView::invoiceLabel() const {
    TBaseData* list = invoices->DataClient();
    if (!list || list->CurrentRow() < 0)
        return invoiceCardName;
    return QStringLiteral("%1/%2 %3")
        .arg(list->fint(QStringLiteral("month_")), 2, 10, QLatin1Char('0'))
        .arg(list->fint(QStringLiteral("year_")))
        .arg(invoiceCardName);
}

TDateTime TAccountCardView::invoiceDueDate() const {
    TBaseData* list = invoices->DataClient();
    if (!list || list->CurrentRow() < 0)
        return TDateTime();
    return TAccountCardModel::InvoiceDueDate(list->fint(QStringLiteral("year_")),
                                             list->fint(QStringLiteral("month_")),
                                             list->fint(QStringLiteral("dueday")));
}

void TAccountCardView::fillPlans(QComboBox* combo, const EnumKinds& kinds) {
    // wide enough for a plan's name before one is chosen
    combo->setMinimumWidth(combo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    std::vector<std::unique_ptr<TPlanTypeModel>> plans =
        TSingleton<TPlanTypeRepo>::GetInstance()->GetByKind(kinds);
    combo->clear();
    for (const auto& plan : plans)
        combo->addItem(plan->name, ObjectItemData(plan.get()));
    combo->setCurrentIndex(-1);
    for (auto& plan : plans)
        planChoices.push_back(std::move(plan));
}

void TAccountCardView::showPanel(QWidget* panel, QWidget* focus) {
    invoiceColumn->setCurrentWidget(panel);
    focus->setFocus(Qt::OtherFocusReason);
}

void TAccountCardView::HidePanels() {
    invoiceColumn->setCurrentWidget(gridFaturas);
    gridFaturas->setFocus(Qt::OtherFocusReason);
}

void TAccountCardView::closeInvoiceCloseClick() {
    HidePanels();
}

void TAccountCardView::refreshLists() {
    if (TBaseData* list = invoices->DataClient()) {
        const QString shown = invoiceId();
        list->Refresh();
        for (list->First(); !list->Eof(); list->Next())
            if (list->fstr(QStringLiteral("id")) == shown)
                break;
    }
    invoices->LoadPurchases();
}

void TAccountCardView::ToolButton1Click() {
    fillPlans(child<QComboBox>(closeInvoicePanel, "pay_bankPlanId"), {kCashOrBank});
    fillPlans(child<QComboBox>(closeInvoicePanel, "pay_expensePlanId"), {kExpense});
    currentInvoiceModel = std::make_unique<TInvocePayementModel>();
    currentInvoiceModel->historic = QStringLiteral("Fatura %1").arg(invoiceLabel());
    currentInvoiceModel->amount = invoiceAmount(invoices);
    currentInvoiceModel->dueAt = invoiceDueDate();
    // never a payment in the future
    const TDateTime today = TDateTime::fromDate(QDate::currentDate());
    currentInvoiceModel->paidAt =
        currentInvoiceModel->dueAt > today ? today : currentInvoiceModel->dueAt;
    ObjectToControls(closeInvoicePanel, currentInvoiceModel.get(), TEditFields::kTag,
                     QStringLiteral("pay_"));
    child<QWidget>(closeInvoicePanel, "pay_expensePlanId")->setEnabled(false);
    child<QWidget>(closeInvoicePanel, "pay_expenseHistoric")->setEnabled(false);
    showPanel(closeInvoicePanel, child<QWidget>(closeInvoicePanel, "pay_paidAt"));
}

void TAccountCardView::pay_amountExit() {
    const Money paid = child<TEditQx>(closeInvoicePanel, "pay_amount")->AsMoney();
    const Money due = invoiceAmount(invoices);
    auto* plan = child<QComboBox>(closeInvoicePanel, "pay_expensePlanId");
    auto* historic = child<QLineEdit>(closeInvoicePanel, "pay_expenseHistoric");
    plan->setEnabled(paid != due);
    historic->setEnabled(paid != due);
    child<TEditQx>(closeInvoicePanel, "pay_expense")->setAsMoney(paid - due);
    if (paid > due) {
        fillPlans(plan, {kExpense});
        historic->setText(QStringLiteral("Demais despesas fatura %1").arg(invoiceLabel()));
    } else if (paid < due) {
        fillPlans(plan, {kRevenue});
        historic->setText(QStringLiteral("Outras receitas fatura %1").arg(invoiceLabel()));
    } else {
        plan->setCurrentIndex(-1);
        historic->clear();
    }
}

TInvocePayementModel TAccountCardView::readPayment(const QString& prefix) {
    QWidget* panel = prefix == QLatin1String("pay_") ? closeInvoicePanel : advanceInvoicePanel;
    TInvocePayementModel payment;
    ControlsToObject(panel, &payment, TEditFields::kTag, prefix);
    payment.invoiceId = invoiceId();
    payment.accountCardId = invoiceCardId;
    payment.dueAt = invoiceDueDate();
    if (payment.invoiceId.isEmpty())
        throw Exception(QStringLiteral("Nenhum registro selecionado"));
    return payment;
}

void TAccountCardView::closeInvoiceConfirmBtnClick() {
    const TInvocePayementModel payment = readPayment(QStringLiteral("pay_"));
    QString error, field;
    if (!payment.ValidPayment(error, field))
        throw Exception(error, QStringLiteral("pay_") + field);
    if (payment.amount != invoiceAmount(invoices) && payment.expensePlanId.trimmed().isEmpty())
        throw Exception(TInvocePayementModel::DifferenceAccountMissing(),
                        QStringLiteral("pay_expensePlanId"));
    TCloseInvoiceUseCase close;
    if (!close.Run(payment)) {
        MsgWarning(close.lastError);
        return;
    }
    HidePanels();
    refreshLists();
}

void TAccountCardView::ToolButton3Click() {
    TReopenInvoiceUseCase reopen;
    if (!reopen.Run(invoiceId())) {
        MsgWarning(reopen.lastError);
        return;
    }
    HidePanels();
    refreshLists();
}

void TAccountCardView::ToolButton12Click() {
    fillPlans(child<QComboBox>(advanceInvoicePanel, "adv_bankPlanId"), {kCashOrBank});
    fillPlans(child<QComboBox>(advanceInvoicePanel, "adv_expensePlanId"), {kOuthersIn});
    currentInvoiceModel = std::make_unique<TInvocePayementModel>();
    currentInvoiceModel->historic = QStringLiteral("Adiantamento Fatura %1").arg(invoiceLabel());
    currentInvoiceModel->amount = invoiceAmount(invoices);
    currentInvoiceModel->dueAt = invoiceDueDate();
    currentInvoiceModel->paidAt = TDateTime::fromDate(QDate::currentDate());
    currentInvoiceModel->expensePlanId =
        RegistroWin::Read(ClassName(), QStringLiteral("adv_expensePlanId"), QString()).toString();
    ObjectToControls(advanceInvoicePanel, currentInvoiceModel.get(), TEditFields::kTag,
                     QStringLiteral("adv_"));
    showPanel(advanceInvoicePanel, child<QWidget>(advanceInvoicePanel, "adv_paidAt"));
}

void TAccountCardView::advanceInvoiceConfirmBtnClick() {
    const TInvocePayementModel payment = readPayment(QStringLiteral("adv_"));
    QString error, field;
    if (!payment.ValidAdvance(error, field))
        throw Exception(error, QStringLiteral("adv_") + field);
    TAdvanceInvoiceUseCase advance;
    if (!advance.Run(payment)) {
        MsgWarning(advance.lastError);
        return;
    }
    RegistroWin::Write(ClassName(), QStringLiteral("adv_expensePlanId"), payment.expensePlanId);
    HidePanels();
    refreshLists();
}

// ---- purchases --------------------------------------------------------------------------

QWidget* TAccountCardView::buildPurchaseColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(QStringLiteral("Compras"), column);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    QWidget* tools = toolRow(column);
    const auto add = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon,
                         void (TAccountCardView::*action)()) {
        return AddToolButton(tools, name, hint, icon,
                             [this, action] { TryPointing([&] { (this->*action)(); }); });
    };
    ToolButton6 = add("ToolButton6", QStringLiteral("Nova despesa"), QStyle::SP_FileIcon,
                      &TAccountCardView::ToolButton6Click);
    ToolButton9 = add("ToolButton9", QStringLiteral("Alterar conta"),
                      QStyle::SP_FileDialogDetailedView, &TAccountCardView::ToolButton9Click);
    ToolButton11 = add("ToolButton11", QStringLiteral("Excluir conta"), QStyle::SP_TrashIcon,
                       &TAccountCardView::ToolButton11Click);
    ToolButton14 = add("ToolButton14", QStringLiteral("Atualizar registros"),
                       QStyle::SP_BrowserReload, &TAccountCardView::ToolButton14Click);
    ToolButton8 = add("ToolButton8", QStringLiteral("Nova receita"), QStyle::SP_ArrowUp,
                      &TAccountCardView::ToolButton8Click);
    layout->addWidget(tools);
    gridCompras = new TDataGrid(column);
    gridCompras->setObjectName(QStringLiteral("gridCompras"));
    layout->addWidget(gridCompras, 1);

    contextMenuBuys = new QMenu(this);
    contextMenuBuys->setObjectName(QStringLiteral("contextMenuBuys"));
    const auto item = [this](const char* name, const QString& text, std::function<void()> run) {
        QAction* action = contextMenuBuys->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [run] { TryRun(run); });
    };
    item("Copiar2", QStringLiteral("Copiar"), [this] { CopyCell(gridCompras); });
    item("Somar1", QStringLiteral("Somar"), [this] { SumColumn(gridCompras); });
    contextMenuBuys->addSeparator();
    item("Filtrar2", QStringLiteral("Filtrar"), [this] { FilterByCell(gridCompras); });
    item("Limparfiltros2", QStringLiteral("Limpar filtros"), [this] {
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
        contextMenuBuys->popup(gridCompras->viewport()->mapToGlobal(at));
    });
    return column;
}

QWidget* TAccountCardView::buildBillsPanel() {
    auto* panel = new QWidget(invoiceColumn);
    panel->setObjectName(QStringLiteral("billsInvoicePanel"));
    TEditFields fields(panel);
    fields.AddMasked(QStringLiteral("bills_eventDay"), QStringLiteral("Data evento"), DateMask);
    fields.AddMoney(QStringLiteral("bills_amount"), QStringLiteral("Valor"));
    fields.AddText(QStringLiteral("bills_splitInstallmentsQuantity"), QStringLiteral("Parcelas"))
        ->setInputMask(QString());
    auto* form = static_cast<QFormLayout*>(panel->layout());
    // the due date is the invoice's until the user unlocks it
    auto* due = new QLineEdit(panel);
    due->setObjectName(QStringLiteral("bills_dueat"));
    due->setProperty("tag", TEditFields::kTag);
    due->setInputMask(DateMask);
    due->setEnabled(false);
    due->setMinimumWidth(due->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24);
    SpeedButton1 = toolButton(panel, "SpeedButton1", QStringLiteral("Digitar o vencimento"),
                              QStyle::SP_DialogResetButton);
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(due);
    dueRow->addWidget(SpeedButton1);
    dueRow->addStretch();
    form->addRow(QStringLiteral("Vencimento"), dueRow);
    billsPlanLb = new QLabel(kOutgoingPlan, panel);
    billsPlanLb->setObjectName(QStringLiteral("billsPlanLb"));
    billChangePlanBtn = toolButton(panel, "billChangePlanBtn",
                                   QStringLiteral("Trocar entre conta de saída e de entrada"),
                                   QStyle::SP_BrowserReload);
    auto* planLabel = new QWidget(panel);
    auto* planLabelRow = new QHBoxLayout(planLabel);
    planLabelRow->setContentsMargins(0, 0, 0, 0);
    planLabelRow->addWidget(billsPlanLb);
    planLabelRow->addWidget(billChangePlanBtn);
    auto* plan = new QComboBox(panel);
    plan->setObjectName(QStringLiteral("bills_planid"));
    plan->setProperty("tag", TEditFields::kTag);
    plan->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(planLabel, plan);
    fields.AddText(QStringLiteral("bills_historic"), QStringLiteral("Histórico"), 64);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { TryPointing([this] { SpeedButton1Click(); }); });
    connect(billChangePlanBtn, &QToolButton::clicked, this,
            [this] { TryPointing([this] { billChangePlanBtnClick(); }); });
    panelButtons(
        panel, "billsInvoiceCloseBtn", "billsInvoiceConfirmBtn",
        [this] { closeInvoiceCloseClick(); },
        [this] { TryPointing([this] { billsInvoiceConfirmBtnClick(); }); });
    return panel;
}

void TAccountCardView::LoadBillPlans(bool outgoing) {
    billsPlanLb->setText(outgoing ? kOutgoingPlan : kIncomingPlan);
    fillPlans(child<QComboBox>(billsInvoicePanel, "bills_planid"),
              outgoing ? EnumKinds{kExpense, kOuthersOut} : EnumKinds{kOuthersIn});
}

void TAccountCardView::ShowBillPanel(bool isNew, qint16 direction) {
    auto* installments = child<QLineEdit>(billsInvoicePanel, "bills_splitInstallmentsQuantity");
    if (isNew) {
        currentForecast = std::make_unique<TFinancialForecastModel>();
        currentForecast->direction = direction;
        currentForecast->status = fsOpen;
        currentForecast->eventDay = TDateTime::fromDate(QDate::currentDate());
        currentForecast->accountCardId = invoiceCardId;
        currentForecast->dueAt = invoiceDueDate();
        currentForecast->splitInstallmentsQuantity = 1;
        installments->setProperty("tag", TEditFields::kTag);
        installments->setEnabled(true);
        if (direction == goOut)
            LoadBillPlans(true);
        else { // an income: revenues and other income
            billsPlanLb->setText(kIncomingPlan);
            fillPlans(child<QComboBox>(billsInvoicePanel, "bills_planid"), {kRevenue, kOuthersIn});
        }
        billChangePlanBtn->setEnabled(true);
    } else {
        TBaseData* purchases = invoices->dataPurchases();
        currentForecast = TSingleton<TFinancialForecastRepo>::GetInstance()->GetModel(
            purchases->fstr(QStringLiteral("id")));
        LoadBillPlans(currentForecast->direction == goOut);
        billChangePlanBtn->setEnabled(false);
    }
    ObjectToControls(billsInvoicePanel, currentForecast.get(), TEditFields::kTag,
                     QStringLiteral("bills_"));
    if (!isNew) {
        // an installment keeps its place in its series: shown, never split again
        installments->setProperty("tag", 0);
        installments->setText(QStringLiteral("%1/%2")
                                  .arg(currentForecast->installment)
                                  .arg(currentForecast->quantityInstallments));
        installments->setEnabled(false);
    }
    child<QWidget>(billsInvoicePanel, "bills_dueat")->setEnabled(false);
    showPanel(billsInvoicePanel, child<QWidget>(billsInvoicePanel, "bills_eventDay"));
}

void TAccountCardView::ToolButton6Click() {
    if (!invoiceCardId.isEmpty())
        ShowBillPanel(true, goOut);
}

void TAccountCardView::ToolButton8Click() {
    if (!invoiceCardId.isEmpty())
        ShowBillPanel(true, goIn);
}

void TAccountCardView::ToolButton9Click() {
    TBaseData* purchases = invoices->dataPurchases();
    if (purchases && purchases->Active() && !purchases->IsEmpty())
        ShowBillPanel(false, goOut);
}

void TAccountCardView::billChangePlanBtnClick() {
    LoadBillPlans(billsPlanLb->text() != kOutgoingPlan);
}

void TAccountCardView::SpeedButton1Click() {
    if (currentForecast)
        currentForecast->dueAt = TDateTime();
    auto* due = child<QLineEdit>(billsInvoicePanel, "bills_dueat");
    due->clear();
    due->setEnabled(true);
    due->setFocus(Qt::OtherFocusReason);
}

void TAccountCardView::billsInvoiceConfirmBtnClick() {
    if (!currentForecast)
        return;
    ControlsToObject(billsInvoicePanel, currentForecast.get(), TEditFields::kTag,
                     QStringLiteral("bills_"));
    // the plan's side decides: an income account makes a credit that lowers the invoice
    currentForecast->direction = billsPlanLb->text() == kIncomingPlan ? goIn : goOut;
    if (currentForecast->dueAt.isNull()) {
        const QDate event = currentForecast->eventDay.date();
        currentForecast->dueAt =
            TAccountCardModel::InvoiceDueDate(event.year(), event.month(), invoiceCardDueDay);
    }
    TPostFinancialForecastUseCase post;
    if (!post.Run(*currentForecast)) {
        MsgWarning(post.lastError);
        return;
    }
    HidePanels();
    refreshLists();
}

void TAccountCardView::ToolButton11Click() {
    TBaseData* purchases = invoices->dataPurchases();
    if (!purchases || !purchases->Active() || purchases->IsEmpty())
        return;
    if (MsgConfirm(QStringLiteral("Deseja mesmo excluir o registro selecionado?")) != mrYes)
        return;
    if (TSingleton<TFinancialForecastRepo>::GetInstance()->Remove(
            purchases->fstr(QStringLiteral("id")), true))
        refreshLists();
}

void TAccountCardView::ToolButton14Click() {
    invoices->LoadPurchases();
}

void TAccountCardView::moveDueDate(int months) {
    TBaseData* purchases = invoices->dataPurchases();
    if (!purchases || !purchases->Active() || purchases->IsEmpty())
        return;
    TAdjustDueDateUseCase adjust;
    if (adjust.Run(purchases->fstr(QStringLiteral("id")), months))
        invoices->LoadPurchases();
}

void TAccountCardView::Ajustarvencimentoparaomesseguinte1Click() {
    moveDueDate(1);
}

void TAccountCardView::Ajustarvencimentoparaomesanterior1Click() {
    moveDueDate(-1);
}
