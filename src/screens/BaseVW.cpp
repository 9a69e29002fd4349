/*
 * Implements the list-and-edit screen: a tab widget holds the grid page, an edit page and a filter
 * page under a toolbar whose buttons run through TryRun. The grid page has a hidden search panel,
 * a row of quick-filter buttons and a context menu shared by the main grid and any grid passed to
 * AttachContextMenu; the menu remembers which grid it opened on. Editing starts in addBtnClick or
 * updateBtnClick, which call the subclass's LoadRecord and snapshot the edit controls for
 * unsaved-change checks, and ends in leaveEditPage. Datasets given to WatchDataSet are refreshed
 * when TChanges reports writes to tables they read, but only once the list page is in view in the
 * active window. Grid title clicks sort through dataset indexes, and Shift adds columns.
 */
#include "BaseVW.h"

#include "Changes.h"
#include "DataGrid.h"
#include "FileDialogs.h"
#include "FormControls.h"
#include "SearchPanel.h"
#include "UserFormat.h"
#include "WaitCursor.h"
#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/ChangedTables.h"
#include "data/HelperCsv.h"
#include "data/HelperUtils.h"
#include "qx_edits_dx.h"
#include "settings/RegistroWin.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

// The build order matters: abaGrid is added first and becomes tab 0, and the shortcuts need the
// grid, the edit page and the toolbar buttons to exist already.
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
    buildShortcuts();
    // With no dataset yet, this disables update and remove.
    updateRecordActions();
    connect(TChanges::Instance(), &TChanges::Changed, this, &TBaseView::tablesChanged);
    // Coming back to the list tab reloads the lists whose tables changed while another page was
    // shown.
    connect(page, &QTabWidget::currentChanged, this, [this] {
        if (listInView())
            reloadChangedLists();
    });
}

TBaseView::~TBaseView() = default;

// ---- construction -----------------------------------------------------------------------

void TBaseView::buildToolbar() {
    toolbar = NewToolRow(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    // Turns a member-function pointer into the button's action; AddToolButton wraps it in TryRun.
    const auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon,
                            void (TBaseView::*action)()) {
        return AddToolButton(toolbar, name, hint, icon, [this, action] { (this->*action)(); });
    };
    addBtn = button("addBtn", QStringLiteral("Novo registro"), QStyle::SP_FileIcon,
                    &TBaseView::addBtnClick);
    updateBtn = button("updateBtn", QStringLiteral("Alterar registro"),
                       QStyle::SP_FileDialogDetailedView, &TBaseView::updateBtnClick);
    removeBtn = button("removeBtn", QStringLiteral("Remover registro"), QStyle::SP_TrashIcon,
                       &TBaseView::removeBtnClick);
    refreshBtn = button("refreshBtn", QStringLiteral("Atualizar dados"), QStyle::SP_BrowserReload,
                        &TBaseView::refreshBtnClick);
    searchBtn = button("searchBtn", QStringLiteral("Filtrar registros"),
                       QStyle::SP_FileDialogContentsView, &TBaseView::searchBtnClick);
}

QWidget* TBaseView::NewToolRow(QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    // The trailing stretch stays last, so buttons inserted before it pack to the left.
    row->addStretch();
    return bar;
}

