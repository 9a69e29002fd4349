#pragma once

#include <QGroupBox>
#include <QListWidget>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A framed group of radio buttons, one per item, read and set by index (-1: none).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    int ItemIndex() const;
    void SetItemIndex(int index); // out of range: no selection

signals:
    void ItemIndexChanged(int index);

private:
    QButtonGroup* m_buttons;
    QGridLayout* m_layout;
    int m_columns = 1;
};

// A list box whose items carry a check box.
class TCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    // replaces the items, all unchecked
    void SetItems(const QStringList& items);
    QStringList Items() const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    QList<int> CheckedIndexes() const;
};
