#include "FinancialVW.h"

#include "CashFlowChart.h"
#include "FinanceFields.h"
#include "FinancialRecurrenceApplyModal.h"

#include "base/Exception.h"
#include "cards/AccountCardRepo.h"
#include "cards/FinancialTransferUseCase.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/ApplyMonthRecurrenceUseCase.h"
#include "finance/CashFlowRepo.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/FinancialRepo.h"
#include "finance/PostFinancialUseCase.h"
#include "screens/ControlBinding.h"
#include "screens/DataGrid.h"
#include "screens/DueRows.h"
#include "screens/EditFields.h"
#include "screens/FormControls.h"
#include "screens/UserFormat.h"
#include "screens/WaitCursor.h"
#include "screens/qx_edits_dx.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

TFinancialRepo* repo() {
    return TSingleton<TFinancialRepo>::GetInstance();
}

TCashFlowRecurrenceRepo* recurrenceRepo() {
    return TSingleton<TCashFlowRecurrenceRepo>::GetInstance();
}

const QString kEmptyDate = QStringLiteral("  /  /    ");

} // namespace

TFinancialView::TFinancialView(QWidget* parent)
    : TRegisterView(QStringLiteral("Historico financeiro"), QStringLiteral("Financeiro"),
                    QStringLiteral("Registro de conta"), parent),
      currentFinancial(std::make_unique<TFinancialModel>()) {
    runApplyDialog = [](TFinancialRecurrenceApplyModal& dialog) { dialog.exec(); };

    flowBtn = AddToolButton(toolbar, "flowBtn", QStringLiteral("Fluxo de caixa"),
                            QStyle::SP_FileDialogInfoView, [this] { flowBtnClick(); });
    ToolButton10 = AddToolButton(toolbar, "ToolButton10",
                                 QStringLiteral("Transferencias entre contas / Depósitos / Saques"),
                                 QStyle::SP_ArrowRight, [this] { ToolButton10Click(); });
    ToolButton3 =
        AddToolButton(toolbar, "ToolButton3", QStringLiteral("Efetuar um pagamento ou recebimento"),
                      QStyle::SP_DialogApplyButton, [this] { ToolButton3Click(); });

    TEditFields fields(formFields);
    const TEntryOpening opening =
        AddEntryOpening(fields, formFields, this, [this] { directionExit(); });
    seq = opening.seq;
    direction = opening.direction;
    planid = opening.planid;
    amount = opening.amount;
    paidat = fields.AddMasked(QStringLiteral("paidat"), QStringLiteral("Data pagamento"), DateMask);
    historic =
        fields.AddText(QStringLiteral("historic"), QStringLiteral("Histórico"), kHistoricSize);
    historic->setMinimumWidth(historic->fontMetrics().averageCharWidth() * 60);

    PointRefusalAt(QStringLiteral("Entrada ou saída"), direction);
    PointRefusalAt(QStringLiteral("Banco de pagamento"), planid);
    PointRefusalAt(QStringLiteral("Valor deve"), amount);
    PointRefusalAt(QStringLiteral("Data do pagamento"), paidat);

    buildPayPage();
    buildTransferPage();
    buildFlowPage();
}

TFinancialView::~TFinancialView() = default;

TBaseData* TFinancialView::OpenGrid() {
    return repo()->GetDataSetActives();
}

void TFinancialView::showEvent(QShowEvent* event) {
    TRegisterView::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    // "Mensal" first; another choice reloads the page
    flowType->SetItemIndex(cfMonthly);
    connect(flowType, &TRadioGroup::ItemIndexChanged, this,
            [this] { TryRun([this] { flowBtnClick(); }); });
}