QToolButton* TBaseView::AddToolButton(QWidget* bar, const char* name, const QString& hint,
                                      QStyle::StandardPixmap icon,
                                      const std::function<void()>& action) {
    auto* tool = new QToolButton(bar);
    tool->setObjectName(QLatin1String(name));
    tool->setToolTip(hint);
    tool->setIcon(bar->style()->standardIcon(icon));
    tool->setAutoRaise(true);
    tool->setIconSize(QSize(24, 24));
    // A null action leaves the button unconnected.
    if (action)
        connect(tool, &QToolButton::clicked, bar, [action] { TryRun(action); });
    auto* row = static_cast<QBoxLayout*>(bar->layout());
    const int last = row->count() - 1;
    // The button goes before a trailing spacer, else at the end. Example: [A, B, stretch] has
    // count 3; item 2 is a spacer, so C is inserted at 2, giving [A, B, C, stretch].
    row->insertWidget(last >= 0 && row->itemAt(last)->spacerItem() ? last : row->count(), tool);
    return tool;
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
    // the panel takes the height of its buttons; the grid keeps the rest
    filterOptionsPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(filterOptionsPanel);

    gridSplitter = new QSplitter(Qt::Horizontal, abaGrid);
    gridSplitter->setObjectName(QStringLiteral("gridSplitter"));
    layout->addWidget(gridSplitter, 1);
    buildSearchPanel();
    gridSplitter->addWidget(searchBasePanel);
    // The search panel sits at splitter index 0, hidden until searchBtnClick opens it.
    searchBasePanel->hide();

    grid = new TDataGrid(gridSplitter);
    grid->setObjectName(QStringLiteral("grid"));
    gridSplitter->addWidget(grid);
    // Stretch on index 1, the grid, so the grid takes extra width when the panel is shown.
    gridSplitter->setStretchFactor(1, 1);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { openCurrentRow(); });
    connect(grid->Header(), &TGridHeader::TitleClicked, this,
            [this](int section, Qt::KeyboardModifiers modifiers) {
                // the click's own modifiers are the surest sign of Shift
                vShiftClick = modifiers.testFlag(Qt::ShiftModifier);
                // gridTitleClick reads the Shift flag set just above and clears it.
                TryRun([&] { gridTitleClick(section); });
            });

    // One menu serves every attached grid; each action asks takeMenuGrid which grid it applies to.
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
    // The main grid is attached too, so a right-click on it also records it as the menu's grid.
    AttachContextMenu(grid);

    // The tab text stays empty until InitView sets it.
    page->addTab(abaGrid, QString());
}

void TBaseView::buildEditPages() {
    abaCadastro = new QWidget(page);
    abaCadastro->setObjectName(QStringLiteral("abaCadastro"));
    auto* layout = new QVBoxLayout(abaCadastro);
    scrollBox = new QScrollArea(abaCadastro);
    scrollBox->setObjectName(QStringLiteral("scrollBox"));
    scrollBox->setWidgetResizable(true);
    // Created without a parent; setWidget hands it to the scroll area, which then owns it.
    formFields = new QWidget;
    formFields->setObjectName(QStringLiteral("formFields"));
    scrollBox->setWidget(formFields);
    layout->addWidget(scrollBox, 1);
    panelBtns = new QWidget(abaCadastro);
    panelBtns->setObjectName(QStringLiteral("panelBtns"));
    auto* buttons = new QHBoxLayout(panelBtns);
    buttons->addStretch();
    saveBtn = new QPushButton(QStringLiteral("Salvar"), panelBtns);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    // Saving goes through TrySave, so a refusal is shown and focus moves to the field it names.
    connect(saveBtn, &QPushButton::clicked, this, [this] { TrySave(); });
    buttons->addWidget(saveBtn);
    layout->addWidget(panelBtns);
    page->addTab(abaCadastro, QString());

    abaFiltro = new QWidget(page);
    abaFiltro->setObjectName(QStringLiteral("abaFiltro"));
    page->addTab(abaFiltro, QStringLiteral("Opções de Filtro"));
    // The edit and filter tabs stay hidden until an action shows them.
    showPage(abaCadastro, false);
    showPage(abaFiltro, false);
}

// ---- dataset ----------------------------------------------------------------------------

void TBaseView::SetGridDataSet(TBaseData* dataSet) {
    // Only this screen's BeforeClose handler on the previous dataset is dropped, so closing that
    // dataset no longer clears this grid's sort marks.
    if (m_dataSet)
        disconnect(m_dataSet, &TBaseData::BeforeClose, this, nullptr);
    m_dataSet = dataSet;
    grid->SetDataSet(dataSet);
    if (!dataSet)
        return;
    // The dataset joins the change-tracked lists; a repeated one is ignored there.
    WatchDataSet(dataSet);
    // a closed dataset forgets its order: the next select may not have the same columns
    connect(dataSet, &TBaseData::BeforeClose, this, [this] {
        // Clearing the index name drops the sort, and clearing bold leaves no title marked as
        // sorted.
        if (m_dataSet && !m_dataSet->IndexName().isEmpty())
            m_dataSet->SetIndexName(QString());
        grid->Header()->ClearBold();
    });
    // Update and remove follow every change in the row set.
    connect(dataSet, &QAbstractItemModel::modelReset, this, [this] { updateRecordActions(); });
    connect(dataSet, &QAbstractItemModel::layoutChanged, this, [this] { updateRecordActions(); });
    connect(dataSet, &QAbstractItemModel::rowsInserted, this, [this] { updateRecordActions(); });
    connect(dataSet, &QAbstractItemModel::rowsRemoved, this, [this] { updateRecordActions(); });
    updateRecordActions();
}

