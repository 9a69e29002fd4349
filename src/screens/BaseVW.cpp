#include "BaseVW.h"

#include "DataGrid.h"
#include "FileDialogs.h"
#include "FormControls.h"
#include "UserFormat.h"
#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/HelperCsv.h"
#include "data/HelperUtils.h"
#include "qx_edits_dx.h"
#include "settings/RegistroWin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

const QString TBaseView::DateMask = QStringLiteral("99/99/9999;_");
const QString TBaseView::DateTimeMask = QStringLiteral("99/99/9999 99:99:99;_");
const QString TBaseView::TimeMask = QStringLiteral("99:99;_");

namespace {

struct OperatorInfo {
    const char* code;      // the button's caption
    const char* condition; // what the repository turns into SQL
    const char* words;     // how the filter's caption reads it
};

const OperatorInfo kOperators[] = {
    {"=", "=", "="},
    {"!=", "<>", "difere de"},
    {">", ">", ">"},
    {"<", "<", "<"},
    {">=", ">=", ">="},
    {"<=", "<=", "<="},
    {"i..", "like%", "inicia com"},
    {"..t", "%like", "termina com"},
    {"*c*", "%like%", "contém"},
    {"\"\"", "null", " é vazio"},
};

const OperatorInfo* operatorOf(const QString& code) {
    for (const OperatorInfo& info : kOperators)
        if (code == QLatin1String(info.code))
            return &info;
    return nullptr;
}

// Column types the search panel can filter; others are left out.
bool searchTypeOf(TFieldType type, TFieldPropsType& searchType) {
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo: searchType = TFieldPropsType::ftText; return true;
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt: searchType = TFieldPropsType::ftInteger; return true;
    case TFieldType::Float:
    case TFieldType::BCD: searchType = TFieldPropsType::ftFloat; return true;
    case TFieldType::Date: searchType = TFieldPropsType::ftDate; return true;
    case TFieldType::Time: searchType = TFieldPropsType::ftTime; return true;
    case TFieldType::DateTime: searchType = TFieldPropsType::ftDateTime; return true;
    case TFieldType::Boolean: return false;
    }
    return false;
}

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The date input's text once its mask includes the time: a date alone gets midnight.
QString withTime(const QString& text) {
    TDateTime date;
    if (text.trimmed().size() == 10 && TryStrToDateTime(text, date))
        return text.trimmed() + QStringLiteral(" 00:00:00");
    return text;
}

} // namespace

TBaseView::TBaseView(QWidget* parent) : TBaseForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(toolbar);

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    layout->addWidget(page);
    buildGridPage();
    buildEditPages();
}

TBaseView::~TBaseView() = default;

// ---- construction -----------------------------------------------------------------------

void TBaseView::buildToolbar() {
    toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(2, 2, 2, 2);
    const auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon,
                            void (TBaseView::*action)()) {
        auto* tool = new QToolButton(toolbar);
        tool->setObjectName(QLatin1String(name));
        tool->setToolTip(hint);
        tool->setIcon(style()->standardIcon(icon));
        tool->setAutoRaise(true);
        tool->setIconSize(QSize(24, 24));
        connect(tool, &QToolButton::clicked, this,
                [this, action] { TryRun([&] { (this->*action)(); }); });
        row->addWidget(tool);
        return tool;
    };
    addBtn = button("addBtn", QStringLiteral("Novo registro"), QStyle::SP_FileIcon,
                    &TBaseView::addBtnClick);
    updateBtn = button("updateBtn", QStringLiteral("Alterar registro"),
                       QStyle::SP_FileDialogDetailedView, &TBaseView::updateBtnClick);
    removeBtn = button("removeBtn", QStringLiteral("Remover registro"), QStyle::SP_TrashIcon,
                       &TBaseView::removeBtnClick);
    refreshBtn = button("refreshBtn", QStringLiteral("Aturalizar dados"), QStyle::SP_BrowserReload,
                        &TBaseView::refreshBtnClick);
    searchBtn = button("searchBtn", QStringLiteral("Filtrar registros"),
                       QStyle::SP_FileDialogContentsView, &TBaseView::searchBtnClick);
    row->addStretch();
}

