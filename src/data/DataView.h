#pragma once

#include "DataFilter.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TField;
class TDataPresentation;

// Which of a dataset's loaded rows are shown, in what order, and which one is current: the
// order of the active index, the rows the filter lets through, and the cursor over them.
class TDataView {
public:
    // an index: columns, all in one direction
    struct IndexDef {
        QStringList fields;
        bool descending = false;
    };

    // The rows shown, by their position in the view.
    int Count() const { return int(m_view.size()); }
    bool IsEmpty() const { return m_view.empty(); }
    int StorageRow(int row) const { return m_view[size_t(row)]; }
    const std::vector<int>& StorageRows() const { return m_view; }
    // no rows and no current row, until the rows are ordered again
    void Clear();

    // The cursor: the current row (-1 when none) and whether it ran past either end.
    int Current() const { return m_current; }
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // true when the current row changed
    bool MoveTo(int row, bool eof, bool bof);
    void SetEof(bool eof) { m_eof = eof; }
    void SetBof(bool bof) { m_bof = bof; }
    // a position to come back to after a loop
    void StoreCurrent() { m_storedCurrent = m_current; }
    int StoredCurrent() const { return m_storedCurrent; }

    // The filter: its text, whether it is on, and its parsed form.
    const QString& FilterText() const { return m_filterText; }
    bool Filtered() const { return m_filtered; }
    bool HasParsedFilter() const { return m_filter != nullptr; }
    void SetFilter(const QString& text, std::unique_ptr<TDataFilter> parsed);
    void SetFiltered(bool filtered) { m_filtered = filtered; }
    void ClearFilter();
    // a filter to come back to after a loop
    void StoreFilter();
    const QString& StoredFilterText() const { return m_storedFilterText; }
    bool StoredFiltered() const { return m_storedFiltered; }

    // The indexes and the one in use.
    void AddIndex(const QString& name, IndexDef index) { m_indexes[name] = std::move(index); }
    bool HasIndex(const QString& name) const { return m_indexes.count(name) > 0; }
    void SetIndexName(const QString& name) { m_indexName = name; }
    const QString& IndexName() const { return m_indexName; }
    const IndexDef* CurrentIndex() const;

    // the order: the rows by keys (nulls first, ties in the order of the select)
    void Sort(int rows, const std::vector<const TField*>& keys, bool descending,
              const TDataPresentation& presentation);
    // the view: the order without the rows the filter hides, when it is on
    void Apply();

private:
    std::vector<int> m_order; // storage rows in index order
    std::vector<int> m_view;  // the order without the rows the filter hides
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_storedCurrent = -1;
    QString m_filterText;
    bool m_filtered = false;
    std::unique_ptr<TDataFilter> m_filter;
    QString m_storedFilterText;
    bool m_storedFiltered = false;
    std::map<QString, IndexDef> m_indexes;
    QString m_indexName;
};
