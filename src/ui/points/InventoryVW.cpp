/*
 * Builds the ledger of points: a form for manual movements, a period combo on the toolbar, and
 * four tabs (stock, pending credits, the cost chart and expiring lots) that stay hidden until a
 * toolbar button opens one through showTab; each tab returns through backToLedger. Every ledger
 * query goes through search, which keeps the last filters in m_filters, so a change of period or
 * ShowSalesOf can run them again after setting the repository's period start. A manual movement is
 * loaded into currentInventory, checked and posted by saveBtnClick. Posting and removing movements
 * tell the repository that sale costs changed. Pending credits that are due are copied into new
 * movements and posted, optionally on a typed day.
 */
#include "InventoryVW.h"

#include "ExpiringLotsPage.h"
#include "MembershipCostChart.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperRtti.h"
#include "data/HelperUtils.h"
#include "points/InventoryByAccountRepo.h"
#include "points/InventoryFuturePointsRepo.h"
#include "points/InventoryRepo.h"
#include "registers/AccountClubRepo.h"
#include "screens/DataGrid.h"
#include "screens/DueRows.h"
#include "screens/EditFields.h"
#include "screens/FileDialogs.h"
#include "screens/UserFormat.h"
#include "screens/WaitCursor.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tag passed to ObjectToControls and ControlsToObject, the same constant TEditFields uses for
// the fields it adds.
constexpr int kTag = TEditFields::kTag;

// Compared with pointtype's currentIndex in quantityExit, so the combo's item order, filled from
// EnumHelper::PointTypeToList, must match the enum's values.
const int kSalePointType = ptSale;

QString StockTotalsText(const TStockTotals& totals) {
    QString text = QStringLiteral("Valor de mercado: R$ %1 — Custo das contas cotadas: R$ %2 — "
                                  "Resultado não realizado: R$ %3")
                       .arg(totals.market.format(), totals.book.format(), totals.result.format());
    // Accounts without a quote are mentioned only when there are some; with 2 the text ends in " —
    // 2 conta(s) sem cotação fora do total".
    if (totals.unquoted > 0)
        text += QStringLiteral(" — %1 conta(s) sem cotação fora do total").arg(totals.unquoted);
    return text;
}

} // namespace