TBaseData* TBaseView::GridDataSet() const {
    return m_dataSet;
}

void TBaseView::AttachContextMenu(QTableView* secondaryGrid) {
    secondaryGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Records the grid before the popup, so the action that follows knows its target; the position
    // comes in viewport coordinates and is mapped from the viewport.
    connect(secondaryGrid, &QWidget::customContextMenuRequested, this,
            [this, secondaryGrid](const QPoint& position) {
                m_menuGrid = secondaryGrid;
                contextMenu->popup(secondaryGrid->viewport()->mapToGlobal(position));
            });
}

QTableView* TBaseView::takeMenuGrid() {
    // One-shot: returns the grid the menu last opened on, or the main grid when none is recorded,
    // and clears the record, so a later shortcut-triggered action falls back to the main grid.
    QTableView* target = m_menuGrid ? m_menuGrid.data() : grid;
    m_menuGrid = nullptr;
    return target;
}

bool TBaseView::HasRecord() {
    // Unlike HasRecordShown, this does not check the row count.
    return m_dataSet && m_dataSet->Active() && m_dataSet->CurrentRow() >= 0;
}

// ---- screen -----------------------------------------------------------------------------

void TBaseView::showPage(QWidget* tab, bool visible) {
    // Hiding a tab keeps its widget in the tab widget; only the tab button goes away.
    page->setTabVisible(page->indexOf(tab), visible);
}

// Resets the Shift flag and quick filters and shows only the list page, captioned gridCaption or
// else formName.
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

    // The multi-condition choice is read from this screen's preferences, unchecked by default, and
    // the condition list is shown only when it is checked.
    searchBasePanel->searchBaseMultiCondition->setChecked(
        ReadPreference(QStringLiteral("searchBaseMultiCondition"), false).toBool());
    searchBasePanel->searchBaseList->setVisible(
        searchBasePanel->searchBaseMultiCondition->isChecked());
    // Fields come from the dataset set at this moment; a dataset set later is not loaded into the
    // search panel by this call.
    LoadSearchFields(m_dataSet);
}

void TBaseView::addBtnClick() {
    page->setTabText(page->indexOf(abaCadastro), QStringLiteral("Cadastro de ") + FformName);
    showPage(abaCadastro, true);
    showPage(abaFiltro, false);
    // The snapshot in enterEditPage must follow LoadRecord; taken earlier, the freshly loaded
    // values would count as unsaved changes.
    LoadRecord(true);
    page->setCurrentWidget(abaCadastro);
    enterEditPage();
}

void TBaseView::updateBtnClick() {
    // Changing needs an active dataset with a current row.
    if (!HasRecord())
        return;
    page->setTabText(page->indexOf(abaCadastro), QStringLiteral("Alteração de ") + FformName);
    showPage(abaCadastro, true);
    showPage(abaFiltro, false);
    page->setCurrentWidget(abaCadastro);
    LoadRecord(false);
    enterEditPage();
}

void TBaseView::saveBtnClick() {
    // Here saving only closes the edit page. TrySave runs it inside TryPointing, so an Exception
    // thrown before leaveEditPage keeps the page open.
    leaveEditPage();
}

void TBaseView::removeBtnClick() {
    // Removal is offered only from the list page.
    if (!HasRecord() || page->currentWidget() != abaGrid)
        return;
    QString question = QStringLiteral("Deseja mesmo excluir o registro?");
    const QString record = RecordDescription();
    if (!record.isEmpty())
        question += QStringLiteral("\n\n") + record;
    // RemoveRecord runs only on Yes; the question quotes the record when RecordDescription finds
    // one.
    if (MsgConfirm(question) == mrYes)
        RemoveRecord();
}