QString TFinancialView::comboName(QComboBox* combo) const {
    return combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

/* ------------------------------------------------------------------ the list and its entries */

void TFinancialView::LoadRecord(bool isNew) {
    if (isNew) {
        currentFinancial = std::make_unique<TFinancialModel>();
        currentFinancial->paidAt = TDateTime::today();
        currentFinancial->direction = -1;
        planid->clear();
        plans.clear();
    } else {
        currentFinancial = repo()->GetModel(CurrentId());
        FillKindCombo(planid, {kCashOrBank}, plans);
    }
    ObjectToControls(currentFinancial.get(), TEditFields::kTag);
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
    const bool isNew = currentFinancial->id.trimmed().isEmpty();
    ControlsToObject(currentFinancial.get(), TEditFields::kTag);
    if (isNew) {
        // what is left blank is blank, whatever the new record started with
        currentFinancial->direction = qint16(direction->currentIndex());
        if (OnlyDigits(paidat->text()).isEmpty())
            currentFinancial->paidAt = TDateTime();
        if (planid->currentIndex() < 0)
            currentFinancial->planId.clear();
    }
    TPostFinancialUseCase post;
    if (!post.Run(*currentFinancial))
        throw Exception(post.lastError, post.lastField);
    Saved();
}

void TFinancialView::RemoveRecord() {
    TRemoveFinancialUseCase remove;
    if (remove.Run(CurrentId()))
        GridDataSet()->Refresh();
    else
        MsgWarning(remove.lastError);
}

/* ------------------------------------------------------------------------- the payment page */

void TFinancialView::buildPayPage() {
    abaPay = new QWidget(page);
    abaPay->setObjectName(QStringLiteral("abaPay"));
    TFinanceFields fields(abaPay, 1);
    pay_direction = fields.AddCombo("pay_direction", QStringLiteral("Tipo"));
    pay_direction->setProperty("tag", 0);
    pay_direction->setMinimumContentsLength(12);
    FillDirectionCombo(pay_direction);
    connect(pay_direction, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { TryRun([this] { payDirectionChange(); }); });
    pay_amount = fields.AddMoney("pay_amount", QStringLiteral("Valor"));
    pay_eventDay = fields.AddDate("pay_eventDay", QStringLiteral("Data evento"));
    connect(pay_eventDay, &QLineEdit::editingFinished, this,
            [this] { TryRun([this] { payEventDayExit(); }); });
    pay_paidAt = fields.AddDate("pay_paidAt", QStringLiteral("Data pagamento"));
    pay_PlanId = fields.AddCombo("pay_PlanId", QStringLiteral("?"));
    lbPayPlanId = fields.NameLabel(pay_PlanId, "lbPayPlanId");
    connect(pay_PlanId, QOverload<int>::of(&QComboBox::activated), this,
            [this] { TryRun([this] { payPlanIdChange(); }); });
    pay_bankPlanId = fields.AddCombo("pay_bankPlanId", QStringLiteral("Banco"));
    lbPayBank = fields.NameLabel(pay_bankPlanId, "lbPayBank");
    pay_historic = fields.AddText("pay_historic", QStringLiteral("Histórico"), kHistoricSize);
    payFinanUndoBtn = fields.AddButton("payFinanUndoBtn", QStringLiteral("Voltar"),
                                       [this] { payFinanUndoBtnClick(); });
    payConfirmBtn = fields.AddButton("payConfirmBtn", QStringLiteral("Confirmar"),
                                     [this] { payConfirmBtnClick(); });
    AddSidePage(*this, abaPay);
}

void TFinancialView::ToolButton3Click() {
    lbPayPlanId->setText(QStringLiteral("?"));
    lbPayBank->setText(QStringLiteral("Banco"));
    {
        const QSignalBlocker quiet(pay_direction);
        pay_direction->setCurrentIndex(-1);
        pay_PlanId->clear();
        payPlans.clear();
    }
    FillKindCombo(pay_bankPlanId, {kCashOrBank}, payBanks);
    TFinancialPaymentModel payment;
    payment.eventDay = TDateTime::today();
    {
        const QSignalBlocker quiet(pay_direction);
        ObjectToControls(&payment, 1, QStringLiteral("pay_"));
    }
    ShowSidePage(*this, abaPay, QStringLiteral("Pagamento de valores"));
    pay_direction->setFocus(Qt::OtherFocusReason);
}

void TFinancialView::payDirectionChange() {
    const int chosen = pay_direction->currentIndex();
    if (chosen == goOut) {
        FillKindCombo(pay_PlanId, {kExpense, kOuthersOut}, payPlans);
        lbPayPlanId->setText(QStringLiteral("Despesa/Outras saídas"));
        lbPayBank->setText(QStringLiteral("Banco de pagamento"));
    } else if (chosen == goIn) {
        FillKindCombo(pay_PlanId, {kRevenue, kOuthersIn}, payPlans);
        lbPayPlanId->setText(QStringLiteral("Receita/Outras entradas"));
        lbPayBank->setText(QStringLiteral("Banco de recebimento"));
    }
}

void TFinancialView::payPlanIdChange() {
    if (pay_PlanId->currentIndex() >= 0)
        pay_historic->setText(pay_PlanId->currentText());
}

void TFinancialView::payEventDayExit() {
    if (pay_paidAt->text() == kEmptyDate || OnlyDigits(pay_paidAt->text()).isEmpty())
        pay_paidAt->setText(pay_eventDay->text());
}

void TFinancialView::payConfirmBtnClick() {
    TFinancialPaymentModel payment;
    ControlsToObject(&payment, 1, QStringLiteral("pay_"));
    payment.direction = qint16(pay_direction->currentIndex());
    if (!payment.Valid())
        return;
    TFinancialPaymentUseCase pay;
    if (!pay.Run(payment)) {
        MsgWarning(pay.lastError);
        return;
    }
    payFinanUndoBtnClick();
    GridDataSet()->Refresh();
}

void TFinancialView::payFinanUndoBtnClick() {
    LeaveSidePage(*this, abaPay);
}

/* ------------------------------------------------------------------------ the transfer page */

void TFinancialView::buildTransferPage() {
    abaTransfer = new QWidget(page);
    abaTransfer->setObjectName(QStringLiteral("abaTransfer"));
    TFinanceFields fields(abaTransfer, 1);
    transf_eventDay = fields.AddDate("transf_eventDay", QStringLiteral("Data evento"));
    transf_type_ = fields.AddCombo("transf_type_", QStringLiteral("Tipo"));
    transf_type_->setProperty("tag", 0); // read by its item index
    transf_type_->setMinimumContentsLength(12);
    transf_amount = fields.AddMoney("transf_amount", QStringLiteral("Valor"));
    transf_accountCardId = fields.AddCombo("transf_accountCardId", QStringLiteral("Cartão"));
    transf_SourceId = fields.AddCombo("transf_SourceId", QStringLiteral("Origem"));
    lbtransf_SourceId = fields.NameLabel(transf_SourceId, "lbtransf_SourceId");
    transf_DestinyId = fields.AddCombo("transf_DestinyId", QStringLiteral("Destino"));
    transf_historic = fields.AddText("transf_historic", QStringLiteral("Historico"), kHistoricSize);
    undoTransferBtn = fields.AddButton("undoTransferBtn", QStringLiteral("Voltar"),
                                       [this] { undoTransferBtnClick(); });
    confirmTransferBtn = fields.AddButton("confirmTransferBtn", QStringLiteral("Confirmar"),
                                          [this] { confirmTransferBtnClick(); });
    for (QComboBox* combo : {transf_accountCardId, transf_SourceId, transf_DestinyId})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this] { TryRun([this] { proposeHistoric(); }); });
    connect(transf_type_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { TryRun([this] { transfTypeChange(); }); });
    AddSidePage(*this, abaTransfer);
}