void TBaseView::buildGridPage() {
    abaGrid = new QWidget(page);
    abaGrid->setObjectName(QStringLiteral("abaGrid"));
    auto* layout = new QVBoxLayout(abaGrid);
    layout->setContentsMargins(0, 0, 0, 0);

    filterOptionsPanel = new QWidget(abaGrid);
    filterOptionsPanel->setObjectName(QStringLiteral("filterOptionsPanel"));
    auto* panelLayout = new QHBoxLayout(filterOptionsPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    filterGroupBtns = new QWidget(filterOptionsPanel);
    filterGroupBtns->setObjectName(QStringLiteral("filterGroupBtns"));
    auto* buttons = new QHBoxLayout(filterGroupBtns);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    panelLayout->addWidget(filterGroupBtns);
    filterOptionsPanel->hide();
    layout->addWidget(filterOptionsPanel);

    gridSplitter = new QSplitter(Qt::Horizontal, abaGrid);
    gridSplitter->setObjectName(QStringLiteral("gridSplitter"));
    layout->addWidget(gridSplitter);
    buildSearchPanel();
    gridSplitter->addWidget(searchBasePanel);
    searchBasePanel->hide();

    grid = new TDataGrid(gridSplitter);
    grid->setObjectName(QStringLiteral("grid"));
    gridSplitter->addWidget(grid);
    gridSplitter->setStretchFactor(1, 1);
    connect(grid->Header(), &TGridHeader::TitleClicked, this,
            [this](int section, Qt::KeyboardModifiers modifiers) {
                // the click's own modifiers are the surest sign of Shift
                vShiftClick = modifiers.testFlag(Qt::ShiftModifier);
                TryRun([&] { gridTitleClick(section); });
            });

    contextMenu = new QMenu(this);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    Copiar1 = contextMenu->addAction(QStringLiteral("Copiar"));
    Copiar1->setObjectName(QStringLiteral("Copiar1"));
    Somarcoluna1 = contextMenu->addAction(QStringLiteral("Somar coluna"));
    Somarcoluna1->setObjectName(QStringLiteral("Somarcoluna1"));
    contextMenu->addSeparator();
    Filtrar1 = contextMenu->addAction(QStringLiteral("Filtrar"));
    Filtrar1->setObjectName(QStringLiteral("Filtrar1"));
    Limparfiltros1 = contextMenu->addAction(QStringLiteral("Limpar filtros"));
    Limparfiltros1->setObjectName(QStringLiteral("Limparfiltros1"));
    connect(Copiar1, &QAction::triggered, this, [this] { TryRun([this] { Copiar1Click(); }); });
    connect(Somarcoluna1, &QAction::triggered, this,
            [this] { TryRun([this] { Somarcoluna1Click(); }); });
    connect(Filtrar1, &QAction::triggered, this, [this] { TryRun([this] { Filtrar1Click(); }); });
    connect(Limparfiltros1, &QAction::triggered, this,
            [this] { TryRun([this] { Limparfiltros1Click(); }); });
    contextMenu->addSeparator();
    Exportarplanilha1 = contextMenu->addAction(QStringLiteral("Exportar para planilha (CSV)…"));
    Exportarplanilha1->setObjectName(QStringLiteral("Exportarplanilha1"));
    connect(Exportarplanilha1, &QAction::triggered, this,
            [this] { TryRun([this] { Exportarplanilha1Click(); }); });
    AttachContextMenu(grid);

    page->addTab(abaGrid, QString());
}

QPushButton* TBaseView::operatorButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, searchBaseGroupBtns);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFixedWidth(40);
    connect(button, &QPushButton::clicked, this,
            [this, button] { TryRun([&] { searchBaseGroupValueEqualsBtnClick(button); }); });
    return button;
}

