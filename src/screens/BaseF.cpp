/*
 * Implements the shared helpers of the screen base class: an action runner that shows caught
 * errors, model-to-control copying that forwards to ControlBinding, and static utilities for a
 * grid whose model is a TBaseData (copy, sum and filter by cell). CellFilterLiteral turns one cell
 * into a filter literal chosen by field type, and the view's quick filters use it too. Combo boxes
 * are filled with name and object pairs. A sub-list is a tree widget that SetupListView prepares
 * and tags with its schema name as a dynamic property; AddListItem and FillListItem read that
 * property back to find the visible columns, so SetupListView must run first.
 */
#include "BaseF.h"

#include "ControlBinding.h"
#include "FormControls.h"
#include "UserFormat.h"
#include "base/Exception.h"
#include "base/SqlLiteral.h"
#include "base/UserLocale.h"
#include "data/BaseData.h"
#include "data/BaseSchema.h"
#include "data/BaseSingleton.h"
#include "data/HelperRtti.h"
#include "data/HelperUtils.h"
#include "data/SelectModel.h"
#include "qx_edits_dx.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>
#include <limits>

namespace {

// Null when there is no grid or its model is not a TBaseData; callers treat null as "nothing to
// do".
TBaseData* gridData(QTableView* grid) {
    return grid ? qobject_cast<TBaseData*>(grid->model()) : nullptr;
}

// Dynamic property that ties a tree widget to its column schema; its presence also marks the
// widget as already set up.
const char* kSchemaProperty = "schemaName";

} // namespace

// ---- TBaseForm --------------------------------------------------------------------------

TBaseForm::TBaseForm(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("BaseForm"));
    // The preferred family comes first and the current default family second, so text falls back
    // to the default when the first is not installed.
    QFont dubai = font();
    dubai.setFamilies({QStringLiteral("Dubai"), font().family()});
    setFont(dubai);
}

QString TBaseForm::ClassName() const {
    // The meta-object is that of the most derived class, so a subclass declaring Q_OBJECT yields
    // its own name, not TBaseForm.
    return QString::fromLatin1(metaObject()->className());
}

