/*
 * Provides two form controls built on Qt widgets. TRadioGroup keeps its radio buttons in an
 * exclusive QButtonGroup whose ids are the item indexes, lays them out in a grid and reports
 * checks through ItemIndexChanged. Changing its items or its column count recreates every button.
 * TCheckListBox is a QListWidget whose items each carry a check box, read and set by row.
 */
#include "FormControls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this)), m_layout(new QGridLayout(this)) {
    // Only the button that became checked raises ItemIndexChanged; the button that lost its check
    // in the same switch is ignored, and so is clearing the group in SetItemIndex.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemIndexChanged(id);
    });
}

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : TRadioGroup(parent) {
    setTitle(title);
    SetItems(items);
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (QAbstractButton* button : m_buttons->buttons())
        items << button->text();
    return items;
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QAbstractButton* button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        // Deleting the button also takes it out of the grid layout.
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        // filled down the columns, as many rows as the items need
        const int rows = (int(items.size()) + m_columns - 1) / m_columns;
        m_layout->addWidget(button, i % rows, i / rows);
    }
}

void TRadioGroup::SetColumns(int columns) {
    // The column count is kept at 1 or more so the row count in SetItems is always defined. The
    // buttons are rebuilt, so the checked item is not kept.
    m_columns = std::max(columns, 1);
    SetItems(Items());
}

int TRadioGroup::ItemIndex() const {
    // Returns -1 when no button is checked.
    return m_buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    // An index with no button, including -1, falls through to clearing the selection.
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // an exclusive group cannot be emptied by unchecking its button
    if (QAbstractButton* checked = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
}

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {}

void TCheckListBox::SetItems(const QStringList& items) {
    clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, this);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList TCheckListBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

bool TCheckListBox::Checked(int index) const {
    const QListWidgetItem* entry = item(index);
    // An index out of range reads as unchecked.
    return entry && entry->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
    if (QListWidgetItem* entry = item(index))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QList<int> TCheckListBox::CheckedIndexes() const {
    QList<int> indexes;
    for (int i = 0; i < count(); ++i)
        if (Checked(i))
            indexes << i;
    return indexes;
}