void TFinancialView::ToolButton10Click() {
    {
        const QSignalBlocker quiet(transf_type_);
        transf_type_->clear();
        transf_type_->addItems(EnumHelper::TransferTypeToList());
        transf_type_->setCurrentIndex(int(EnumTransferType::PIX));
    }
    transf_accountCardId->setEnabled(false);
    FillCardCombo(transf_accountCardId, false, transfCards);
    transf_accountCardId->setCurrentIndex(-1);
    lbtransf_SourceId->setText(QStringLiteral("Origem"));
    FillKindCombo(transf_SourceId, {kCashOrBank}, transfSources);
    FillKindCombo(transf_DestinyId, {kCashOrBank}, transfDestinies);
    TFinancialTransferModel transfer;
    transfer.eventDay = TDateTime::today();
    ObjectToControls(&transfer, 1, QStringLiteral("transf_"));
    transf_accountCardId->setCurrentIndex(-1);
    transf_SourceId->setCurrentIndex(-1);
    transf_DestinyId->setCurrentIndex(-1);
    proposeHistoric();
    ShowSidePage(*this, abaTransfer, QStringLiteral("Transferência de valores"));
    transf_eventDay->setFocus(Qt::OtherFocusReason);
}

void TFinancialView::transfTypeChange() {
    const bool byCard = transf_type_->currentIndex() == int(EnumTransferType::Card);
    const QString others = QStringLiteral("Outras saídas");
    if (byCard && lbtransf_SourceId->text() != others) {
        transf_accountCardId->setEnabled(true);
        lbtransf_SourceId->setText(others);
        FillKindCombo(transf_SourceId, {kOuthersOut}, transfSources);
    } else if (!byCard && lbtransf_SourceId->text() == others) {
        transf_accountCardId->setEnabled(false);
        lbtransf_SourceId->setText(QStringLiteral("Origem"));
        FillKindCombo(transf_SourceId, {kCashOrBank}, transfSources);
    }
    proposeHistoric();
}

