#pragma once

#include <QStyledItemDelegate>
#include <functional>

class TBaseData;

// Paints in money green the rows of a grid over a TBaseData that a test picks, such as what
// has fallen due.
class TDueRowsDelegate : public QStyledItemDelegate {
public:
    using TRowTest = std::function<bool(const TBaseData& data, int row)>;
    TDueRowsDelegate(TRowTest isDue, QObject* parent);

    static const QColor& MoneyGreen();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TRowTest m_isDue;
};
