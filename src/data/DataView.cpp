/*
 * Builds the rows a dataset shows in two stages. Sort fills the order with storage rows 0 to
 * rows-1 and, when keys are given, stable-sorts them. Apply then copies that order into the view,
 * leaving out the rows the parsed filter rejects when filtering is on. Apply reads only the order,
 * so Sort must run first; Clear empties both lists and resets the cursor. The cursor, the filter
 * text with its stored copy, and the named indexes are plain state kept beside the two row lists.
 */
#include "DataView.h"

#include "BaseData.h"

#include <algorithm>

void TDataView::Sort(int rows, const std::vector<const TField*>& keys, bool descending,
                     const TDataPresentation& presentation) {
    // The identity order comes first, so with no keys the rows keep their loaded order, and rows
    // whose keys all tie keep it too under std::stable_sort.
    m_order.resize(size_t(rows));
    for (int i = 0; i < rows; ++i)
        m_order[size_t(i)] = i;
    if (!keys.empty()) {
        // nulls sort first, as the smallest value
        const auto less = [&](int a, int b) {
            for (const TField* field : keys) {
                const bool nullA = field->IsNullAt(size_t(a)), nullB = field->IsNullAt(size_t(b));
                int sign = 0;
                // A null on either side decides this key. With a null on a only, sign is 0 - 1 =
                // -1, so the null row comes first. Two nulls give 0, and the next key decides.
                if (nullA || nullB)
                    sign = int(nullB) - int(nullA);
                else if (field->DataType == TFieldType::String ||
                         field->DataType == TFieldType::Memo)
                    sign = QString::localeAwareCompare(field->TextAt(size_t(a)),
                                                       field->TextAt(size_t(b)));
                else if (field->HoldsScaledIntegers()) {
                    // one scale per column: the integers order as the values do
                    const qint64 x = field->IntegerAt(size_t(a)), y = field->IntegerAt(size_t(b));
                    sign = x < y ? -1 : (x > y ? 1 : 0);
                } else {
                    // Every other column type is compared as a double, read through the
                    // presentation by storage row.
                    const double x = presentation.number(*field, a),
                                 y = presentation.number(*field, b);
                    sign = x < y ? -1 : (x > y ? 1 : 0);
                }
                // The first key that differs decides. Descending only flips the sign test, so
                // nulls also move to the end in a descending sort.
                if (sign != 0)
                    return descending ? sign > 0 : sign < 0;
            }
            // When all keys are equal the rows are not less than each other, so the stable sort
            // leaves them in identity order.
            return false;
        };
        std::stable_sort(m_order.begin(), m_order.end(), less);
    }
}

void TDataView::Apply() {
    m_view.clear();
    // With the filter off, or with no parsed filter, the view is the whole order.
    if (!m_filtered || !m_filter) {
        m_view = m_order;
    } else {
        m_view.reserve(m_order.size());
        for (int row : m_order)
            if (m_filter->Accepts(row))
                m_view.push_back(row);
    }
}

void TDataView::Clear() {
    m_order = {};
    m_view = {};
    m_current = -1;
    m_eof = m_bof = true;
}

bool TDataView::MoveTo(int row, bool eof, bool bof) {
    // The row is compared before it is assigned. Moving to the row that is already current only
    // updates the end flags and returns false.
    const bool moved = row != m_current;
    m_current = row;
    m_eof = eof;
    m_bof = bof;
    return moved;
}

// Replacing the filter leaves m_filtered as it was, and the view does not change until Apply runs
// again.
void TDataView::SetFilter(const QString& text, std::unique_ptr<TDataFilter> parsed) {
    m_filterText = text;
    m_filter = std::move(parsed);
}

void TDataView::ClearFilter() {
    m_filtered = false;
    m_filterText.clear();
    m_filter.reset();
}

// Only the text and the on/off state are stored, not the parsed filter.
void TDataView::StoreFilter() {
    m_storedFilterText = m_filterText;
    m_storedFiltered = m_filtered;
}

const TDataView::IndexDef* TDataView::CurrentIndex() const {
    const auto found = m_indexes.find(m_indexName);
    // A name that was never given to AddIndex returns nullptr.
    return found == m_indexes.end() ? nullptr : &found->second;
}