void TBaseView::buildSearchPanel() {
    searchBasePanel = new QWidget(gridSplitter);
    searchBasePanel->setObjectName(QStringLiteral("searchBasePanel"));
    auto* layout = new QVBoxLayout(searchBasePanel);
    layout->setContentsMargins(4, 4, 4, 4);

    searchBaseFieldList = new QComboBox(searchBasePanel);
    searchBaseFieldList->setObjectName(QStringLiteral("searchBaseFieldList"));
    connect(searchBaseFieldList, &QComboBox::currentIndexChanged, this,
            [this] { TryRun([this] { searchBaseFieldListChange(); }); });
    layout->addWidget(searchBaseFieldList);

    searchBaseValueGroup = new QWidget(searchBasePanel);
    searchBaseValueGroup->setObjectName(QStringLiteral("searchBaseValueGroup"));
    auto* values = new QVBoxLayout(searchBaseValueGroup);
    values->setContentsMargins(0, 0, 0, 0);
    values->setAlignment(Qt::AlignTop);
    searchBaseFieldValue = new QLineEdit(searchBaseValueGroup);
    searchBaseFieldValue->setObjectName(QStringLiteral("searchBaseFieldValue"));
    searchBaseFieldValueNumber = new TEditQx(searchBaseValueGroup);
    searchBaseFieldValueNumber->setObjectName(QStringLiteral("searchBaseFieldValueNumber"));
    searchBaseFieldValuesCheckCombo = new TCheckListBox(searchBaseValueGroup);
    searchBaseFieldValuesCheckCombo->setObjectName(
        QStringLiteral("searchBaseFieldValuesCheckCombo"));
    connect(searchBaseFieldValuesCheckCombo, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { searchBaseFieldValuesCheckComboClickCheck(item); });
    values->addWidget(searchBaseFieldValue);
    values->addWidget(searchBaseFieldValueNumber);
    values->addWidget(searchBaseFieldValuesCheckCombo);
    layout->addWidget(searchBaseValueGroup);

    searchBaseDateGroup = new QWidget(searchBasePanel);
    searchBaseDateGroup->setObjectName(QStringLiteral("searchBaseDateGroup"));
    auto* dates = new QVBoxLayout(searchBaseDateGroup);
    dates->setContentsMargins(0, 0, 0, 0);
    searchBaseIsPeriod = new QCheckBox(QStringLiteral("Por período?"), searchBaseDateGroup);
    searchBaseIsPeriod->setObjectName(QStringLiteral("searchBaseIsPeriod"));
    searchBaseIsDateAndHour = new QCheckBox(QStringLiteral("Data e hora?"), searchBaseDateGroup);
    searchBaseIsDateAndHour->setObjectName(QStringLiteral("searchBaseIsDateAndHour"));
    searchBaseFieldValue1 = new QLineEdit(searchBaseDateGroup);
    searchBaseFieldValue1->setObjectName(QStringLiteral("searchBaseFieldValue1"));
    searchBaseFieldValue2 = new QLineEdit(searchBaseDateGroup);
    searchBaseFieldValue2->setObjectName(QStringLiteral("searchBaseFieldValue2"));
    searchBaseFieldValue1->setInputMask(DateMask);
    searchBaseFieldValue2->setInputMask(DateMask);
    connect(searchBaseIsPeriod, &QCheckBox::clicked, this,
            [this] { TryRun([this] { searchBaseIsPeriodClick(); }); });
    connect(searchBaseIsDateAndHour, &QCheckBox::clicked, this,
            [this] { TryRun([this] { searchBaseIsDateAndHourClick(); }); });
    auto* checks = new QHBoxLayout;
    checks->addWidget(searchBaseIsPeriod);
    checks->addWidget(searchBaseIsDateAndHour);
    dates->addLayout(checks);
    dates->addWidget(searchBaseFieldValue1);
    dates->addWidget(searchBaseFieldValue2);
    layout->addWidget(searchBaseDateGroup);

    searchBaseGroupBtns = new QWidget(searchBasePanel);
    searchBaseGroupBtns->setObjectName(QStringLiteral("searchBaseGroupBtns"));
    auto* operators = new QGridLayout(searchBaseGroupBtns);
    operators->setContentsMargins(0, 0, 0, 0);
    searchBaseGroupValueEqualsBtn = operatorButton("searchBaseGroupValueEqualsBtn", "=");
    searchBaseGroupValueDifBtn = operatorButton("searchBaseGroupValueDifBtn", "!=");
    searchBaseGroupValueGreaterBtn = operatorButton("searchBaseGroupValueGreaterBtn", ">");
    searchBaseGroupLessBtn = operatorButton("searchBaseGroupLessBtn", "<");
    searchBaseGroupGreaterOrEqualsBtn = operatorButton("searchBaseGroupGreaterOrEqualsBtn", ">=");
    searchBaseGroupLessOrEqualsBtn = operatorButton("searchBaseGroupLessOrEqualsBtn", "<=");
    searchBaseGroupValueStartsBtn = operatorButton("searchBaseGroupValueStartsBtn", "i..");
    searchBaseGroupValueEndsBtn = operatorButton("searchBaseGroupValueEndsBtn", "..t");
    searchBaseGroupValueContainsBtn = operatorButton("searchBaseGroupValueContainsBtn", "*c*");
    searchBaseGroupValueEmptyBtn = operatorButton("searchBaseGroupValueEmptyBtn", "\"\"");
    const QList<QPushButton*> all = {
        searchBaseGroupValueEqualsBtn,     searchBaseGroupValueDifBtn,
        searchBaseGroupValueGreaterBtn,    searchBaseGroupLessBtn,
        searchBaseGroupGreaterOrEqualsBtn, searchBaseGroupLessOrEqualsBtn,
        searchBaseGroupValueStartsBtn,     searchBaseGroupValueEndsBtn,
        searchBaseGroupValueContainsBtn,   searchBaseGroupValueEmptyBtn};
    for (int i = 0; i < all.size(); ++i)
        operators->addWidget(all[i], i / 5, i % 5);
    layout->addWidget(searchBaseGroupBtns);

    searchBaseMultiCondition =
        new QCheckBox(QStringLiteral("Filtrar por mais de uma condição"), searchBasePanel);
    searchBaseMultiCondition->setObjectName(QStringLiteral("searchBaseMultiCondition"));
    connect(searchBaseMultiCondition, &QCheckBox::clicked, this,
            [this] { TryRun([this] { searchBaseMultiConditionClick(); }); });
    layout->addWidget(searchBaseMultiCondition);

    searchBaseList = new QListWidget(searchBasePanel);
    searchBaseList->setObjectName(QStringLiteral("searchBaseList"));
    searchBaseList->hide();
    layout->addWidget(searchBaseList, 1);

    auto* actions = new QHBoxLayout;
    searchBaseSearchBtn = new QPushButton(QStringLiteral("Procurar"), searchBasePanel);
    searchBaseSearchBtn->setObjectName(QStringLiteral("searchBaseSearchBtn"));
    searchBaseUndoBtn = new QPushButton(QStringLiteral("Voltar"), searchBasePanel);
    searchBaseUndoBtn->setObjectName(QStringLiteral("searchBaseUndoBtn"));
    connect(searchBaseSearchBtn, &QPushButton::clicked, this,
            [this] { TryRun([this] { searchBaseSearchBtnClick(); }); });
    connect(searchBaseUndoBtn, &QPushButton::clicked, this,
            [this] { TryRun([this] { searchBaseUndoBtnClick(); }); });
    actions->addWidget(searchBaseSearchBtn);
    actions->addWidget(searchBaseUndoBtn);
    layout->addLayout(actions);
    layout->addStretch();

    for (QWidget* input : std::initializer_list<QWidget*>{
             searchBaseFieldList, searchBaseFieldValue, searchBaseFieldValueNumber,
             searchBaseFieldValue1, searchBaseFieldValue2, searchBaseFieldValuesCheckCombo,
             searchBaseList})
        input->installEventFilter(this);

    searchBaseValueGroup->hide();
    searchBaseDateGroup->hide();
    searchBaseGroupBtns->hide();
}

