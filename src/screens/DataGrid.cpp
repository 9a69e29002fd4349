/*
 * Draws a table over a TBaseData and keeps the grid's current row and the dataset's cursor on the
 * same row, with a header that can show titles in bold. TGridHeader reports each title click
 * together with the keyboard modifiers of that click. SetDataSet makes the dataset the grid's
 * model and hooks its reset, row, header and AfterScroll signals to column sizing, row-count
 * reports and moving the current row. The current row moves both ways, grid to dataset and dataset
 * to grid, and m_syncing stops each move from echoing back. ApplyColumns works out the width each
 * column wants into m_wanted, and fitColumns turns those into real widths for the current viewport
 * width on every resize.
 */
#include "DataGrid.h"

#include "data/BaseData.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

// Clickable sections make sectionClicked fire; the lambda adds m_modifiers, which holds the
// click's modifiers only while mouseReleaseEvent runs.
TGridHeader::TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int section) { emit TitleClicked(section, m_modifiers); });
}

// Only the set changes here; the viewport repaint is needed because paintSection reads m_bold on
// the next paint.
void TGridHeader::SetBold(int section, bool bold) {
    if (bold)
        m_bold.insert(section);
    else
        m_bold.remove(section);
    viewport()->update();
}

void TGridHeader::ClearBold() {
    m_bold.clear();
    viewport()->update();
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Save and restore keep the bold font from leaking into the next section painted with the same
    // painter.
    painter->save();
    if (m_bold.contains(logicalIndex)) {
        QFont bold = painter->font();
        bold.setBold(true);
        painter->setFont(bold);
    }
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
}

void TGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    // sectionClicked is emitted from the release: the click carries its own modifiers
    m_modifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
    // Cleared right after, so the value never outlasts the release that set it.
    m_modifiers = Qt::NoModifier;
}

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent), m_header(new TGridHeader(this)) {
    setHorizontalHeader(m_header);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAlternatingRowColors(true);
    // Rows are the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void TDataGrid::SetDataSet(TBaseData* dataSet) {
    // Re-setting the same dataset returns early, so its signals are never connected twice.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    QItemSelectionModel* previous = selectionModel();
    setModel(dataSet);
    // setModel gives the view a new selection model but does not delete the old one, so it is
    // deleted here, taking its currentChanged connection with it.
    delete previous;
    emit RowCountChanged(dataSet ? dataSet->rowCount() : 0);
    if (!dataSet)
        return;
    // After a reset, columns and cursor are applied at once and again after the event loop,
    // because widths set right after an open send no signal.
    connect(dataSet, &QAbstractItemModel::modelReset, this, [this] {
        ApplyColumns();
        cursorToGrid();
        scheduleColumns();
        emit RowCountChanged(m_dataSet->rowCount());
    });
    connect(dataSet, &QAbstractItemModel::layoutChanged, this,
            [this] { emit RowCountChanged(m_dataSet->rowCount()); });
    connect(dataSet, &QAbstractItemModel::rowsInserted, this,
            [this] { emit RowCountChanged(m_dataSet->rowCount()); });
    connect(dataSet, &QAbstractItemModel::rowsRemoved, this,
            [this] { emit RowCountChanged(m_dataSet->rowCount()); });
    connect(dataSet, &QAbstractItemModel::headerDataChanged, this, [this] {
        ApplyColumns();
        scheduleColumns();
    });
    connect(dataSet, &TBaseData::AfterScroll, this, [this] {
        if (!m_syncing)
            cursorToGrid();
    });
    // The new selection model exists only after setModel, so this hookup must follow it; m_column
    // is kept even while syncing so a reload can restore the column.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_column = current.column();
                if (m_syncing || !m_dataSet || !current.isValid())
                    return;
                m_syncing = true;
                // The dataset counts records from 1: grid row 0 is record 1; m_syncing keeps the
                // AfterScroll this causes from calling cursorToGrid back.
                m_dataSet->SetRecNo(current.row() + 1);
                m_syncing = false;
            });
    ApplyColumns();
    cursorToGrid();
}

int TDataGrid::SelectedColumn() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

QList<int> TDataGrid::SelectedRows() const {
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // Sorted because selectedRows lists rows in the order they were selected, not by position.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TDataGrid::ApplyColumns() {
    if (!m_dataSet)
        return;
    // m_wanted is refilled with one entry per field, which fitColumns checks before using it.
    m_wanted.assign(size_t(m_dataSet->FieldCount()), 0);
    for (int column = 0; column < m_dataSet->FieldCount(); ++column) {
        const TField& field = m_dataSet->Field(column);
        setColumnHidden(column, !field.Visible);
        // A date-time column with no set width whose values all fall at midnight wants 10
        // characters, enough for a date alone; other columns want their DisplayWidth.
        int width = ColumnWidth(field.DataType == TFieldType::DateTime && !field.DisplayWidthSet &&
                                        datesOnly(column)
                                    ? 10
                                    : field.DisplayWidth);
        // A column without a set width grows to fit its title; an explicit width is kept even when
        // the title is wider.
        if (!field.DisplayWidthSet)
            width = std::max(width, m_header->TitleWidth(column));
        m_wanted[size_t(column)] = width;
    }
    fitColumns();
}

bool TDataGrid::IsTextColumn(int column) const {
    if (!m_dataSet || column < 0 || column >= m_dataSet->FieldCount())
        return false;
    const TField& field = m_dataSet->Field(column);
    return !field.IsNumeric() && !field.IsTemporal() && field.DataType != TFieldType::Boolean;
}