// Picks the visible field named "name" in any case, else the first visible field, and returns
// "Label: text". Example: visible fields Code and Name with "Blue chair" in Name give "Name: Blue
// chair".
QString TBaseView::RecordDescription() const {
    if (!HasRecordShown())
        return QString();
    const int row = m_dataSet->CurrentRow();
    const TField* shown = nullptr;
    for (int column = 0; column < m_dataSet->FieldCount(); ++column) {
        const TField& field = m_dataSet->Field(column);
        if (!field.Visible)
            continue;
        if (field.FieldName.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0) {
            shown = &field;
            break;
        }
        if (!shown)
            shown = &field;
    }
    if (!shown)
        return QString();
    // The column index is found again by field name, because the loop keeps only the field.
    const QString text = m_dataSet->DisplayText(row, m_dataSet->FieldIndex(shown->FieldName));
    return QStringLiteral("%1: %2").arg(shown->DisplayLabel, text.trimmed());
}

// ---- editing with the keyboard ----------------------------------------------------------

void TBaseView::buildShortcuts() {
    const auto shortcut = [this](const QKeySequence& keys, QWidget* scope,
                                 Qt::ShortcutContext context, std::function<void()> action) {
        // Each shortcut runs its action through TryRun, so errors are shown rather than raised.
        auto* made = new QShortcut(keys, scope);
        made->setContext(context);
        connect(made, &QShortcut::activated, this, [action] { TryRun(action); });
    };
    // A shortcut acts only when its toolbar button could be clicked: visible within this screen
    // and enabled. For example, Ctrl+F does nothing on a screen whose searchBtn is hidden.
    const auto offered = [this](const QToolButton* button) {
        return button->isVisibleTo(this) && button->isEnabled();
    };
    // Active while focus is anywhere inside this screen, so several open screens do not share one
    // key.
    const auto screenWide = Qt::WidgetWithChildrenShortcut;
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this, screenWide, [=, this] {
        if (offered(addBtn))
            addBtnClick();
    });
    // Ctrl+S and F2 save only from the edit page, and only while the save button is enabled.
    for (const QKeySequence& save : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F2)})
        shortcut(save, this, screenWide, [this] {
            if (page->currentWidget() == abaCadastro && saveBtn->isEnabled())
                TrySave();
        });
    shortcut(QKeySequence(Qt::Key_F5), this, screenWide, [=, this] {
        if (offered(refreshBtn))
            refreshBtnClick();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, screenWide, [=, this] {
        if (offered(searchBtn))
            searchBtnClick();
    });
    // Escape is scoped to the edit page and asks before discarding changes.
    shortcut(QKeySequence(Qt::Key_Escape), abaCadastro, screenWide, [this] { cancelEdit(); });
    // on the grid only: elsewhere Delete and Enter keep their meaning
    shortcut(QKeySequence(Qt::Key_Delete), grid, Qt::WidgetShortcut, [=, this] {
        if (offered(removeBtn))
            removeBtnClick();
    });
    // Return and Enter on the grid open the current row, as a double-click does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        shortcut(QKeySequence(key), grid, Qt::WidgetShortcut, [this] { openCurrentRow(); });
}

void TBaseView::openCurrentRow() {
    // Gated on the update button, so opening does nothing when updating is hidden or no row is
    // shown.
    if (updateBtn->isVisibleTo(this) && updateBtn->isEnabled())
        TryRun([this] { updateBtnClick(); });
}

void TBaseView::updateRecordActions() {
    const bool hasRow = HasRecordShown();
    updateBtn->setEnabled(hasRow);
    removeBtn->setEnabled(hasRow);
}

bool TBaseView::HasRecordShown() const {
    // Stricter than HasRecord: the dataset must hold at least one row.
    return m_dataSet && m_dataSet->Active() && m_dataSet->Count() > 0 &&
           m_dataSet->CurrentRow() >= 0;
}