void TBaseView::buildEditPages() {
    abaCadastro = new QWidget(page);
    abaCadastro->setObjectName(QStringLiteral("abaCadastro"));
    auto* layout = new QVBoxLayout(abaCadastro);
    scrollBox = new QScrollArea(abaCadastro);
    scrollBox->setObjectName(QStringLiteral("scrollBox"));
    scrollBox->setWidgetResizable(true);
    formFields = new QWidget;
    formFields->setObjectName(QStringLiteral("formFields"));
    scrollBox->setWidget(formFields);
    layout->addWidget(scrollBox, 1);
    panelBtns = new QWidget(abaCadastro);
    panelBtns->setObjectName(QStringLiteral("panelBtns"));
    auto* buttons = new QHBoxLayout(panelBtns);
    buttons->addStretch();
    saveBtn = new QPushButton(QStringLiteral("Save"), panelBtns);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    connect(saveBtn, &QPushButton::clicked, this, [this] { TryRun([this] { saveBtnClick(); }); });
    buttons->addWidget(saveBtn);
    layout->addWidget(panelBtns);
    page->addTab(abaCadastro, QString());

    abaFiltro = new QWidget(page);
    abaFiltro->setObjectName(QStringLiteral("abaFiltro"));
    page->addTab(abaFiltro, QStringLiteral("Opções de Filtro"));
    showPage(abaCadastro, false);
    showPage(abaFiltro, false);
}

// ---- dataset ----------------------------------------------------------------------------

void TBaseView::SetGridDataSet(TBaseData* dataSet) {
    if (m_dataSet)
        disconnect(m_dataSet, &TBaseData::BeforeClose, this, nullptr);
    m_dataSet = dataSet;
    grid->SetDataSet(dataSet);
    if (!dataSet)
        return;
    // a closed dataset forgets its order: the next select may not have the same columns
    connect(dataSet, &TBaseData::BeforeClose, this, [this] {
        if (m_dataSet && !m_dataSet->IndexName().isEmpty())
            m_dataSet->SetIndexName(QString());
        grid->Header()->ClearBold();
    });
}

TBaseData* TBaseView::GridDataSet() const {
    return m_dataSet;
}

void TBaseView::AttachContextMenu(QTableView* secondaryGrid) {
    secondaryGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(secondaryGrid, &QWidget::customContextMenuRequested, this,
            [this, secondaryGrid](const QPoint& position) {
                m_menuGrid = secondaryGrid;
                contextMenu->popup(secondaryGrid->viewport()->mapToGlobal(position));
            });
}

QTableView* TBaseView::takeMenuGrid() {
    QTableView* target = m_menuGrid ? m_menuGrid.data() : grid;
    m_menuGrid = nullptr;
    return target;
}

bool TBaseView::HasRecord() {
    return m_dataSet && m_dataSet->Active() && m_dataSet->CurrentRow() >= 0;
}

// ---- screen -----------------------------------------------------------------------------

void TBaseView::showPage(QWidget* tab, bool visible) {
    page->setTabVisible(page->indexOf(tab), visible);
}

void TBaseView::InitView(const QString& formName, const QString& gridCaption, bool filterable) {
    vShiftClick = false;
    FformName = formName;
    page->setTabText(page->indexOf(abaGrid), gridCaption.isEmpty() ? formName : gridCaption);
    showPage(abaGrid, true);
    page->setCurrentWidget(abaGrid);
    showPage(abaCadastro, false);
    showPage(abaFiltro, false);

    IsFilterable = filterable;
    searchBtn->setVisible(filterable);
    if (!filterable)
        searchBasePanel->hide();

    clearQuickFilters();

    searchBaseMultiCondition->setChecked(
        ReadPreference(QStringLiteral("searchBaseMultiCondition"), false).toBool());
    searchBaseList->setVisible(searchBaseMultiCondition->isChecked());
    LoadSearchFields(m_dataSet);
}

void TBaseView::addBtnClick() {
    page->setTabText(page->indexOf(abaCadastro), QStringLiteral("Cadastro de ") + FformName);
    showPage(abaCadastro, true);
    showPage(abaFiltro, false);
    LoadRecord(true);
    page->setCurrentWidget(abaCadastro);
}

void TBaseView::updateBtnClick() {
    if (!HasRecord())
        return;
    page->setTabText(page->indexOf(abaCadastro), QStringLiteral("Alteração de ") + FformName);
    showPage(abaCadastro, true);
    showPage(abaFiltro, false);
    page->setCurrentWidget(abaCadastro);
    LoadRecord(false);
}

void TBaseView::saveBtnClick() {
    showPage(abaCadastro, false);
    page->setCurrentWidget(abaGrid);
}

