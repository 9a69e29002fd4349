/*
 * Builds the cash-flow page from two splitters: on the left the format choice, a back button and
 * the flow grid above its chart; on the right the active recurrences with their toolbar and
 * context menu. PrepareFormat selects the monthly format and only then connects the format change
 * to Open, so that first selection triggers no load. Open fetches the flow for the chosen format,
 * gives it to the grid and ties the dataset's reset and layout signals to a chart redraw. It then
 * reloads the recurrences and emits showRequested. Applying or marking a recurrence calls Open
 * again, since both change the figures the flow shows.
 */
#include "CashFlowPage.h"

#include "CashFlowChart.h"
#include "FinancialRecurrenceApplyModal.h"

#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/ApplyMonthRecurrenceUseCase.h"
#include "finance/CashFlowRepo.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/DataGrid.h"
#include "screens/DueRows.h"
#include "screens/FormControls.h"
#include "screens/WaitCursor.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

TCashFlowPage::TCashFlowPage(TCashFlowRepo* flows, TCashFlowRecurrenceRepo* recurrences,
                             QWidget* parent)
    : QWidget(parent), m_flows(flows), m_recurrences(recurrences) {
    // By default the dialog runs with exec, which blocks until it closes; applyRecurrenceBtnClick
    // reloads the page only after this returns.
    runApplyDialog = [](TFinancialRecurrenceApplyModal& dialog) { dialog.exec(); };
    setObjectName(QStringLiteral("abaFluxoDeCaixa"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    recurrenceSplitter = new QSplitter(Qt::Horizontal, this);
    recurrenceSplitter->setObjectName(QStringLiteral("recurrenceSplitter"));
    layout->addWidget(recurrenceSplitter);
    // Both builders create their widgets with recurrenceSplitter as parent and set panelFluxo and
    // groupRecurrence, so they must run after the splitter exists and before the two addWidget
    // calls below.
    buildFlowPanel();
    buildRecurrenceGroup();
    recurrenceSplitter->addWidget(panelFluxo);
    recurrenceSplitter->addWidget(groupRecurrence);
    // The flow panel gets three parts of any extra width for each part the recurrence group gets.
    recurrenceSplitter->setStretchFactor(0, 3);
    recurrenceSplitter->setStretchFactor(1, 1);
}

TCashFlowPage::~TCashFlowPage() = default;

void TCashFlowPage::buildFlowPanel() {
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
            [this] { TBaseForm::TryRun([this] { closeFlowClick(); }); });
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
    // Grid and chart share extra height two to three, so the chart ends up the taller.
    flowSplitter->setStretchFactor(0, 2);
    flowSplitter->setStretchFactor(1, 3);
    left->addWidget(flowSplitter, 1);
}

void TCashFlowPage::buildRecurrenceGroup() {
    groupRecurrence = new QGroupBox(QStringLiteral("Recorrências"), recurrenceSplitter);
    groupRecurrence->setObjectName(QStringLiteral("groupRecurrence"));
    auto* right = new QVBoxLayout(groupRecurrence);
    toolBarRecurrence = new QWidget(groupRecurrence);
    toolBarRecurrence->setObjectName(QStringLiteral("toolBarRecurrence"));
    auto* bar = new QHBoxLayout(toolBarRecurrence);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    applyRecurrenceBtn = TBaseView::AddToolButton(
        toolBarRecurrence, "applyRecurrenceBtn",
        QStringLiteral("Aplicar a recorrência selecionada: cadastrar a conta do mês"),
        QStyle::SP_DialogApplyButton, [this] { applyRecurrenceBtnClick(); });
    refreshRecurrenceBtn = TBaseView::AddToolButton(
        toolBarRecurrence, "refreshRecurrenceBtn", QStringLiteral("Atualizar as recorrências"),
        QStyle::SP_BrowserReload, [this] { refreshRecurrenceBtnClick(); });
    right->addWidget(toolBarRecurrence);
    gridRecurrence = new TDataGrid(groupRecurrence);
    gridRecurrence->setObjectName(QStringLiteral("gridRecurrence"));
    // the rows by the month they were applied
    gridRecurrence->setItemDelegate(new TRowColorsDelegate(
        [](const TBaseData& data, int row) {
            // The month text is built again on every call of the lambda, in the same "yyyy-MM"
            // form that RecurrenceColor compares as plain text against the recurrence columns.
            return RecurrenceColor(data, row,
                                   TDateTime::today().date().toString(QStringLiteral("yyyy-MM")));
        },
        gridRecurrence));
    right->addWidget(gridRecurrence, 1);

    contextMenuRecurrence = new QMenu(gridRecurrence);
    contextMenuRecurrence->setObjectName(QStringLiteral("contextMenuRecurrence"));
    markRecurrenceAction = contextMenuRecurrence->addAction(
        QStringLiteral("Marcar recorrência como aplicada para este mês"));
    markRecurrenceAction->setObjectName(QStringLiteral("Marcarrecorrencia1"));
    unmarkRecurrenceAction = contextMenuRecurrence->addAction(
        QStringLiteral("Desmarcar recorrência como aplicada para este mês"));
    unmarkRecurrenceAction->setObjectName(QStringLiteral("Desmarcarrecorrencia1"));
    // The two actions share one slot with the flag inverted: marking passes clearMark false,
    // unmarking passes true.
    connect(markRecurrenceAction, &QAction::triggered, this,
            [this] { TBaseForm::TryRun([this] { markRecurrence(false); }); });
    connect(unmarkRecurrenceAction, &QAction::triggered, this,
            [this] { TBaseForm::TryRun([this] { markRecurrence(true); }); });
    gridRecurrence->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridRecurrence, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position arrives relative to the grid's viewport, so it is mapped from there to
        // screen coordinates for the popup.
        contextMenuRecurrence->popup(gridRecurrence->viewport()->mapToGlobal(at));
    });
}