void TFinancialView::proposeHistoric() {
    const int type = transf_type_->currentIndex();
    const auto named = [](const QString& name) {
        return name.isEmpty() ? QStringLiteral("? ") : name;
    };
    QString source = comboName(transf_SourceId);
    if (type == int(EnumTransferType::Card) && transf_accountCardId->currentIndex() >= 0)
        source = transf_accountCardId->currentText();
    transf_historic->setText(QStringLiteral("%1 %2 %3")
                                 .arg(type >= 0 ? EnumHelper::TransferTypeToStr(type) : QString(),
                                      named(source), named(comboName(transf_DestinyId))));
}

void TFinancialView::confirmTransferBtnClick() {
    TFinancialTransferModel transfer;
    ControlsToObject(&transfer, 1, QStringLiteral("transf_"));
    // what is not chosen is blank
    transfer.accountCardId = ComboSelectedId(transf_accountCardId);
    transfer.sourceId = ComboSelectedId(transf_SourceId);
    transfer.destinyId = ComboSelectedId(transf_DestinyId);
    if (OnlyDigits(transf_eventDay->text()).isEmpty())
        transfer.eventDay = TDateTime();
    transfer.type_ = EnumTransferType(std::max(transf_type_->currentIndex(), 0));
    QString error, property;
    if (!transfer.Valid(error, property)) {
        MsgError(error);
        if (auto* field = abaTransfer->findChild<QWidget*>(QStringLiteral("transf_") + property,
                                                           Qt::FindDirectChildrenOnly))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (transfer.type_ == EnumTransferType::Card) {
        transferCard =
            TSingleton<TAccountCardRepo>::GetInstance()->GetAccountCard(transfer.accountCardId);
        transfer.card = transferCard.get();
    }
    TFinancialTransferUseCase transfers;
    if (!transfers.Run(transfer)) {
        MsgWarning(transfers.lastError);
        return;
    }
    undoTransferBtnClick();
    GridDataSet()->Refresh();
}

void TFinancialView::undoTransferBtnClick() {
    LeaveSidePage(*this, abaTransfer);
}

/* ----------------------------------------------------------------------- the cash-flow page */

void TFinancialView::buildFlowPage() {
    abaFluxoDeCaixa = new QWidget(page);
    abaFluxoDeCaixa->setObjectName(QStringLiteral("abaFluxoDeCaixa"));
    auto* layout = new QHBoxLayout(abaFluxoDeCaixa);
    layout->setContentsMargins(4, 4, 4, 4);
    recurrenceSplitter = new QSplitter(Qt::Horizontal, abaFluxoDeCaixa);
    recurrenceSplitter->setObjectName(QStringLiteral("recurrenceSplitter"));
    layout->addWidget(recurrenceSplitter);

    panelFluxo = new QWidget(recurrenceSplitter);
    panelFluxo->setObjectName(QStringLiteral("panelFluxo"));
    auto* left = new QVBoxLayout(panelFluxo);
    left->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    flowType = new TRadioGroup(
        QStringLiteral("Formato"),
        {QStringLiteral("Mensal"), QStringLiteral("Dez dias"), QStringLiteral("Diário")},
        panelFluxo);
    flowType->setObjectName(QStringLiteral("flowType"));
    flowType->SetColumns(3);
    top->addWidget(flowType);
    closeFlow = new QPushButton(QStringLiteral("Voltar"), panelFluxo);
    closeFlow->setObjectName(QStringLiteral("closeFlow"));
    connect(closeFlow, &QPushButton::clicked, this,
            [this] { TryRun([this] { closeFlowClick(); }); });
    top->addWidget(closeFlow, 0, Qt::AlignBottom);
    top->addStretch();
    left->addLayout(top);
    flowSplitter = new QSplitter(Qt::Vertical, panelFluxo);
    flowSplitter->setObjectName(QStringLiteral("flowSplitter"));
    gridFlow = new TDataGrid(flowSplitter);
    gridFlow->setObjectName(QStringLiteral("gridFlow"));
    chartFlow = new TCashFlowChart(flowSplitter);
    flowSplitter->addWidget(gridFlow);
    flowSplitter->addWidget(chartFlow);
    flowSplitter->setStretchFactor(0, 2);
    flowSplitter->setStretchFactor(1, 3);
    left->addWidget(flowSplitter, 1);
    AttachContextMenu(gridFlow);

    groupRecurrence = new QGroupBox(QStringLiteral("Recorrências"), recurrenceSplitter);
    groupRecurrence->setObjectName(QStringLiteral("groupRecurrence"));
    auto* right = new QVBoxLayout(groupRecurrence);
    toolBarRecurrence = new QWidget(groupRecurrence);
    toolBarRecurrence->setObjectName(QStringLiteral("toolBarRecurrence"));
    auto* bar = new QHBoxLayout(toolBarRecurrence);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    applyRecurrenceBtn =
        AddToolButton(toolBarRecurrence, "applyRecurrenceBtn",
                      QStringLiteral("Aplicar a recorrência selecionada: cadastrar a conta do mês"),
                      QStyle::SP_DialogApplyButton, [this] { applyRecurrenceBtnClick(); });
    refreshRecurrenceBtn = AddToolButton(
        toolBarRecurrence, "refreshRecurrenceBtn", QStringLiteral("Atualizar as recorrências"),
        QStyle::SP_BrowserReload, [this] { refreshRecurrenceBtnClick(); });
    right->addWidget(toolBarRecurrence);
    gridRecurrence = new TDataGrid(groupRecurrence);
    gridRecurrence->setObjectName(QStringLiteral("gridRecurrence"));
    // the rows by the month they were applied
    gridRecurrence->setItemDelegate(new TRowColorsDelegate(
        [](const TBaseData& data, int row) {
            return RecurrenceColor(data, row,
                                   TDateTime::today().date().toString(QStringLiteral("yyyy-MM")));
        },
        gridRecurrence));
    right->addWidget(gridRecurrence, 1);

    contextMenuRecurrence = new QMenu(gridRecurrence);
    contextMenuRecurrence->setObjectName(QStringLiteral("contextMenuRecurrence"));
    markRecurrenceAction = contextMenuRecurrence->addAction(
        QStringLiteral("Marcar recorrencia como aplicada para este mês"));
    markRecurrenceAction->setObjectName(QStringLiteral("Marcarrecorrencia1"));
    unmarkRecurrenceAction = contextMenuRecurrence->addAction(
        QStringLiteral("Desmarcar recorrencia como aplicada para este mês"));
    unmarkRecurrenceAction->setObjectName(QStringLiteral("Desmarcarrecorrencia1"));
    connect(markRecurrenceAction, &QAction::triggered, this,
            [this] { TryRun([this] { markRecurrence(false); }); });
    connect(unmarkRecurrenceAction, &QAction::triggered, this,
            [this] { TryRun([this] { markRecurrence(true); }); });
    gridRecurrence->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridRecurrence, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        contextMenuRecurrence->popup(gridRecurrence->viewport()->mapToGlobal(at));
    });

    recurrenceSplitter->addWidget(panelFluxo);
    recurrenceSplitter->addWidget(groupRecurrence);
    recurrenceSplitter->setStretchFactor(0, 2);
    recurrenceSplitter->setStretchFactor(1, 1);
    AddSidePage(*this, abaFluxoDeCaixa);
}

