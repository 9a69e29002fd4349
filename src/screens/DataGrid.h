#pragma once

#include "data/BaseData.h"

#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <vector>

// Column titles that can be shown bold and that report the keyboard modifiers of the click.
class TGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridHeader(QWidget* parent = nullptr);

    void SetBold(int section, bool bold);
    void ClearBold();
    bool IsBold(int section) const { return m_bold.contains(section); }
    // the width the section's title needs, margins included
    int TitleWidth(int section) const { return sectionSizeFromContents(section).width(); }

signals:
    void TitleClicked(int section, Qt::KeyboardModifiers modifiers);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSet<int> m_bold;
    Qt::KeyboardModifiers m_modifiers;
};

// A grid over a TBaseData: hides its invisible columns, takes titles and widths from the
// columns, and keeps the grid's current row and the dataset's cursor on the same row.
// Rows are selected whole; Ctrl and Shift select several.
// When the columns are wider than the grid, numbers and dates keep their width and the text
// columns share what is left, down to their minimum; a cut text shows whole as a hint.
class TDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);

    void SetDataSet(TBaseData* dataSet);
    TBaseData* DataSet() const { return m_dataSet; }
    TGridHeader* Header() const { return m_header; }

    // the column of the current cell; -1 when there is none
    int SelectedColumn() const;
    // the grid rows of the multi-selection, in ascending order
    QList<int> SelectedRows() const;
    // applies visibility and widths of the dataset's columns
    void ApplyColumns();
    // the pixels of a column of width characters: that many digits plus the cell's margins
    int ColumnWidth(int characters) const;
    // a column of texts, which gives up room to the others; numbers, dates and marks never do
    bool IsTextColumn(int column) const;
    // the narrowest a text column gets when the grid is short of room: its title, or 12
    // characters, whichever is wider (never wider than the column wants)
    int TextColumnMinimum(int column) const;
    // the whole text of a cell its column cuts; empty when the cell shows all of it
    QString CutCellText(const QModelIndex& index) const;

signals:
    // the rows the grid shows now
    void RowCountChanged(int rows);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();
    bool datesOnly(int column) const;
    void cursorToGrid();
    void scheduleColumns();

    QPointer<TBaseData> m_dataSet;
    TGridHeader* m_header;
    std::vector<int> m_wanted; // by column: the width it takes when there is room
    bool m_syncing = false;
    int m_column = -1;
    bool m_columnsPending = false;
};