void TCashFlowPage::PrepareFormat() {
    // The index is set before the connection exists, so this first selection runs no Open; only
    // later changes reload the page.
    flowType->SetItemIndex(cfMonthly);
    connect(flowType, &TRadioGroup::ItemIndexChanged, this,
            [this] { TBaseForm::TryRun([this] { Open(); }); });
}

void TCashFlowPage::Open() {
    // An index of -1, when nothing is chosen, falls back to the first format. The button's index
    // is used directly as an EnumCashFlowType, so the buttons must stand in the enum's order.
    const int chosen = std::max(flowType->ItemIndex(), 0);
    {
        // the daily view reads every day of the book
        std::optional<TWaitCursor> wait;
        // The optional stays empty for the other formats; the inner block ends the wait cursor
        // before the recurrences load.
        if (chosen == cfDaily)
            wait.emplace();
        dataSetFlow = m_flows->GetCashFlow(EnumCashFlowType(chosen));
        // Only a dataset object not yet in the grid gets the grid and the two connections, so each
        // dataset is connected once. When the repository hands back the one already shown, the
        // chart redraws only through that dataset's own reset or layout signal.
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
    emit showRequested(QStringLiteral("Fluxo de Caixa"));
}

void TCashFlowPage::OpenDailyOn(QDate day) {
    // Setting the index to the one already chosen would not change it and so would open nothing;
    // hence the direct Open. The other branch relies on PrepareFormat's connection, without which
    // dataSetFlow is not reloaded.
    if (flowType->ItemIndex() == cfDaily)
        Open();
    else
        flowType->SetItemIndex(cfDaily); // which opens it
    const int column = dataSetFlow->FieldIndex(QStringLiteral("daybalance"));
    int found = -1;
    // The loop keeps the last row whose day is on or before the one asked, so with rows in
    // ascending order this is the latest period begun by then. A day before the first row leaves
    // found at -1 and selects nothing.
    for (int row = 0; row < dataSetFlow->Count(); ++row)
        if (TFieldValue(*dataSetFlow, column, row).AsDateTime().date() <= day)
            found = row;
    if (found < 0)
        return;
    gridFlow->selectRow(found);
    // The found row is scrolled into the middle of the view rather than left at an edge.
    gridFlow->scrollTo(gridFlow->model()->index(found, column),
                       QAbstractItemView::PositionAtCenter);
}

void TCashFlowPage::drawChart() {
    // Before the first Open there is no dataset, and the chart is left as it is.
    if (dataSetFlow)
        chartFlow->Show(*dataSetFlow, EnumCashFlowType(std::max(flowType->ItemIndex(), 0)));
}

void TCashFlowPage::openRecurrences() {
    dataSetRecurrences = m_recurrences->GetDataSetActives();
    // Same rule as the flow grid: only a new dataset is set and connected, and its resets reorder
    // the columns again.
    if (gridRecurrence->DataSet() != dataSetRecurrences) {
        gridRecurrence->SetDataSet(dataSetRecurrences);
        connect(dataSetRecurrences, &QAbstractItemModel::modelReset, gridRecurrence,
                [this] { showRecurrenceColumns(); });
        showRecurrenceColumns();
    }
}

// the list's columns stand in the page's fixed order
void TCashFlowPage::showRecurrenceColumns() {
    if (!dataSetRecurrences)
        return;
    QHeaderView* header = gridRecurrence->horizontalHeader();
    int position = 0;
    // Names missing from the dataset are skipped without taking a position, so the ones present
    // pack to the left: for names a, b, c with b absent, a moves to 0 and c to 1.
    for (const QString& name : TCashFlowRecurrenceRepo::Columns()) {
        const int column = dataSetRecurrences->FieldIndex(name);
        if (column < 0)
            continue;
        // moveSection works on visual positions, so the column's current visual index is looked up
        // before each move.
        header->moveSection(header->visualIndex(column), position++);
    }
}

void TCashFlowPage::closeFlowClick() {
    emit closed();
}

void TCashFlowPage::applyRecurrenceBtnClick() {
    // With no current row there is no id to apply, so the click does nothing.
    if (!dataSetRecurrences || dataSetRecurrences->CurrentRow() < 0)
        return;
    {
        TFinancialRecurrenceApplyModal dialog(dataSetRecurrences->fstr(QStringLiteral("id")), this);
        // The dialog lives in its own block, so it is destroyed before the page reloads.
        runApplyDialog(dialog);
    }
    // the month's forecast and the applied month move the cash flow too
    Open();
}

void TCashFlowPage::refreshRecurrenceBtnClick() {
    if (dataSetRecurrences)
        dataSetRecurrences->Refresh();
    else
        openRecurrences();
}

void TCashFlowPage::markRecurrence(bool clearMark) {
    if (!dataSetRecurrences || dataSetRecurrences->CurrentRow() < 0)
        return;
    TApplyMonthRecurrenceUseCase mark;
    // Run returns false on failure and leaves the reason in lastError, which is appended to the
    // warning; the page is then not reloaded.
    if (!mark.Run(dataSetRecurrences->fstr(QStringLiteral("id")), clearMark)) {
        MsgWarning((clearMark ? QStringLiteral("Não foi possível desmarcar a recorrência como "
                                               "aplicada para este mês: ")
                              : QStringLiteral("Não foi possível marcar a recorrência como "
                                               "aplicada para este mês: ")) +
                   mark.lastError);
        return;
    }
    Open();
}

QColor TCashFlowPage::AppliedColor() {
    // the system's inactive-caption colour (Windows' COLOR_INACTIVECAPTION)
    return QColor(191, 205, 219);
}

QColor TCashFlowPage::ToApplyColor() {
    return TDueRowsDelegate::MoneyGreen();
}

QColor TCashFlowPage::RecurrenceColor(const TBaseData& data, int row, const QString& currentMonth) {
    // A missing column or a null value reads as an empty string.
    const auto text = [&](const char* column) {
        const int index = data.FieldIndex(QLatin1String(column));
        return index < 0 || data.IsNull(row, index) ? QString()
                                                    : data.Value(row, index).toString().trimmed();
    };
    // Applied this month is checked first, so it wins over the validity range. The range test
    // compares "yyyy-MM" texts, whose alphabetical order is their month order.
    if (text("appliedmonth") == currentMonth)
        return AppliedColor();
    if (text("validitystarts") <= currentMonth && currentMonth <= text("validityends"))
        return ToApplyColor();
    return QColor();
}