// Only Exception and std::exception are caught and shown; any other exception propagates to the
// caller. True only when the action ran to its end.
bool TBaseForm::TryRun(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Exception& e) {
        MsgError(e.message());
    } catch (const std::exception& e) {
        MsgError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TBaseForm::ObjectToControls(const TObject* model, int tag, const QString& prefix) {
    ObjectToControls(this, model, tag, prefix);
}

// Returns the same pointer it was given, so a call can fill and use the model in one expression.
TObject* TBaseForm::ControlsToObject(TObject* model, int tag, const QString& prefix) {
    ControlsToObject(this, model, tag, prefix);
    return model;
}

void TBaseForm::ObjectToControls(QWidget* root, const TObject* model, int tag,
                                 const QString& prefix) {
    ControlBinding::ObjectToControls(root, model, tag, prefix);
}

void TBaseForm::ControlsToObject(QWidget* root, TObject* model, int tag, const QString& prefix) {
    ControlBinding::ControlsToObject(root, model, tag, prefix);
}

// Copies the current cell's display-role text; a grid without a model or without a current cell
// copies nothing.
void TBaseForm::CopyCell(QTableView* grid) {
    if (!grid || !grid->model())
        return;
    const QModelIndex current = grid->currentIndex();
    if (current.isValid())
        QGuiApplication::clipboard()->setText(grid->model()->data(current).toString());
}

// Only a numeric column is summed. Three totals are built in one pass: every row, the rows
// selected in the grid, and the rows whose marker column holds "S".
void TBaseForm::SumColumn(QTableView* grid) {
    try {
        TBaseData* data = gridData(grid);
        const int column = grid ? grid->currentIndex().column() : -1;
        if (!data || column < 0 || column >= data->FieldCount() || !data->Field(column).IsNumeric())
            return;
        // The marker column is "SEL", else "SELEC"; with neither, marker stays -1 and the marked
        // total and count stay 0.
        int marker = data->FieldIndex(QStringLiteral("SEL"));
        if (marker < 0)
            marker = data->FieldIndex(QStringLiteral("SELEC"));
        // Row numbers go into a set so each row's membership test is a lookup rather than a scan
        // of the selection.
        QSet<int> selectedRows;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            selectedRows.insert(index.row());
        // read the cells directly: moving the cursor would reset the grid's selection
        double total = 0, selected = 0, marked = 0;
        int selectedCount = 0, markedCount = 0;
        // Example: values 10, 20, 30 with rows 0 and 2 selected and row 1 marked "S" give total
        // 60, selected 40 over 2 rows, marked 20 over 1 row.
        for (int row = 0; row < data->Count(); ++row) {
            const double value = data->Value(row, column).toDouble();
            total += value;
            if (selectedRows.contains(row)) {
                selected += value;
                ++selectedCount;
            }
            // Trimmed so a padded "S " still counts; the comparison is case-sensitive, so "s" does
            // not.
            if (marker >= 0 &&
                data->Value(row, marker).toString().trimmed() == QLatin1String("S")) {
                marked += value;
                ++markedCount;
            }
        }
        const QStringList lines = {
            QStringLiteral("Soma da coluna selecionada \"%1\"")
                .arg(data->Field(column).DisplayLabel),
            QStringLiteral("Soma geral: ") + FormatNumber(total, 2),
            QStringLiteral("Soma selecionados (\"Ctrl + Click\" ou \"Shift + Up ou Down\"): ") +
                FormatNumber(selected, 2),
            QStringLiteral("Soma marcados (\"Tecla de espaço\"): ") + FormatNumber(marked, 2),
            QStringLiteral("Quantidade de registros geral: ") + QString::number(data->Count()),
            QStringLiteral("Quantidade de registros selecionados: ") +
                QString::number(selectedCount),
            QStringLiteral("Quantidade de registros marcados: ") + QString::number(markedCount),
        };
        // The report is shown in the warning box, one figure per line.
        MsgWarning(lines.join('\n'));
    } catch (const Exception& e) {
        MsgError(QStringLiteral("Erro ao efetuar soma. Erro: ") + e.message());
    } catch (const std::exception& e) {
        MsgError(QStringLiteral("Erro ao efetuar soma. Erro: ") + QString::fromUtf8(e.what()));
    }
}

// Types are checked in this order and the first match wins: BCD through MoneyOf's SQL form, Float
// with up to 15 significant digits, integers as whole numbers, anything else quoted by SqlLiteral.
QString CellFilterLiteral(const TBaseData& data, int row, int column) {
    const TField& field = data.Field(column);
    const TFieldValue cell(data, column, row);
    if (field.DataType == TFieldType::BCD)
        return MoneyOf(data.Value(row, column)).toSql();
    if (field.DataType == TFieldType::Float)
        return QString::number(cell.AsFloat(), 'g', 15);
    if (field.IsInteger())
        return QString::number(data.Value(row, column).toLongLong());
    return SqlLiteral::Quoted(cell.AsString());
}

// Appends "field = literal" to the dataset's current filter, so repeated calls narrow it. Example:
// filter "status = 'A'" and a Total cell of 5 give "status = 'A' and  total = 5"; the field name
// is lowercased.
void TBaseForm::FilterByCell(QTableView* grid) {
    TBaseData* data = gridData(grid);
    const QModelIndex current = grid ? grid->currentIndex() : QModelIndex();
    if (!data || !current.isValid())
        return;
    QString filter = data->Filter();
    if (!filter.isEmpty())
        filter += QStringLiteral(" and ");
    filter += QStringLiteral(" %1 = %2")
                  .arg(data->Field(current.column()).FieldName.toLower(),
                       CellFilterLiteral(*data, current.row(), current.column()));
    data->filterStr(filter);
}

void TBaseForm::FillCombo(QComboBox* combo,
                          const std::vector<std::unique_ptr<TSelectModel>>& models) {
    // Only raw pointers are collected; ownership stays with the caller's vector, which must
    // outlive the combo's use of the items.
    std::vector<TSelectModel*> plain;
    for (const auto& model : models)
        plain.push_back(model.get());
    FillCombo(combo, plain);
}

void TBaseForm::FillCombo(QComboBox* combo, const std::vector<TSelectModel*>& models) {
    // Cleared first, so a refill replaces the items instead of adding to them.
    combo->clear();
    for (TSelectModel* model : models)
        combo->addItem(model->name, ObjectItemData(model));
}

void TBaseForm::SetupListView(const QString& schemaName, QTreeWidget* listView) {
    // Runs once per widget: a later call returns here even with a different schema name, because
    // the property already exists.
    if (listView->property(kSchemaProperty).isValid())
        return;
    listView->setProperty(kSchemaProperty, schemaName);
    listView->setRootIsDecorated(false);
    listView->setItemsExpandable(false);
    listView->setSortingEnabled(false);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setAllColumnsShowFocus(true);
    listView->setUniformRowHeights(true);
    listView->setFrameShape(QFrame::StyledPanel);
    listView->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                           "border-bottom: 1px solid #d8d8d8; }"));
    QPalette palette = listView->palette();
    // Alternate rows take the palette's highlighted-text colour on a white base.
    const QColor odd = palette.color(QPalette::HighlightedText);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, odd);
    listView->setPalette(palette);
    listView->setAlternatingRowColors(true);
    // Rows and columns are cleared before the schema is read; an unknown schema leaves the widget
    // with no columns, yet still tagged.
    listView->clear();
    listView->setColumnCount(0);

    const TModelSchema* schema = TSchema::Instance().GetModel(schemaName);
    if (!schema)
        return;
    const std::vector<TFieldSchema*> columns = schema->GetfieldsVisibles();
    listView->setColumnCount(int(columns.size()));
    QTreeWidgetItem* header = listView->headerItem();
    for (int i = 0; i < int(columns.size()); ++i) {
        const TFieldSchema& column = *columns[size_t(i)];
        header->setText(i, column.caption);
        if (column.isNumber)
            header->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        // the schema's width, never narrower than the title
        const int title = listView->header()->fontMetrics().horizontalAdvance(column.caption) + 16;
        listView->setColumnWidth(i,
                                 std::max(title, int(std::trunc(column.collumnSize * 64 + 1e-9))));
    }
}

