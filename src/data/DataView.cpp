#include "DataView.h"

#include "BaseData.h"

#include <algorithm>

void TDataView::Sort(int rows, const std::vector<const TField*>& keys, bool descending,
                     const TDataPresentation& presentation) {
    order.resize(size_t(rows));
    for (int i = 0; i < rows; ++i)
        order[size_t(i)] = i;
    if (!keys.empty()) {
        // nulls sort first, as the smallest value
        const auto less = [&](int a, int b) {
            for (const TField* field : keys) {
                const bool nullA = field->nulls[size_t(a)], nullB = field->nulls[size_t(b)];
                int sign = 0;
                if (nullA || nullB)
                    sign = int(nullB) - int(nullA);
                else if (field->DataType == TFieldType::String ||
                         field->DataType == TFieldType::Memo)
                    sign = QString::localeAwareCompare(field->texts.at(size_t(a)),
                                                       field->texts.at(size_t(b)));
                else if (field->HoldsScaledIntegers()) {
                    // one scale per column: the integers order as the values do
                    const qint64 x = field->ints[size_t(a)], y = field->ints[size_t(b)];
                    sign = x < y ? -1 : (x > y ? 1 : 0);
                } else {
                    const double x = presentation.number(*field, a),
                                 y = presentation.number(*field, b);
                    sign = x < y ? -1 : (x > y ? 1 : 0);
                }
                if (sign != 0)
                    return descending ? sign > 0 : sign < 0;
            }
            return false;
        };
        std::stable_sort(order.begin(), order.end(), less);
    }
}

void TDataView::Apply() {
    view.clear();
    if (!filtered || !filter) {
        view = order;
    } else {
        view.reserve(order.size());
        for (int row : order)
            if (filter->Accepts(row))
                view.push_back(row);
    }
}