void TBaseView::enterEditPage() {
    m_editing = true;
    // m_loadedState is the baseline HasUnsavedChanges compares against.
    m_loadedState = editState();
    focusFirstField();
}

void TBaseView::leaveEditPage() {
    m_editing = false;
    m_loadedState.clear();
    showPage(abaCadastro, false);
    // Switching to the list tab fires currentChanged, which reloads pending lists.
    page->setCurrentWidget(abaGrid);
}

// A control of a page that the user types in or chooses with: not a button, not a label.
bool TBaseView::isField(const QWidget* control, const QWidget* tab) {
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    // A field must take Tab focus, be enabled and visible within the tab. Scroll bars, push and
    // tool buttons, and read-only line edits are excluded.
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() &&
           control->isVisibleTo(tab) && !qobject_cast<const QScrollBar*>(control) &&
           !qobject_cast<const QPushButton*>(control) &&
           !qobject_cast<const QToolButton*>(control) && !(edit && edit->isReadOnly());
}

void TBaseView::focusFirstField() {
    // The first field in findChildren order receives focus. Scroll areas are skipped so the
    // scrollBox container itself is not focused, and a line edit's text is selected so typing
    // replaces it.
    for (QWidget* control : abaCadastro->findChildren<QWidget*>())
        if (isField(control, abaCadastro) && !qobject_cast<QAbstractScrollArea*>(control)) {
            control->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
            return;
        }
}

// Enter in a field of a page other than the list goes to the page's next field, as Tab does
// but never round to the first one. Multi-line texts, lists and grids keep their Enter.
bool TBaseView::enterToNextField() {
    QWidget* tab = page->currentWidget();
    QWidget* focused = focusWidget();
    // Returns false on the list page, with no focus, with focus outside the page, or in a scroll
    // area; multi-line texts, lists and grids are scroll areas, so they keep Enter.
    if (!focused || tab == abaGrid || !tab->isAncestorOf(focused) ||
        qobject_cast<QAbstractScrollArea*>(focused))
        return false;
    const QList<QWidget*> controls = tab->findChildren<QWidget*>();
    // a combo's or a date's own editor stands for its control
    while (focused != tab && !controls.contains(focused))
        focused = focused->parentWidget();
    // Searching starts just after the focused control. If the walk reached the page, indexOf gives
    // -1 and the search starts at 0. Item views and the focused control's own descendants are
    // skipped.
    for (qsizetype next = controls.indexOf(focused) + 1; next < controls.size(); ++next) {
        QWidget* control = controls[next];
        if (isField(control, tab) && !qobject_cast<QAbstractItemView*>(control) &&
            !focused->isAncestorOf(control)) {
            control->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
            break;
        }
    }
    // True even when no later field exists, so Enter on the last field is consumed and focus stays
    // put.
    return true;
}

// What the user can change on the edit page, control by control.
QStringList TBaseView::editState() const {
    QStringList state;
    for (const QWidget* control : abaCadastro->findChildren<QWidget*>()) {
        // Each recognised control adds "objectName=value"; other widget types are skipped. A
        // non-checkable button adds an empty value.
        QString value;
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            value = edit->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            value = button->isCheckable() ? QString::number(button->isChecked()) : QString();
        else if (const auto* combo = qobject_cast<const QComboBox*>(control))
            value = QString::number(combo->currentIndex()) + '|' + combo->currentText();
        else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
            value = memo->toPlainText();
        else if (const auto* list = qobject_cast<const QListWidget*>(control))
            for (int i = 0; i < list->count(); ++i)
                value += list->item(i)->text() + '=' + QString::number(list->item(i)->checkState());
        else if (const auto* tree = qobject_cast<const QTreeWidget*>(control))
            value = QString::number(tree->topLevelItemCount());
        else
            continue;
        state << control->objectName() + '=' + value;
    }
    return state;
}

bool TBaseView::HasUnsavedChanges() const {
    // Lists are compared entry by entry, so order and object names matter; outside editing, or off
    // the edit page, there is nothing unsaved.
    return m_editing && page->currentWidget() == abaCadastro && editState() != m_loadedState;
}