void TBaseView::removeBtnClick() {
    if (!HasRecord() || page->currentWidget() != abaGrid)
        return;
    if (MsgConfirm(QStringLiteral("Deseja mesme excluir o registro?")) == mrYes)
        RemoveRecord();
}

void TBaseView::refreshBtnClick() {
    if (m_dataSet)
        m_dataSet->Refresh();
}

void TBaseView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift)
        vShiftClick = true;
    TBaseForm::keyPressEvent(event);
}

void TBaseView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift)
        vShiftClick = false;
    TBaseForm::keyReleaseEvent(event);
}

// ---- preferences ------------------------------------------------------------------------

QVariant TBaseView::ReadPreference(const QString& name, const QVariant& defaultValue) const {
    return RegistroWin::Read(ClassName(), name, defaultValue);
}

void TBaseView::WritePreference(const QString& name, const QVariant& value) const {
    RegistroWin::Write(ClassName(), name, value);
}

QString TBaseView::searchKey(const TFieldProps& props, const QString& suffix) const {
    return QStringLiteral("Search_") + props.name + '_' + suffix;
}

// ---- search panel -----------------------------------------------------------------------

void TBaseView::LoadSearchFields(TBaseData* dataSet) {
    searchBaseFieldValue->hide();
    searchBaseFieldValueNumber->hide();
    const QSignalBlocker blocker(searchBaseFieldList);
    searchBaseFieldList->clear();
    searchFields.clear();
    if (!dataSet)
        return;
    for (int column = 0; column < dataSet->FieldCount(); ++column) {
        const TField& field = dataSet->Field(column);
        TFieldPropsType type;
        if (!field.Visible || !searchTypeOf(field.DataType, type))
            continue;
        auto props = std::make_unique<TFieldProps>();
        props->name = field.FieldName.toLower();
        props->display = field.DisplayLabel;
        props->type = type;
        props->isEnum = props->multSelect = field.Tag == 1;
        SetFieldConditions(*props);
        searchFields.push_back(std::move(props));
    }
    std::stable_sort(searchFields.begin(), searchFields.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a->display.toLower(), b->display.toLower()) < 0;
    });
    for (size_t i = 0; i < searchFields.size(); ++i)
        searchBaseFieldList->addItem(searchFields[i]->display, int(i));
    searchBaseFieldList->setCurrentIndex(-1);
}

void TBaseView::SetFieldConditions(TFieldProps& props) {
    using C = TFieldPropsCondition;
    if (props.isEnum) {
        props.condition = {C::Equals, C::Diff, C::IsEmpty, C::IsNotEmpty};
        return;
    }
    switch (props.type) {
    case TFieldPropsType::ftText:
        props.condition.clear();
        for (int c = int(C::Equals); c <= int(C::IsNotEmpty); ++c)
            props.condition.insert(C(c));
        break;
    case TFieldPropsType::ftInteger:
    case TFieldPropsType::ftFloat:
        props.condition = {C::Equals,        C::Diff,
                           C::IsGreaterThan, C::IsGreaterThanOrEquals,
                           C::IsLessThan,    C::IsLessThanOrEquals,
                           C::IsEmpty,       C::IsNotEmpty};
        break;
    default: props.condition = {C::Equals, C::Diff, C::IsEmpty, C::IsNotEmpty}; break;
    }
}

TFieldProps* TBaseView::SelectedSearchField() const {
    const QVariant data = searchBaseFieldList->currentData();
    if (!data.isValid())
        return nullptr;
    const int index = data.toInt();
    return index >= 0 && size_t(index) < searchFields.size() ? searchFields[size_t(index)].get()
                                                             : nullptr;
}

void TBaseView::enableRangeOperators(bool enabled) {
    searchBaseGroupValueGreaterBtn->setEnabled(enabled);
    searchBaseGroupLessBtn->setEnabled(enabled);
    searchBaseGroupGreaterOrEqualsBtn->setEnabled(enabled);
    searchBaseGroupLessOrEqualsBtn->setEnabled(enabled);
}

void TBaseView::searchBtnClick() {
    if (!IsFilterable)
        return;
    page->setCurrentWidget(abaGrid);
    const int last = ReadPreference(QStringLiteral("Search_Last"), -1).toInt();
    {
        const QSignalBlocker blocker(searchBaseFieldList);
        searchBaseFieldList->setCurrentIndex(last >= 0 && last < searchBaseFieldList->count() ? last
                                                                                              : -1);
    }
    searchBaseFieldListChange();
    searchBaseList->clear();
    pendingFilters.clear();
    searchBasePanel->show();
    gridSplitter->show();
}