// A moment with no time of day shows as its date alone: a column of them needs no room for hours.
bool TDataGrid::datesOnly(int column) const {
    // Null cells are skipped, so an empty or all-null column counts as dates only; every row is
    // read on each call.
    for (int row = 0; row < m_dataSet->Count(); ++row)
        if (!m_dataSet->IsNull(row, column) &&
            m_dataSet->Value(row, column).toDateTime().time() != QTime(0, 0))
            return false;
    return true;
}

int TDataGrid::TextColumnMinimum(int column) const {
    const int wanted = column < int(m_wanted.size()) ? m_wanted[size_t(column)] : 0;
    // Wanted 300 px, title 80, 12 characters 100 gives 100; a column that wants only 60 keeps 60;
    // a column past m_wanted gives 0.
    return std::min(wanted, std::max(m_header->TitleWidth(column), ColumnWidth(12)));
}

// Numbers and dates first; the text columns share the rest in proportion to the width each
// wants, none below its minimum.
void TDataGrid::fitColumns() {
    // A size mismatch means the fields changed since the last ApplyColumns; nothing is fitted
    // until it runs again.
    if (!m_dataSet || int(m_wanted.size()) != m_dataSet->FieldCount())
        return;
    std::vector<int> widths = m_wanted;
    std::vector<int> shrinking;
    // Room starts at the viewport width and loses every visible non-text column's width; it can go
    // below zero.
    int room = viewport()->width();
    for (int column = 0; column < m_dataSet->FieldCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        if (IsTextColumn(column))
            shrinking.push_back(column);
        else
            room -= widths[size_t(column)];
    }
    int wantedByText = 0;
    for (int column : shrinking)
        wantedByText += widths[size_t(column)];
    // a column that its share would take below its minimum stays at the minimum; the others
    // share again what it leaves
    while (wantedByText > room && !shrinking.empty()) {
        // Example: room 300, A wants 400 (min 100), B wants 200 (min 120); share 0.5 puts B at
        // 100, so B stays at 120, leaving room 180 for A's 400; share 0.45 gives A 180. Each pass
        // either ends or fixes at least one column, so the loop ends.
        const double share = double(std::max(room, 0)) / wantedByText;
        const auto atMinimum = std::partition(shrinking.begin(), shrinking.end(), [&](int column) {
            return share * widths[size_t(column)] >= TextColumnMinimum(column);
        });
        if (atMinimum == shrinking.end()) {
            for (int column : shrinking)
                widths[size_t(column)] = int(share * widths[size_t(column)]);
            break;
        }
        for (auto it = atMinimum; it != shrinking.end(); ++it) {
            wantedByText -= widths[size_t(*it)];
            widths[size_t(*it)] = TextColumnMinimum(*it);
            room -= widths[size_t(*it)];
        }
        shrinking.erase(atMinimum, shrinking.end());
    }
    // Hidden columns get their wanted width too; columns already at their width are skipped.
    for (int column = 0; column < m_dataSet->FieldCount(); ++column)
        if (columnWidth(column) != widths[size_t(column)])
            setColumnWidth(column, widths[size_t(column)]);
}

QString TDataGrid::CutCellText(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    // the delegate's margins on both sides, as ColumnWidth counts them
    const int needed = fontMetrics().horizontalAdvance(text) + ColumnWidth(0);
    return needed > columnWidth(index.column()) ? text : QString();
}

bool TDataGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // The base call first, so the viewport reports its new width before fitColumns reads it.
        const bool handled = QTableView::viewportEvent(event);
        fitColumns();
        return handled;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString whole = CutCellText(index);
        // A cut cell shows its whole text over the cell's rect; otherwise the base handling shows
        // whatever tooltip the model gives.
        if (!whole.isEmpty()) {
            QToolTip::showText(help->globalPos(), whole, viewport(), visualRect(index));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

int TDataGrid::ColumnWidth(int characters) const {
    // the item delegate keeps this margin on each side of the text; the grid line takes one
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 2 * margin +
           (showGrid() ? 1 : 0);
}

// Widths set right after an open send no signal: take them once the caller is done.
void TDataGrid::scheduleColumns() {
    // Several requests before the event loop runs again share one timer; the timer's context is
    // the grid, so it never fires after the grid is gone.
    if (m_columnsPending)
        return;
    m_columnsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_columnsPending = false;
        ApplyColumns();
    });
}

void TDataGrid::cursorToGrid() {
    if (!m_dataSet || !selectionModel())
        return;
    // Held while moving the current index so the currentChanged handler does not write the row
    // back to the dataset.
    m_syncing = true;
    const int row = m_dataSet->CurrentRow();
    if (row < 0 || row >= m_dataSet->Count()) {
        // A cursor outside the rows, such as on an empty dataset, leaves no current cell.
        selectionModel()->clearCurrentIndex();
    } else {
        // a reload forgets the current cell: stay in the column the user was in
        int column = SelectedColumn() >= 0 ? SelectedColumn() : m_column;
        // An unusable column falls to the first visible one, or to the last column when all are
        // hidden.
        if (column < 0 || column >= m_dataSet->FieldCount() || isColumnHidden(column)) {
            column = 0;
            while (column < m_dataSet->FieldCount() - 1 && isColumnHidden(column))
                ++column;
        }
        // ClearAndSelect with Rows selects the whole row and drops any earlier multi-selection.
        selectionModel()->setCurrentIndex(m_dataSet->index(row, column),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    }
    m_syncing = false;
}