bool TBaseView::confirmDiscard() {
    // With no changes this returns true without asking.
    return !HasUnsavedChanges() || MsgConfirm(QStringLiteral("Descartar as alterações?")) == mrYes;
}

void TBaseView::cancelEdit() {
    // Outside editing, Escape does nothing.
    if (!m_editing || !confirmDiscard())
        return;
    leaveEditPage();
}

void TBaseView::closeEvent(QCloseEvent* event) {
    if (!confirmDiscard()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    TBaseForm::closeEvent(event);
}

bool TBaseView::TrySave() {
    return TryPointing([this] { saveBtnClick(); });
}

// Like TryRun, but an Exception also moves focus to the field that refusedField finds for it.
bool TBaseView::TryPointing(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Exception& refusal) {
        MsgError(refusal.message());
        if (QWidget* field = refusedField(refusal))
            field->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        MsgError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TBaseView::PointRefusalAt(const QString& message, QWidget* control) {
    // The first matching registration wins in refusedField, and a message matches by
    // case-sensitive prefix.
    m_refusalFields.emplace_back(message, control);
}

// The field a refusal names, else the one a screen listed for its message, else the field
// whose label the message quotes (the longest, so "Data de início" wins over "Data").
QWidget* TBaseView::refusedField(const Exception& refusal) const {
    const QList<QWidget*> controls = findChildren<QWidget*>();
    if (!refusal.field().isEmpty())
        for (QWidget* control : controls)
            if (control->objectName().compare(refusal.field(), Qt::CaseInsensitive) == 0)
                return control;
    for (const auto& [message, control] : m_refusalFields)
        if (control && refusal.message().startsWith(message))
            return control;
    QWidget* quoted = nullptr;
    qsizetype quotedLength = 0;
    for (const QLabel* label : findChildren<QLabel*>()) {
        const QString text = label->text().remove('&').remove(':').trimmed();
        if (label->buddy() && label->isVisibleTo(this) && text.size() > quotedLength &&
            refusal.message().contains(text, Qt::CaseInsensitive)) {
            quoted = label->buddy();
            quotedLength = text.size();
        }
    }
    return quoted;
}

void TBaseView::refreshBtnClick() {
    // Only the main dataset is refreshed; other watched lists wait for change notices.
    if (m_dataSet)
        m_dataSet->Refresh();
}

// ---- lists that follow the program's writes -------------------------------------------------

void TBaseView::WatchDataSet(TBaseData* dataSet) {
    // Duplicates are checked by pointer, so each dataset is stored once.
    if (std::find(m_watched.begin(), m_watched.end(), dataSet) == m_watched.end())
        m_watched.emplace_back(dataSet);
}

// Queues every watched dataset that is active and whose command text reads one of the changed
// tables, with no duplicates. The reload is immediate only when the list is in view; otherwise it
// waits for a show, a tab switch or window activation.
void TBaseView::tablesChanged(const QStringList& tables) {
    for (const QPointer<TBaseData>& watched : m_watched)
        if (watched && watched->Active() && ChangedTables::Reads(watched->CommandText(), tables) &&
            std::find(m_changed.begin(), m_changed.end(), watched) == m_changed.end())
            m_changed.push_back(watched);
    if (listInView())
        reloadChangedLists();
}

// The list page is the one shown, on the screen the user works in.
bool TBaseView::listInView() const {
    if (!isVisible() || page->currentWidget() != abaGrid)
        return false;
    const auto* window = qobject_cast<const QMdiSubWindow*>(parentWidget());
    // A screen outside an MDI subwindow, or in one with no area, counts as active.
    return !window || !window->mdiArea() || window->mdiArea()->activeSubWindow() == window;
}

void TBaseView::reloadChangedLists() {
    // The queue is emptied before the refreshes, so changes reported while reloading start a new
    // queue.
    const std::vector<QPointer<TBaseData>> changed = std::exchange(m_changed, {});
    for (const QPointer<TBaseData>& list : changed) {
        if (!list || !list->Active())
            continue;
        // The current id is read before Refresh so the same record can be found again.
        const bool keyed = list->FieldIndex(QStringLiteral("id")) >= 0 && !list->IsEmpty();
        const QString id = keyed ? list->fstr(QStringLiteral("id")) : QString();
        list->Refresh();
        if (id.isEmpty() || list->IsEmpty() || list->fstr(QStringLiteral("id")) == id)
            continue;
        // rows came or went before it: the record is looked for, else the cursor stays put
        const int column = list->FieldIndex(QStringLiteral("id"));
        // SetRecNo is 1-based. Example: id "42" was current at row 3; after a row is inserted
        // above, row 3 holds 41, the scan finds 42 at index 4 and calls SetRecNo(5).
        for (int row = 0; row < list->Count(); ++row)
            if (list->Value(row, column).toString().trimmed() == id) {
                list->SetRecNo(row + 1);
                break;
            }
    }
}

bool TBaseView::event(QEvent* event) {
    const bool handled = TBaseForm::event(event);
    if (event->type() == QEvent::ParentChange)
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(window, &QMdiSubWindow::windowStateChanged, this,
                    &TBaseView::screenWindowStateChanged, Qt::UniqueConnection);
    // Lists queued while the screen was hidden reload when it is shown.
    if (event->type() == QEvent::Show && !m_changed.empty() && listInView())
        reloadChangedLists();
    return handled;
}

void TBaseView::screenWindowStateChanged(Qt::WindowStates, Qt::WindowStates newState) {
    // the area may not name it active yet
    if ((newState & Qt::WindowActive) && !m_changed.empty() && isVisible() &&
        page->currentWidget() == abaGrid)
        reloadChangedLists();
}

void TBaseView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked out so it acts like Return; with any
    // other modifier, Enter keeps its usual meaning.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        enterToNextField()) {
        event->accept();
        return;
    }
    // The Shift flag is read by gridTitleClick for multi-column sorting.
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
    // Preferences are grouped under the screen's class name, so each screen type keeps its own.
    return RegistroWin::Read(ClassName(), name, defaultValue);
}