TInventoryView::TInventoryView(QWidget* parent)
    : TBaseView(parent), repo(TSingleton<TInventoryRepo>::GetInstance()),
      stockRepo(TSingleton<TInventoryByAccountRepo>::GetInstance()),
      futureRepo(TSingleton<TInventoryFuturePointsRepo>::GetInstance()) {
    setWindowTitle(QStringLiteral("Histórico/Estoque de Pontos"));

    TEditFields fields(formFields);
    createdat = fields.AddMasked(QStringLiteral("createdat"), QStringLiteral("Data"),
                                 TBaseView::DateTimeMask);
    // The field is wide enough for a full date-time mask, plus 24 pixels of margin.
    createdat->setMinimumWidth(
        createdat->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 24);
    quantity = fields.AddInteger(QStringLiteral("quantity"),
                                 ThousandsCaption(QStringLiteral("Quantidade")));
    quantity->setFormato(fNumber);
    quantity->setFormatSize(QStringLiteral("0.3"));
    quantity->setMinimumWidth(quantity->fontMetrics().averageCharWidth() * 14 + 16);
    // the buttons beside the quantity, in its row
    auto* form = static_cast<QFormLayout*>(formFields->layout());
    // The quantity row is taken out of the form and rebuilt, so that the quantity field and its
    // buttons sit side by side in one horizontal layout.
    int quantityRow = 0;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(quantity, &quantityRow, &role);
    const QFormLayout::TakeRowResult taken = form->takeRow(quantityRow);
    auto* buttons = new QWidget(formFields);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(quantity);
    SpeedButton2 = new QPushButton(QStringLiteral("+100K"), buttons);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton1 = new QPushButton(QStringLiteral("+10K"), buttons);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton3 = new QPushButton(QStringLiteral(".00"), buttons);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    for (QPushButton* b : {SpeedButton2, SpeedButton1, SpeedButton3})
        buttonRow->addWidget(b);
    buttonRow->addWidget(NewPointsHint(buttons, quantity));
    buttonRow->addStretch();
    form->insertRow(quantityRow, taken.labelItem->widget(), buttons);
    // takeRow hands back layout items without deleting their widgets, so deleting these items
    // frees only the wrappers; the label and the quantity field live on in their new places.
    delete taken.labelItem;
    delete taken.fieldItem;
    totalCost = fields.AddMoney(QStringLiteral("totalCost"), QStringLiteral("Custo da operação"));
    accountclubid =
        fields.AddDropDownList(QStringLiteral("accountclubid"), QStringLiteral("Conta"));
    pointtype =
        fields.AddDropDownList(QStringLiteral("pointtype"), QStringLiteral("Tipo de ponto"));
    passagercount =
        fields.AddInteger(QStringLiteral("passagercount"), QStringLiteral("Qtde passageiros"));
    historic = fields.AddText(QStringLiteral("historic"), QStringLiteral("Histórico"), 64);
    expiresat = fields.AddMasked(QStringLiteral("expiresat"), QStringLiteral("Vence em"),
                                 TBaseView::DateMask);
    expiresat->setToolTip(QStringLiteral("Em branco: a validade do clube"));

    // The amount is in thousands: a field holding 12.5 becomes 22.5 after +10K, and quantityExit
    // then rechecks which fields are enabled.
    const auto add = [this](double thousands) { // points in K
        quantity->setAsValue(quantity->AsValue() + thousands);
        quantityExit();
    };
    // add is captured by value, and the inner lambda runs synchronously inside TryRun, so its
    // capture by reference does not outlive the slot.
    connect(SpeedButton2, &QPushButton::clicked, this, [add] { TryRun([&] { add(100); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [add] { TryRun([&] { add(10); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        TryRun([this] {
            // The value is read before the format changes and set back afterwards, so the text is
            // redrawn with the other number of decimals ("0.3" or "0.0").
            const double value = quantity->AsValue();
            quantity->setFormatSize(quantity->FormatSize() == QStringLiteral("0.3")
                                        ? QStringLiteral("0.0")
                                        : QStringLiteral("0.3"));
            quantity->setAsValue(value);
        });
    });
    connect(quantity, &QLineEdit::editingFinished, this,
            [this] { TryRun([this] { quantityExit(); }); });
    // Changing the point type runs quantityExit again, because the passenger count depends on both
    // the type and the sign of the quantity.
    connect(pointtype, &QComboBox::currentIndexChanged, this,
            [this] { TryRun([this] { quantityExit(); }); });

    invetoryByAccountBtn = AddToolButton(
        toolbar, "invetoryByAccountBtn", QStringLiteral("Estoque de pontos por conta"),
        QStyle::SP_FileDialogListView, [this] { invetoryByAccountBtnClick(); });
    pointsFuturesBtn =
        AddToolButton(toolbar, "pointsFuturesBtn", QStringLiteral("Pontos futuros de assinaturas"),
                      QStyle::SP_FileDialogInfoView, [this] { pointsFuturesBtnClick(); });
    chartBtn = AddToolButton(toolbar, "chartBtn",
                             QStringLiteral("Custo médio e saldo da conta selecionada no tempo"),
                             QStyle::SP_ComputerIcon, [this] { chartBtnClick(); });
    vencimentosBtn =
        AddToolButton(toolbar, "vencimentosBtn", QStringLiteral("Pontos a vencer por conta"),
                      QStyle::SP_MessageBoxWarning, [this] { ShowExpiringLots(); });
    // a long ledger opens on its last year; "Todos" lists every movement
    periodo = new QComboBox(toolbar);
    periodo->setObjectName(QStringLiteral("periodo"));
    periodo->setToolTip(QStringLiteral("Período do histórico"));
    periodo->addItems({QStringLiteral("Últimos 12 meses"), QStringLiteral("Todos")});
    auto* toolbarRow = static_cast<QHBoxLayout*>(toolbar->layout());
    // Inserted before the toolbar row's last item, in the same way as the other widgets added to
    // tool rows.
    toolbarRow->insertWidget(toolbarRow->count() - 1, periodo);
    connect(periodo, &QComboBox::currentIndexChanged, this,
            [this] { TryRun([this] { periodoChange(); }); });

    // "Estoque"
    abaEstoque = new QWidget(page);
    abaEstoque->setObjectName(QStringLiteral("abaEstoque"));
    auto* stockLayout = new QVBoxLayout(abaEstoque);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* stockBar = NewToolRow(abaEstoque);
    undoEstoqueBtn = AddToolButton(stockBar, "undoEstoqueBtn", QStringLiteral("Voltar"),
                                   QStyle::SP_ArrowBack, [this] { backToLedger(); });
    refreshEstoqueBtn =
        AddToolButton(stockBar, "refreshEstoqueBtn", QStringLiteral("Atualizar registros"),
                      QStyle::SP_BrowserReload, [this] { refreshEstoqueBtnClick(); });
    ToolButton12 = AddToolButton(stockBar, "ToolButton12",
                                 QStringLiteral("Agrupar ou Desagrupar pontos por Clube"),
                                 QStyle::SP_DirIcon, [this] { toggleStockByClub(); });
    inventoryByDateBtn =
        AddToolButton(stockBar, "inventoryByDateBtn",
                      QStringLiteral("Agrupar ou Desagrupar pontos por Clube por data"),
                      QStyle::SP_FileDialogDetailedView, [this] { inventoryByDateBtnClick(); });
    stockLayout->addWidget(stockBar);
    gridEstoque = new TDataGrid(abaEstoque);
    gridEstoque->setObjectName(QStringLiteral("gridEstoque"));
    AttachContextMenu(gridEstoque);
    // Negative values in the "unrealized" column are painted red.
    gridEstoque->setItemDelegate(new TNegativeInRedDelegate({"unrealized"}, gridEstoque));
    stockLayout->addWidget(gridEstoque, 1);
    stockTotals = new QLabel(abaEstoque);
    stockTotals->setObjectName(QStringLiteral("stockTotals"));
    stockTotals->setContentsMargins(6, 4, 6, 4);
    stockLayout->addWidget(stockTotals);
    page->addTab(abaEstoque, QStringLiteral("Estoque"));

    // "Pontos futuros"
    abaPontosFuturos = new QWidget(page);
    abaPontosFuturos->setObjectName(QStringLiteral("abaPontosFuturos"));
    auto* futureLayout = new QVBoxLayout(abaPontosFuturos);
    futureLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* futureBar = NewToolRow(abaPontosFuturos);
    undoFuturosBtn = AddToolButton(futureBar, "undoFuturosBtn", QStringLiteral("Voltar"),
                                   QStyle::SP_ArrowBack, [this] { backToLedger(); });
    ToolButton10 = AddToolButton(futureBar, "ToolButton10", QStringLiteral("Atualizar registros"),
                                 QStyle::SP_BrowserReload, [this] { refreshPendingCredits(); });
    aceptPointBtn = AddToolButton(futureBar, "aceptPointBtn", QStringLiteral("Registrar pontos"),
                                  QStyle::SP_DialogApplyButton, [this] { aceptPointBtnClick(); });
    ToolButton1 =
        AddToolButton(futureBar, "ToolButton1", QStringLiteral("Registrar pontos alterando a data"),
                      QStyle::SP_FileDialogNewFolder, [this] { registerCreditOnDay(); });
    futureLayout->addWidget(futureBar);
    gridPontosFuturos = new TDataGrid(abaPontosFuturos);
    gridPontosFuturos->setObjectName(QStringLiteral("gridPontosFuturos"));
    // pending credits whose day has come
    gridPontosFuturos->setItemDelegate(new TDueRowsDelegate(
        [](const TBaseData& data, int row) {
            const int column = data.FieldIndex(QStringLiteral("createdat"));
            // A pending credit is marked once its createdat is set and not later than now, the
            // same test dueCredit uses before posting.
            return column >= 0 && !data.IsNull(row, column) &&
                   !(TFieldValue(data, column, row).AsDateTime() > TDateTime::now());
        },
        gridPontosFuturos));
    futureLayout->addWidget(gridPontosFuturos, 1);
    page->addTab(abaPontosFuturos, QStringLiteral("Pontos futuros"));

    // the cost of a membership over time
    abaGrafico = new QWidget(page);
    abaGrafico->setObjectName(QStringLiteral("abaGrafico"));
    auto* chartLayout = new QVBoxLayout(abaGrafico);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* chartBar = NewToolRow(abaGrafico);
    undoGraficoBtn = AddToolButton(chartBar, "undoGraficoBtn", QStringLiteral("Voltar"),
                                   QStyle::SP_ArrowBack, [this] { backToLedger(); });
    chartLayout->addWidget(chartBar);
    chart = new TMembershipCostChart(abaGrafico);
    chartLayout->addWidget(chart, 1);
    page->addTab(abaGrafico, QStringLiteral("Custo no tempo"));

    // what expires per membership
    abaVencimentos = new TExpiringLotsPage(page);
    connect(abaVencimentos, &TExpiringLotsPage::backRequested, this, [this] { backToLedger(); });
    // A write-off on the expiring tab changes the ledger, so the main grid is read again if it has
    // a dataset.
    connect(abaVencimentos, &TExpiringLotsPage::ledgerChanged, this, [this] {
        if (GridDataSet())
            GridDataSet()->Refresh();
    });
    page->addTab(abaVencimentos, QStringLiteral("Vencimentos"));

    // All four extra tabs start hidden, and showTab reveals one when its button is used.
    for (QWidget* tab :
         {abaEstoque, abaPontosFuturos, abaGrafico, static_cast<QWidget*>(abaVencimentos)})
        page->setTabVisible(page->indexOf(tab), false);
    // The base view's search is routed here so the filters are remembered in m_filters.
    searchEvent = [this](const std::vector<TFilterProps>& filters) { search(filters); };
}

TInventoryView::~TInventoryView() = default;

void TInventoryView::showEvent(QShowEvent* event) {
    TBaseView::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    TryRun([this] {
        // The period start is set before the first search, so that search already uses the period
        // shown in the combo.
        repo->SetPeriodStart(PeriodStart());
        search(m_filters);
        InitView(QStringLiteral("Ponto"), QStringLiteral("Registro de pontos"), true);
    });
}

void TInventoryView::search(const std::vector<TFilterProps>& filters) {
    const TWaitCursor wait;
    // The filters are stored so periodoChange and ShowSalesOf can run them again.
    m_filters = filters;
    SetGridDataSet(repo->SearchBase(filters));
}

QDate TInventoryView::PeriodStart() const {
    return periodo->currentIndex() == 0 ? QDate::currentDate().addMonths(-12) : QDate();
}

void TInventoryView::periodoChange() {
    // The first opening is left to showEvent, which reads the period itself.
    if (!m_shown)
        return; // the first opening reads the period chosen
    repo->SetPeriodStart(PeriodStart());
    search(m_filters);
}

void TInventoryView::ShowSalesOf(const QString& accountClubId, QDate first, QDate last) {
    const auto filter = [](const char* field, const QString& condition, const QString& value,
                           TFieldPropsType type) {
        TFilterProps made;
        made.field = QLatin1String(field);
        made.condition = condition;
        made.value = value;
        made.type = type;
        return made;
    };
    TFilterProps sales = filter("pointtype", QStringLiteral("="), QString::number(kSalePointType),
                                TFieldPropsType::ftInteger);
    sales.isEnum = true;
    const TDateTime endOfLast = TDateTime::fromDateTime(last, QTime(23, 59, 59));
    TFilterProps period =
        filter("createdat", QStringLiteral("<="), QString(), TFieldPropsType::ftDateTime);
    // With a valid first day the filter spans first through the end of last; without one, date1 is
    // the end of last and "<=" takes everything up to that moment.
    period.date1 = first.isValid() ? TDateTime::fromDate(first) : endOfLast;
    if (first.isValid())
        period.date2 = endOfLast;
    // a period older than the ledger's last year needs every movement
    if (!first.isValid() || (PeriodStart().isValid() && first < PeriodStart())) {
        const QSignalBlocker blocker(periodo);
        periodo->setCurrentIndex(1);
    }
    m_filters = {
        sales, filter("accountclubid", QStringLiteral("="), accountClubId, TFieldPropsType::ftText),
        period};
    backToLedger();
    // Before the first show the filters are only stored, and showEvent's search uses them.
    if (m_shown) {
        repo->SetPeriodStart(PeriodStart());
        search(m_filters);
    }
}

void TInventoryView::SetFieldConditions(TFieldProps& props) {
    if (props.name == QStringLiteral("pointtype")) {
        props.isEnum = props.multSelect = true;
        props.OnGetEnumList = [] { return EnumHelper::PointTypeToList(); };
    } else if (props.name == QStringLiteral("e_s")) {
        props.isEnum = true;
        props.multSelect = false;
        props.OnGetEnumList = [] {
            return QStringList{QStringLiteral("Entrada"), QStringLiteral("Saída")};
        };
    }
    TBaseView::SetFieldConditions(props);
    // The base class fills the conditions first, and only then is IsEmpty removed from the
    // entry/exit field's list.
    if (props.name == QStringLiteral("e_s"))
        props.condition.remove(TFieldPropsCondition::IsEmpty);
}

void TInventoryView::showTab(QWidget* tab) {
    // The tab is made visible before it is made current.
    page->setTabVisible(page->indexOf(tab), true);
    page->setCurrentWidget(tab);
}

void TInventoryView::backToLedger() {
    page->setCurrentWidget(abaGrid);
}

// ---- manual movements -------------------------------------------------------------------

void TInventoryView::LoadRecord(bool isNew) {
    if (isNew) {
        // A new movement is dated today, and an existing one is loaded by the id of the selected
        // row.
        currentInventory = std::make_unique<TInventoryModel>();
        currentInventory->createdAt = TDateTime::today();
    } else {
        currentInventory = repo->GetModel(GridDataSet()->fstr(QStringLiteral("id")));
    }
    createdat->setReadOnly(!isNew);
    {
        // Signals are blocked while the list is refilled, so currentIndexChanged does not run
        // quantityExit before the record is loaded; quantityExit runs once at the end instead.
        const QSignalBlocker blocker(pointtype);
        pointtype->clear();
        pointtype->addItems(EnumHelper::PointTypeToList());
    }
    // The models are kept in a member because each combo item holds a raw pointer to one of them.
    memberships = TSingleton<TAccountClubRepo>::GetInstance()->GetListModel();
    accountclubid->clear();
    for (const auto& membership : memberships)
        accountclubid->addItem(membership->name, ObjectItemData(membership.get()));
    // The format is reset to three decimals in case the ".00" button switched it to none.
    quantity->setFormatSize(QStringLiteral("0.3"));
    ObjectToControls(currentInventory.get(), kTag);
    quantityExit();
}

void TInventoryView::quantityExit() {
    const double value = ValueOrZero(quantity);
    // Only a negative quantity of the sale type enables the passenger count: -10 as a sale enables
    // it, while +10 as a sale disables it and sets it to 0.
    const bool sale = value < 0 && pointtype->currentIndex() == kSalePointType;
    passagercount->setEnabled(sale);
    if (!sale)
        passagercount->setAsValue(0);
    // only a lot expires
    expiresat->setEnabled(value > 0);
    // A quantity of zero or less also clears any expiry date already typed.
    if (value <= 0)
        expiresat->clear();
}

void TInventoryView::saveBtnClick() {
    ControlsToObject(currentInventory.get(), kTag);
    // A masked field with no digits counts as blank, and TDate() leaves the expiry to the club's
    // rule.
    if (OnlyDigits(expiresat->text()).isEmpty())
        currentInventory->expiresAt = TDate(); // the club's rule
    if (currentInventory->accountClubId.trimmed().isEmpty())
        throw Exception(QStringLiteral("Selecione a conta por favor"), accountclubid->objectName());
    if (currentInventory->quantity == 0)
        throw Exception(QStringLiteral("Informe a quantidade por favor"), quantity->objectName());
    // Only a new outgoing movement is checked, and the shortfall is asked with a positive amount;
    // a quantity of -5 passes 5. If the answer is not accepted, nothing is posted.
    if (currentInventory->id.isEmpty() && currentInventory->quantity < 0 &&
        !repo->ExpiredShortfallOf(currentInventory->accountClubId, currentInventory->createdAt,
                                  -currentInventory->quantity)
             .Accepted())
        return;
    repo->PostManual(*currentInventory);
    GridDataSet()->Refresh();
    TBaseView::saveBtnClick();
    // Sale costs can change only after the movement has been posted, so the notice comes last.
    repo->TellSaleCostChanges();
}

void TInventoryView::RemoveRecord() {
    const QString id = GridDataSet()->fstr(QStringLiteral("id"));
    // Removing a positive movement, which adds points, asks about expired points first; a negative
    // movement is removed without this check.
    if (GridDataSet()->ffloat(QStringLiteral("quantity")) > 0 &&
        !repo->ExpiredShortfallOfChange(id, true, TDateTime()).Accepted())
        return;
    // The grid is refreshed and the cost notice sent only when Remove reports success.
    if (repo->Remove(id)) {
        GridDataSet()->Refresh();
        repo->TellSaleCostChanges();
    }
}

// ---- stock ------------------------------------------------------------------------------

void TInventoryView::showStock(bool byClub, TDateTime day) {
    const TWaitCursor wait;
    // The grouping and the day are kept so refreshEstoqueBtnClick can repeat the same view.
    m_stockByClub = byClub;
    m_stockDay = day;
    gridEstoque->SetDataSet(byClub ? stockRepo->GetDataSetActivesByClub(day)
                                   : stockRepo->GetDataSetActivesByAccount(day));
    // The totals line comes from the repository's valuation, read after the grid's dataset is
    // loaded.
    stockTotals->setText(StockTotalsText(stockRepo->Valuation().Totals()));
    showTab(abaEstoque);
}

void TInventoryView::ShowStockByClubOn(QDate day) {
    // The day is widened to 23:59:59 so movements on that day are counted.
    showStock(true, TDateTime::fromDateTime(day, QTime(23, 59, 59)));
}

void TInventoryView::invetoryByAccountBtnClick() {
    showStock(false, TDateTime());
}

void TInventoryView::toggleStockByClub() {
    // Toggling keeps the grouping choice but passes an empty TDateTime, so a day picked earlier is
    // not carried over.
    showStock(!m_stockByClub, TDateTime());
}

void TInventoryView::inventoryByDateBtnClick() {
    const QString key = QStringLiteral("inventoryByDateBtn");
    // The last day used is offered again; with none stored, the current date and time are offered.
    const QString proposal = ReadPreference(key, QString()).toString().trimmed().isEmpty()
                                 ? DateTimeToStr(TDateTime::now())
                                 : ReadPreference(key, QString()).toString();
    const QString answer = AskTypedPath(this, QStringLiteral("Dia inventário"),
                                        QStringLiteral("Informe o dia"), proposal);
    TDateTime day;
    // A cancelled prompt or text that does not parse as a date-time leaves everything as it was.
    if (answer.isEmpty() || !TryStrToDateTime(answer, day))
        return;
    // This flag flips on each accepted day, separately from m_stockByClub, so repeated date
    // lookups alternate between grouping by club and by account.
    const bool byClub = !m_dateShowedByClub;
    m_dateShowedByClub = byClub;
    // The answer is stored only after it has parsed.
    WritePreference(key, answer);
    showStock(byClub, day);
}

void TInventoryView::refreshEstoqueBtnClick() {
    showStock(m_stockByClub, m_stockDay);
}

// ---- pending credits --------------------------------------------------------------------

void TInventoryView::pointsFuturesBtnClick() {
    // The dataset is kept in a member because dueCredit reads its current row.
    dataSetPontosFuturos = futureRepo->GetDataSetActives();
    gridPontosFuturos->SetDataSet(dataSetPontosFuturos);
    showTab(abaPontosFuturos);
}

void TInventoryView::refreshPendingCredits() {
    pointsFuturesBtnClick();
}

std::unique_ptr<TInventoryModel> TInventoryView::dueCredit() {
    // With no dataset, an empty one or no current row, there is nothing to post.
    if (!dataSetPontosFuturos || dataSetPontosFuturos->IsEmpty() ||
        dataSetPontosFuturos->CurrentRow() < 0)
        return nullptr;
    // A credit dated after now is refused without any message.
    if (dataSetPontosFuturos->fdatet(QStringLiteral("createdat")) > TDateTime::now())
        return nullptr; // not due yet
    auto credit = std::make_unique<TInventoryModel>();
    THelperRtti::FillFromRow(*credit, *dataSetPontosFuturos);
    // The copied row becomes a new movement: its id is cleared so it is posted as new, and it is
    // marked active.
    credit->id.clear();
    credit->isActive = 1;
    return credit;
}

void TInventoryView::registerCredit(TInventoryModel& credit) {
    repo->PostCredit(credit);
    // After posting, the pending list is read again, and then the ledger.
    pointsFuturesBtnClick();
    GridDataSet()->Refresh();
}

void TInventoryView::aceptPointBtnClick() {
    if (auto credit = dueCredit())
        registerCredit(*credit);
}

QDate TInventoryView::CreditDay(const QString& answer, const QDate& today) {
    const QString digits = OnlyDigits(answer);
    const auto part = [&](int from, int count) { return digits.mid(from, count).toInt(); };
    QDate day;
    // Only the number of digits decides the format. "5" is day 5 of this month, "1508" is day 15
    // of month 8 this year, 6 digits add 2000 to the last two, and 8 digits give a full ddMMyyyy.
    // Counts 3, 5 or 7, or a day that does not exist such as "3102", give an invalid date.
    switch (digits.size()) {
    case 1:
    case 2: day = QDate(today.year(), today.month(), digits.toInt()); break;
    case 4: day = QDate(today.year(), part(2, 2), part(0, 2)); break;
    case 6: day = QDate(2000 + part(4, 2), part(2, 2), part(0, 2)); break;
    case 8: day = QDate(part(4, 4), part(2, 2), part(0, 2)); break;
    default: break;
    }
    if (!day.isValid())
        throw Exception(QStringLiteral("Data inválida"));
    return day;
}

void TInventoryView::registerCreditOnDay() {
    auto credit = dueCredit();
    // Without a due credit no day is asked for.
    if (!credit)
        return;
    const QDate today = QDate::currentDate();
    const QString answer =
        AskTypedPath(this, QStringLiteral("Dia de pontuação"),
                     QStringLiteral("Informe o dia da pontuação"), today.toString("dd/MM/yyyy"));
    // An empty answer cancels, while text that makes no valid date throws "Data inválida".
    if (answer.isEmpty())
        return;
    credit->createdAt = TDateTime::fromDate(CreditDay(answer, today));
    const TWaitCursor wait; // the balances after that day are worked out again
    registerCredit(*credit);
}

// ---- what expires -----------------------------------------------------------------------

void TInventoryView::ShowExpiringLots(TDateTime day) {
    // The page is loaded before it is shown, so the tab never appears with a stale day.
    abaVencimentos->Open(day);
    showTab(abaVencimentos);
}

// ---- the cost of a membership over time -------------------------------------------------

void TInventoryView::chartBtnClick() {
    TBaseData* ledger = GridDataSet();
    // Without a current row in the ledger, the chart is not opened.
    if (!ledger || ledger->IsEmpty() || ledger->CurrentRow() < 0)
        return;
    const TWaitCursor wait;
    const int row = ledger->CurrentRow();
    // The title joins the displayed "conta" and "clube" of the current row with " - ".
    chart->Show(repo->RunningFigures(ledger->fstr(QStringLiteral("accountclubid"))),
                ledger->DisplayText(row, ledger->FieldIndex(QStringLiteral("conta"))) +
                    QStringLiteral(" - ") +
                    ledger->DisplayText(row, ledger->FieldIndex(QStringLiteral("clube"))));
    showTab(abaGrafico);
}
