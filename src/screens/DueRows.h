#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class TBaseData;

// Paints the rows of a grid over a TBaseData in the colour a function gives each; an invalid
// colour keeps the grid's own.
class TRowColorsDelegate : public QStyledItemDelegate {
public:
    using TRowColor = std::function<QColor(const TBaseData& data, int row)>;
    TRowColorsDelegate(TRowColor colorOf, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TRowColor m_colorOf;
};

// Paints in money green the rows that a test picks, such as what has fallen due.
class TDueRowsDelegate : public TRowColorsDelegate {
public:
    using TRowTest = std::function<bool(const TBaseData& data, int row)>;
    TDueRowsDelegate(TRowTest isDue, QObject* parent);

    static const QColor& MoneyGreen();
};

// Writes in red the figures below zero of the named columns (a loss).
class TNegativeInRedDelegate : public QStyledItemDelegate {
public:
    TNegativeInRedDelegate(QStringList fields, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QStringList m_fields;
};