void TBaseView::WritePreference(const QString& name, const QVariant& value) const {
    RegistroWin::Write(ClassName(), name, value);
}

// ---- search panel -----------------------------------------------------------------------

void TBaseView::buildSearchPanel() {
    searchBasePanel = new TSearchPanel(this, gridSplitter);
    // The panel calls back into this screen for its preference group, each field's conditions, a
    // chosen operator and the search itself.
    searchBasePanel->PreferenceOwner = [this] { return ClassName(); };
    searchBasePanel->FieldConditions = [this](TFieldProps& props) { SetFieldConditions(props); };
    searchBasePanel->OperatorChosen = [this](const QString& code) { AddFilter(code); };
    searchBasePanel->Search = [this](const std::vector<TFilterProps>& chosen) {
        runSearch(chosen);
    };
}

void TBaseView::LoadSearchFields(TBaseData* dataSet) {
    searchBasePanel->LoadFields(dataSet);
}

void TBaseView::SetFieldConditions(TFieldProps& props) {
    TSearchPanel::DefaultConditions(props);
}

void TBaseView::AddFilter(const QString& operatorCode) {
    searchBasePanel->AddFilter(operatorCode);
}

TFieldProps* TBaseView::SelectedSearchField() const {
    return searchBasePanel->SelectedField();
}

const std::vector<TFilterProps>& TBaseView::PendingFilters() const {
    return searchBasePanel->PendingFilters();
}

void TBaseView::searchBtnClick() {
    // On a screen that is not filterable, the button and its shortcut do nothing.
    if (!IsFilterable)
        return;
    page->setCurrentWidget(abaGrid);
    searchBasePanel->Open();
    gridSplitter->show();
}

void TBaseView::searchBaseFieldListChange() {
    searchBasePanel->searchBaseFieldListChange();
}

void TBaseView::searchBaseFieldValuesCheckComboClickCheck(QListWidgetItem* item) {
    searchBasePanel->searchBaseFieldValuesCheckComboClickCheck(item);
}

void TBaseView::searchBaseGroupValueEqualsBtnClick(QAbstractButton* button) {
    // The operator code is the clicked button's own text.
    AddFilter(button->text());
}

void TBaseView::searchBaseIsDateAndHourClick() {
    searchBasePanel->searchBaseIsDateAndHourClick();
}

