#include "DueRows.h"

#include "data/BaseData.h"

TDueRowsDelegate::TDueRowsDelegate(TRowTest isDue, QObject* parent)
    : QStyledItemDelegate(parent), m_isDue(std::move(isDue)) {}

const QColor& TDueRowsDelegate::MoneyGreen() {
    static const QColor green(192, 220, 192);
    return green;
}

void TDueRowsDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* data = qobject_cast<const TBaseData*>(index.model());
    if (data && m_isDue(*data, index.row()))
        option->backgroundBrush = MoneyGreen();
}
