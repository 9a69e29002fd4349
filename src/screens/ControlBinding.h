#pragma once

#include "data/Object.h"

#include <QString>
#include <QVariant>

class QComboBox;
class TPropFieldValue;
class QTreeWidgetItem;
class QWidget;

// Copying a model's properties into the edit controls that show them and back. A control takes
// part when its int property "tag" equals the tag asked for and its object name is the
// property's name, optionally after a prefix that groups the controls of one model ("pay_amount"
// shows "amount" with the prefix "pay_"); case is ignored.
namespace ControlBinding {

void ObjectToControls(QWidget* root, const TObject* model, int tag, const QString& prefix);
// Raises an Exception naming the control when it holds a value its property cannot take.
void ControlsToObject(QWidget* root, TObject* model, int tag, const QString& prefix);

} // namespace ControlBinding

// The model an item of a combo box, list or sub-list holds (item data of a combo box, data of
// column 0 in Qt::UserRole of a sub-list row).
QVariant ObjectItemData(const TObject* object);
TObject* ItemObject(const QVariant& data);
TObject* ComboItemObject(const QComboBox* combo, int index);
// The id of the chosen item of a combo box of select models; empty when none is chosen.
QString ComboSelectedId(const QComboBox* combo);
TObject* ListItemObject(const QTreeWidgetItem* item);

// A property as an edit control or a sub-list shows it.
QString PropertyText(const TPropFieldValue& value);

// The display pattern of a masked date edit: "dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "HH:mm" …
QString MaskDisplayPattern(const QString& inputMask);