void TBaseView::searchBaseIsPeriodClick() {
    searchBasePanel->searchBaseIsPeriodClick();
}

void TBaseView::searchBaseMultiConditionClick() {
    searchBasePanel->searchBaseMultiConditionClick();
}

void TBaseView::searchBaseSearchBtnClick() {
    searchBasePanel->searchBaseSearchBtnClick();
}

void TBaseView::searchBaseUndoBtnClick() {
    searchBasePanel->searchBaseUndoBtnClick();
}

void TBaseView::runSearch(const std::vector<TFilterProps>& search) {
    // A screen must supply searchEvent before searching; without it an Exception is raised.
    if (!searchEvent)
        throw Exception(QStringLiteral("searchEvent não implementado"));
    searchEvent(search);
    // Columns are reapplied after the search and focus returns to the grid.
    grid->ApplyColumns();
    grid->setFocus();
}

// ---- quick filters ----------------------------------------------------------------------

void TBaseView::applyQuickFilters() {
    // Each quick filter becomes " field condition value", and they are joined with " and ".
    // Example: status = 'A' and total = 5 give " status = 'A' and  total = 5". With no filters, an
    // empty string is passed.
    if (!m_dataSet)
        return;
    QStringList parts;
    for (const TFilterProps& filter : filters)
        parts << QStringLiteral(" %1 %2 %3").arg(filter.field, filter.condition, filter.value);
    const QString text = parts.join(QStringLiteral(" and "));
    m_dataSet->filterStr(text);
}

void TBaseView::clearQuickFilters() {
    // Deleted at once, since this runs from InitView rather than from one of these buttons'
    // clicks.
    for (QPushButton* button : filterButtons)
        delete button;
    filterButtons.clear();
    filters.clear();
    filterOptionsPanel->hide();
}

// A secondary grid gets a plain FilterByCell; the main grid gets a quick filter with its own
// removal button.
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
    // The caption shows the label and display text; the filter uses the field name and literal.
    filter.caption = QStringLiteral("%1 %2 %3")
                         .arg(field.DisplayLabel, filter.condition,
                              m_dataSet->DisplayText(current.row(), current.column()));
    filters.push_back(filter);
    applyQuickFilters();

    auto* button = new QPushButton(filterGroupBtns);
    // as wide as its caption, within reason: a long one ends in "…", whole in the hint
    const int room = 320;
    const QFontMetrics metrics = button->fontMetrics();
    button->setText(metrics.elidedText(filter.caption, Qt::ElideRight, room));
    // Example: a caption 150 pixels wide gives a 174-pixel button, one 40 pixels wide is raised to
    // 94, and an elided one is at most 344.
    button->setFixedSize(std::clamp(metrics.horizontalAdvance(button->text()) + 24, 94, room + 24),
                         30);
    button->setToolTip(filter.caption);
    auto* row = static_cast<QHBoxLayout*>(filterGroupBtns->layout());
    // Inserted before the trailing stretch, so the buttons pack left.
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
    // filters and filterButtons stay index-aligned, so the filter at the button's position is
    // erased.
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

// Columns are exported in visual header order, hidden ones skipped.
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
    // The file name comes from the tab text, else the form name, else the class name. Characters
    // not allowed in Windows file names become spaces, whitespace is collapsed, and the current
    // date in yyyy-MM-dd form is appended.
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
    // An empty answer means the dialog was cancelled.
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
    // The flag is read and cleared first, so a Shift press affects only this click.
    const bool shift = vShiftClick;
    vShiftClick = false;
    if (!m_dataSet || column < 0 || column >= m_dataSet->FieldCount())
        return;
    const TWaitCursor wait;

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
    // One direction covers every field. Example: ascending name then total is named
    // "IDX$Aname;total".
    const QString index = (descending ? QStringLiteral("IDX$D") : QStringLiteral("IDX$A")) + list;
    m_dataSet->AddIndex(index, list, descending);
    m_dataSet->SetIndexName(index);
    // Only the non-Shift path clears bold, so a Shift click adds to the marked titles.
    grid->Header()->SetBold(column, true);
    m_dataSet->First();
}