void TFinancialView::flowBtnClick() {
    const int chosen = std::max(flowType->ItemIndex(), 0);
    {
        // the daily view reads every day of the book
        std::optional<TWaitCursor> wait;
        if (chosen == cfDaily)
            wait.emplace();
        dataSetFlow =
            TSingleton<TCashFlowRepo>::GetInstance()->GetCashFlow(EnumCashFlowType(chosen));
        if (gridFlow->DataSet() != dataSetFlow) {
            gridFlow->SetDataSet(dataSetFlow);
            // the chart follows the grid's rows: reloaded, filtered or sorted
            connect(dataSetFlow, &QAbstractItemModel::modelReset, chartFlow,
                    [this] { drawChart(); });
            connect(dataSetFlow, &QAbstractItemModel::layoutChanged, chartFlow,
                    [this] { drawChart(); });
            drawChart();
        }
    }
    openRecurrences();
    ShowSidePage(*this, abaFluxoDeCaixa, QStringLiteral("Fluxo de Caixa"));
}

void TFinancialView::drawChart() {
    if (dataSetFlow)
        chartFlow->Show(*dataSetFlow, EnumCashFlowType(std::max(flowType->ItemIndex(), 0)));
}

void TFinancialView::openRecurrences() {
    dataSetRecurrences = recurrenceRepo()->GetDataSetActives();
    if (gridRecurrence->DataSet() != dataSetRecurrences) {
        gridRecurrence->SetDataSet(dataSetRecurrences);
        connect(dataSetRecurrences, &QAbstractItemModel::modelReset, gridRecurrence,
                [this] { showRecurrenceColumns(); });
        showRecurrenceColumns();
    }
}

