/*
 * Recolours grid cells only when the view's model is a TBaseData; any other model is drawn as by
 * QStyledItemDelegate. TRowColorsDelegate asks a function for each row's background,
 * TDueRowsDelegate builds that function from a yes-or-no test and one fixed green, and
 * TNegativeInRedDelegate changes only the text colour of the named columns.
 */
#include "DueRows.h"

#include "data/BaseData.h"

TRowColorsDelegate::TRowColorsDelegate(TRowColor colorOf, QObject* parent)
    : QStyledItemDelegate(parent), m_colorOf(std::move(colorOf)) {}

void TRowColorsDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    // The base call fills the option from the model first, so the row colour then overrides any
    // background the model gives.
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* data = qobject_cast<const TBaseData*>(index.model());
    if (!data)
        return;
    const QColor colour = m_colorOf(*data, index.row());
    if (colour.isValid())
        option->backgroundBrush = colour;
}

TDueRowsDelegate::TDueRowsDelegate(TRowTest isDue, QObject* parent)
    : TRowColorsDelegate(
          [isDue = std::move(isDue)](const TBaseData& data, int row) {
              return isDue(data, row) ? MoneyGreen() : QColor();
          },
          parent) {}

const QColor& TDueRowsDelegate::MoneyGreen() {
    // Built once, on the first call, and returned by reference.
    static const QColor green(192, 220, 192);
    return green;
}

TNegativeInRedDelegate::TNegativeInRedDelegate(QStringList fields, QObject* parent)
    : QStyledItemDelegate(parent), m_fields(std::move(fields)) {}

void TNegativeInRedDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* data = qobject_cast<const TBaseData*>(index.model());
    // Field names match whatever their case; other columns keep the base style.
    if (!data || !m_fields.contains(data->Field(index.column()).FieldName, Qt::CaseInsensitive))
        return;
    const QVariant value = data->Value(index.row(), index.column());
    const bool negative = value.metaType() == QMetaType::fromType<Money>()
                              ? value.value<Money>() < Money()
                              : value.isValid() && value.toDouble() < 0;
    if (negative)
        option->palette.setColor(QPalette::Text, QColor(0xc6, 0x28, 0x28));
}