void TBaseForm::AddListItem(const TObject* model, QTreeWidget* listView) {
    // Creating the item with the widget as parent appends it as the last top-level item, owned by
    // the widget, so its index is count - 1.
    new QTreeWidgetItem(listView);
    FillListItem(model, listView, listView->topLevelItemCount() - 1);
}

void TBaseForm::FillListItem(const TObject* model, QTreeWidget* listView, int index) {
    QTreeWidgetItem* item = listView->topLevelItem(index);
    const TModelSchema* schema = TSchema::Instance().GetModel(
        listView->property(kSchemaProperty).toString());
    // Returns silently when the index is out of range or the widget was never set up.
    if (!item || !schema)
        return;
    const std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(model);
    // The model pointer goes into column 0 under UserRole; the model must outlive the row.
    item->setData(0, Qt::UserRole, ObjectItemData(model));
    const std::vector<TFieldSchema*> columns = schema->GetfieldsVisibles();
    for (int i = 0; i < int(columns.size()); ++i) {
        const TFieldSchema& column = *columns[size_t(i)];
        QString text;
        for (const TPropFieldValue& value : values)
            if (value.name.trimmed().compare(column.name, Qt::CaseInsensitive) == 0) {
                // Float properties use the column's decimals when it is 0 or more (for example
                // 3.14159 with 2 decimals); otherwise PropertyText formats the value.
                text = value.IsFloat() && column.decimals >= 0
                           ? FormatNumber(value.AsFloat(), column.decimals)
                           : PropertyText(value);
                break;
            }
        // Every column is set, so refilling an existing row overwrites all of its old text.
        item->setText(i, text);
        if (column.isNumber)
            item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
}