void TBaseView::searchBaseFieldListChange() {
    const TFieldProps* props = SelectedSearchField();
    if (!props) {
        searchBaseValueGroup->hide();
        searchBaseDateGroup->hide();
        searchBaseGroupBtns->hide();
        return;
    }
    using C = TFieldPropsCondition;
    searchBaseGroupBtns->show();
    searchBaseGroupValueEqualsBtn->setEnabled(true);
    searchBaseGroupValueDifBtn->setEnabled(true);
    searchBaseGroupValueGreaterBtn->setEnabled(props->condition.contains(C::IsGreaterThan));
    searchBaseGroupLessBtn->setEnabled(props->condition.contains(C::IsLessThan));
    searchBaseGroupGreaterOrEqualsBtn->setEnabled(
        props->condition.contains(C::IsGreaterThanOrEquals));
    searchBaseGroupLessOrEqualsBtn->setEnabled(props->condition.contains(C::IsLessThanOrEquals));
    searchBaseGroupValueStartsBtn->setEnabled(props->condition.contains(C::Starts));
    searchBaseGroupValueEndsBtn->setEnabled(props->condition.contains(C::Ends));
    searchBaseGroupValueContainsBtn->setEnabled(props->condition.contains(C::Contains));
    searchBaseGroupValueEmptyBtn->setEnabled(props->condition.contains(C::IsEmpty));

    const QString key = searchKey(*props);
    searchBaseFieldValue->hide();
    searchBaseFieldValueNumber->hide();
    searchBaseFieldValuesCheckCombo->hide();
    if (props->isEnum && !props->IsDateLike()) {
        searchBaseDateGroup->hide();
        searchBaseValueGroup->show();
        {
            const QSignalBlocker blocker(searchBaseFieldValuesCheckCombo);
            searchBaseFieldValuesCheckCombo->SetItems(props->OnGetEnumList ? props->OnGetEnumList()
                                                                           : QStringList());
            const QStringList stored =
                ReadPreference(key, QString()).toString().split(',', Qt::SkipEmptyParts);
            for (const QString& index : stored) {
                bool ok = false;
                const int row = index.trimmed().toInt(&ok);
                if (ok && row >= 0 && row < searchBaseFieldValuesCheckCombo->count())
                    searchBaseFieldValuesCheckCombo->SetChecked(row, true);
            }
        }
        searchBaseFieldValuesCheckCombo->show();
        searchBaseList->setVisible(searchBaseMultiCondition->isChecked());
        return;
    }
    switch (props->type) {
    case TFieldPropsType::ftText:
        searchBaseDateGroup->hide();
        searchBaseValueGroup->show();
        searchBaseFieldValue->setText(ReadPreference(key, QString()).toString());
        searchBaseFieldValue->show();
        return;
    case TFieldPropsType::ftInteger:
    case TFieldPropsType::ftFloat:
        searchBaseDateGroup->hide();
        searchBaseValueGroup->show();
        if (props->type == TFieldPropsType::ftInteger) {
            searchBaseFieldValueNumber->setFormato(fInteger);
        } else {
            searchBaseFieldValueNumber->setFormato(fNumber);
            searchBaseFieldValueNumber->setFormatSize(QStringLiteral("0.3"));
        }
        searchBaseFieldValueNumber->setAsValue(ReadPreference(key, 0.0).toDouble());
        searchBaseFieldValueNumber->show();
        return;
    default: break;
    }

    // dates, times and date-times
    searchBaseValueGroup->hide();
    searchBaseDateGroup->show();
    searchBaseIsPeriod->setChecked(ReadPreference(key + "IsPeriod", true).toBool());
    searchBaseIsDateAndHour->setChecked(ReadPreference(key + "IsDateAndHour", false).toBool());
    searchBaseIsDateAndHour->setVisible(props->type != TFieldPropsType::ftTime);
    searchBaseFieldValue2->setVisible(searchBaseIsPeriod->isChecked());
    if (searchBaseIsPeriod->isChecked())
        enableRangeOperators(false);

    QString mask = DateMask;
    QString now = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (props->type == TFieldPropsType::ftTime) {
        mask = TimeMask;
        now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    } else if ((props->type == TFieldPropsType::ftDateTime ||
                props->type == TFieldPropsType::ftTimeStamp) &&
               searchBaseIsDateAndHour->isChecked()) {
        mask = DateTimeMask;
        now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    searchBaseFieldValue1->setInputMask(mask);
    searchBaseFieldValue2->setInputMask(mask);
    searchBaseFieldValue1->setText(ReadPreference(key + '1', now).toString());
    searchBaseFieldValue2->setText(ReadPreference(key + '2', now).toString());
}

void TBaseView::searchBaseIsPeriodClick() {
    const bool period = searchBaseIsPeriod->isChecked();
    searchBaseFieldValue2->setVisible(period);
    enableRangeOperators(!period);
}

void TBaseView::searchBaseIsDateAndHourClick() {
    const bool withHour = searchBaseIsDateAndHour->isChecked();
    for (QLineEdit* input : {searchBaseFieldValue1, searchBaseFieldValue2}) {
        const QString text = input->text();
        input->setInputMask(withHour ? DateTimeMask : DateMask);
        input->setText(withHour ? withTime(text) : text);
    }
}

void TBaseView::searchBaseFieldValuesCheckComboClickCheck(QListWidgetItem* item) {
    const TFieldProps* props = SelectedSearchField();
    if (!item || !props || props->multSelect)
        return;
    // a single choice: checking one clears the others, clearing it checks the others
    const bool checked = item->checkState() == Qt::Checked;
    const QSignalBlocker blocker(searchBaseFieldValuesCheckCombo);
    for (int i = 0; i < searchBaseFieldValuesCheckCombo->count(); ++i)
        if (searchBaseFieldValuesCheckCombo->item(i) != item)
            searchBaseFieldValuesCheckCombo->SetChecked(i, !checked);
}

void TBaseView::searchBaseGroupValueEqualsBtnClick(QAbstractButton* button) {
    AddFilter(button->text());
}

void TBaseView::searchBaseMultiConditionClick() {
    searchBaseList->setVisible(searchBaseMultiCondition->isChecked());
    WritePreference(QStringLiteral("searchBaseMultiCondition"),
                    searchBaseMultiCondition->isChecked());
}

void TBaseView::searchBaseSearchBtnClick() {
    runSearch(pendingFilters);
}

void TBaseView::searchBaseUndoBtnClick() {
    searchBasePanel->hide();
}

bool TBaseView::canFocus(QWidget* control) const {
    return control->isVisibleTo(this) && control->isEnabled();
}

void TBaseView::runSearch(const std::vector<TFilterProps>& search) {
    if (!searchEvent)
        throw Exception(QStringLiteral("searchEvent não implementado"));
    searchEvent(search);
    grid->ApplyColumns();
    grid->setFocus();
}

void TBaseView::AddFilter(const QString& operatorCode) {
    const TFieldProps* props = SelectedSearchField();
    const OperatorInfo* info = operatorOf(operatorCode);
    if (!props || !info)
        return;
    TFilterProps filter;
    filter.field = props->name;
    filter.type = props->type;
    filter.condition = QString::fromUtf8(info->condition);
    filter.value = canFocus(searchBaseFieldValue)
                       ? searchBaseFieldValue->text()
                       : FloatToStr(searchBaseFieldValueNumber->AsValue());

    const bool period = searchBaseIsPeriod->isChecked();
    if (canFocus(searchBaseFieldValue1)) {
        if (!TryMaskedDateTime(searchBaseFieldValue1, filter.date1))
            throw Exception(QStringLiteral("Data 1 inválida"));
        if (period && canFocus(searchBaseFieldValue2) &&
            !TryMaskedDateTime(searchBaseFieldValue2, filter.date2))
            throw Exception(QStringLiteral("Data 2 inválida"));
    }

    QString caption;
    const bool enumeration = canFocus(searchBaseFieldValuesCheckCombo);
    if (enumeration) {
        QStringList indexes, texts;
        for (int row : searchBaseFieldValuesCheckCombo->CheckedIndexes()) {
            indexes << QString::number(row);
            texts << searchBaseFieldValuesCheckCombo->item(row)->text();
        }
        if (indexes.isEmpty())
            return;
        filter.value = indexes.join(',');
        caption = '[' + texts.join(',') + ']';
        filter.isEnum = true;
    } else if (canFocus(searchBaseFieldValue)) {
        caption = '"' + searchBaseFieldValue->text() + '"';
    } else if (canFocus(searchBaseFieldValueNumber)) {
        caption = searchBaseFieldValueNumber->text().trimmed();
    } else {
        caption = searchBaseFieldValue1->text();
        if (period)
            caption += '-' + searchBaseFieldValue2->text();
    }
    filter.caption = props->display + ' ' + QString::fromUtf8(info->words);
    if (operatorCode != QLatin1String("\"\""))
        filter.caption += ' ' + caption;

    const QString key = searchKey(*props);
    WritePreference(QStringLiteral("Search_Last"), searchBaseFieldList->currentIndex());
    WritePreference(key + "IsPeriod", period);
    WritePreference(key + "IsDateAndHour", searchBaseIsDateAndHour->isChecked());
    if (props->IsDateLike()) {
        WritePreference(key + '1', searchBaseFieldValue1->text());
        WritePreference(key + '2', searchBaseFieldValue2->text());
    }
    if (enumeration)
        WritePreference(key, filter.value);
    else if (props->type == TFieldPropsType::ftText)
        WritePreference(key, searchBaseFieldValue->text());
    else
        WritePreference(key, searchBaseFieldValueNumber->AsValue());

    if (searchBaseMultiCondition->isChecked()) {
        searchBaseList->addItem(filter.caption);
        pendingFilters.push_back(filter);
        return;
    }
    runSearch({filter});
}

void TBaseView::removePendingFilter(int index) {
    if (index < 0 || size_t(index) >= pendingFilters.size())
        return;
    delete searchBaseList->takeItem(index);
    pendingFilters.erase(pendingFilters.begin() + index);
}

bool TBaseView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return TBaseForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const auto equals = [this] { TryRun([this] { AddFilter(QStringLiteral("=")); }); };
    if (watched == searchBaseList && key->key() == Qt::Key_Delete) {
        removePendingFilter(searchBaseList->currentRow());
        return true;
    }
    if (!isEnterKey(key))
        return TBaseForm::eventFilter(watched, event);
    if (watched == searchBaseFieldList) {
        for (QWidget* input : std::initializer_list<QWidget*>{
                 searchBaseFieldValue, searchBaseFieldValueNumber, searchBaseFieldValue1,
                 searchBaseFieldValuesCheckCombo})
            if (canFocus(input)) {
                input->setFocus();
                break;
            }
        return true;
    }
    if (watched == searchBaseFieldValue1) {
        if (canFocus(searchBaseFieldValue2))
            searchBaseFieldValue2->setFocus();
        else
            equals();
        return true;
    }
    if (watched == searchBaseFieldValue || watched == searchBaseFieldValueNumber ||
        watched == searchBaseFieldValue2 || watched == searchBaseFieldValuesCheckCombo ||
        watched == searchBaseList) {
        equals();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

// ---- quick filters ----------------------------------------------------------------------

void TBaseView::applyQuickFilters() {
    if (!m_dataSet)
        return;
    QStringList parts;
    for (const TFilterProps& filter : filters)
        parts << QStringLiteral(" %1 %2 %3").arg(filter.field, filter.condition, filter.value);
    const QString text = parts.join(QStringLiteral(" and "));
    m_dataSet->filterStr(text);
}

void TBaseView::clearQuickFilters() {
    for (QPushButton* button : filterButtons)
        delete button;
    filterButtons.clear();
    filters.clear();
    filterOptionsPanel->hide();
}

void TBaseView::Filtrar1Click() {
    QTableView* target = takeMenuGrid();
    if (target != grid) {
        FilterByCell(target);
        return;
    }
    const QModelIndex current = grid->currentIndex();
    if (!m_dataSet || !current.isValid())
        return;
    const TField& field = m_dataSet->Field(current.column());
    TFilterProps filter;
    filter.field = field.FieldName.toLower();
    filter.condition = QStringLiteral("=");
    filter.value = CellFilterLiteral(*m_dataSet, current.row(), current.column());
    filter.caption = QStringLiteral("%1 %2 %3")
                         .arg(field.DisplayLabel, filter.condition,
                              m_dataSet->DisplayText(current.row(), current.column()));
    filters.push_back(filter);
    applyQuickFilters();

    auto* button = new QPushButton(filter.caption, filterGroupBtns);
    button->setFixedSize(94, 30);
    button->setToolTip(filter.caption);
    auto* row = static_cast<QHBoxLayout*>(filterGroupBtns->layout());
    row->insertWidget(row->count() - 1, button);
    filterButtons.push_back(button);
    connect(button, &QPushButton::clicked, this,
            [this, button] { TryRun([&] { filterGroupBtnsButtonClicked(button); }); });
    filterOptionsPanel->show();
}

void TBaseView::filterGroupBtnsButtonClicked(QAbstractButton* button) {
    const auto found = std::find(filterButtons.begin(), filterButtons.end(), button);
    if (found == filterButtons.end())
        return;
    filters.erase(filters.begin() + (found - filterButtons.begin()));
    filterButtons.erase(found);
    button->hide();
    button->deleteLater(); // it is the sender of the click being handled
    applyQuickFilters();
    if (filterButtons.empty())
        filterOptionsPanel->hide();
}

void TBaseView::Limparfiltros1Click() {
    if (auto* data = qobject_cast<TBaseData*>(takeMenuGrid()->model()))
        data->filterClear();
}

void TBaseView::Exportarplanilha1Click() {
    QTableView* target = takeMenuGrid();
    auto* data = qobject_cast<TBaseData*>(target->model());
    if (!data || !data->Active())
        return;
    QList<int> columns;
    const QHeaderView* header = target->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!target->isColumnHidden(column))
            columns << column;
    }
    QString name = page->tabText(page->indexOf(abaGrid));
    if (name.trimmed().isEmpty())
        name = FformName.trimmed().isEmpty() ? ClassName() : FformName;
    static const QRegularExpression notInFileNames(QStringLiteral("[\\/:*?\"<>|]"));
    name = name.replace(notInFileNames, QStringLiteral(" ")).simplified();
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(name + ' ' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                      QStringLiteral(".csv"));
    QString file = AskSaveFileName(this, QStringLiteral("Exportar para planilha (CSV)"), proposed,
                                   QStringLiteral("Planilha CSV (*.csv)"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    HelperCsv::Save(*data, columns, file);
}

void TBaseView::Copiar1Click() {
    CopyCell(takeMenuGrid());
}

void TBaseView::Somarcoluna1Click() {
    SumColumn(takeMenuGrid());
}

// ---- sorting ----------------------------------------------------------------------------

void TBaseView::gridTitleClick(int column) {
    const bool shift = vShiftClick;
    vShiftClick = false;
    if (!m_dataSet || column < 0 || column >= m_dataSet->FieldCount())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    const QString name = m_dataSet->Field(column).FieldName;
    QStringList fields;
    bool descending = false;
    if (!shift) {
        grid->Header()->ClearBold();
        // the direction alternates per dataset, whichever column is clicked
        descending = m_dataSet->Tag == 1;
        m_dataSet->Tag = descending ? 0 : 1;
        fields = {name};
    } else {
        fields = m_dataSet->IndexFieldNames().split(';', Qt::SkipEmptyParts);
        descending = m_dataSet->IndexDescending();
        if (fields.isEmpty()) {
            fields = {name};
            descending = false;
        } else if (fields.contains(name, Qt::CaseInsensitive)) {
            descending = !descending;
        } else {
            fields << name;
        }
    }
    const QString list = fields.join(';');
    const QString index = (descending ? QStringLiteral("IDX$D") : QStringLiteral("IDX$A")) + list;
    m_dataSet->AddIndex(index, list, descending);
    m_dataSet->SetIndexName(index);
    grid->Header()->SetBold(column, true);
    m_dataSet->First();
}