// the list's columns stand in the page's fixed order
void TFinancialView::showRecurrenceColumns() {
    if (!dataSetRecurrences)
        return;
    QHeaderView* header = gridRecurrence->horizontalHeader();
    int position = 0;
    for (const QString& name : TCashFlowRecurrenceRepo::Columns()) {
        const int column = dataSetRecurrences->FieldIndex(name);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), position++);
    }
}

void TFinancialView::closeFlowClick() {
    page->setCurrentWidget(abaGrid);
    page->setTabVisible(page->indexOf(abaFluxoDeCaixa), false);
}

void TFinancialView::applyRecurrenceBtnClick() {
    if (!dataSetRecurrences || dataSetRecurrences->CurrentRow() < 0)
        return;
    {
        TFinancialRecurrenceApplyModal dialog(dataSetRecurrences->fstr(QStringLiteral("id")), this);
        runApplyDialog(dialog);
    }
    // the month's forecast and the applied month move the cash flow too
    flowBtnClick();
}

void TFinancialView::refreshRecurrenceBtnClick() {
    if (dataSetRecurrences)
        dataSetRecurrences->Refresh();
    else
        openRecurrences();
}

void TFinancialView::markRecurrence(bool clearMark) {
    if (!dataSetRecurrences || dataSetRecurrences->CurrentRow() < 0)
        return;
    TApplyMonthRecurrenceUseCase mark;
    if (!mark.Run(dataSetRecurrences->fstr(QStringLiteral("id")), clearMark)) {
        MsgWarning((clearMark ? QStringLiteral("Não foi possível desmarcar a recorrência como "
                                               "aplicada para este mês: ")
                              : QStringLiteral("Não foi possível marcar a recorrência como "
                                               "aplicada para este mês: ")) +
                   mark.lastError);
        return;
    }
    flowBtnClick();
}

QColor TFinancialView::AppliedColor() {
    // the system's inactive-caption colour (Windows' COLOR_INACTIVECAPTION)
    return QColor(191, 205, 219);
}

QColor TFinancialView::ToApplyColor() {
    return TDueRowsDelegate::MoneyGreen();
}

QColor TFinancialView::RecurrenceColor(const TBaseData& data, int row,
                                       const QString& currentMonth) {
    const auto text = [&](const char* column) {
        const int index = data.FieldIndex(QLatin1String(column));
        return index < 0 || data.IsNull(row, index) ? QString()
                                                    : data.Value(row, index).toString().trimmed();
    };
    if (text("appliedmonth") == currentMonth)
        return AppliedColor();
    if (text("validitystarts") <= currentMonth && currentMonth <= text("validityends"))
        return ToApplyColor();
    return QColor();
}
