/*
 * Copies a model's properties into the edit controls under a root widget and reads them back. Each
 * child control is bound to a property when its "tag" matches and its object name, minus an
 * optional prefix, equals the property's name in any letter case. kindOf decides how each control
 * is written by toControl and read by fromControl. ObjectToControls only renders values.
 * ControlsToObject parses every bound control into the value list before calling SetPropValues, so
 * a refused input leaves the model as it was, and the refusal carries the control's object name.
 */
#include "ControlBinding.h"

#include "FormControls.h"
#include "UserFormat.h"
#include "base/Exception.h"
#include "base/SqlLiteral.h"
#include "base/UserLocale.h"
#include "data/BaseData.h"
#include "data/BaseSchema.h"
#include "data/BaseSingleton.h"
#include "data/HelperRtti.h"
#include "data/HelperUtils.h"
#include "data/SelectModel.h"
#include "qx_edits_dx.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>
#include <limits>

namespace {

enum class Kind {
    None,
    CurrencyEdit,
    MaskEdit,
    Edit,
    ComboBox,
    RadioGroup,
    CheckBox,
    Memo,
    ListBox,
    CheckList,
    Label
};

// Tests run in order and the first match wins. TCheckListBox is tested before QListWidget because
// it is also read as a QListWidget, and it must not be taken for a plain list.
Kind kindOf(QWidget* control) {
    if (qobject_cast<TEditQx*>(control))
        return Kind::CurrencyEdit;
    // A line edit with an input mask is a MaskEdit; without one it is a plain Edit.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->inputMask().isEmpty() ? Kind::Edit : Kind::MaskEdit;
    if (qobject_cast<QComboBox*>(control))
        return Kind::ComboBox;
    if (qobject_cast<TRadioGroup*>(control))
        return Kind::RadioGroup;
    if (qobject_cast<QCheckBox*>(control))
        return Kind::CheckBox;
    if (qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control))
        return Kind::Memo;
    if (qobject_cast<TCheckListBox*>(control))
        return Kind::CheckList;
    if (qobject_cast<QListWidget*>(control))
        return Kind::ListBox;
    if (qobject_cast<QLabel*>(control))
        return Kind::Label;
    return Kind::None;
}

// A control bound to one property of the model.
struct Binding {
    QWidget* control;
    Kind kind;
    TPropFieldValue* value;
};

// Controls are skipped when their tag differs, their kind is None or their name lacks the prefix.
// The property name is the lowercased object name with the lowercased prefix text removed. For
// example, prefix "ed" and control "edNome" give "nome", which binds the property "Nome". A
// control binds at most the first value of that name, but several controls may bind the same
// value.
std::vector<Binding> bindings(QWidget* root, std::vector<TPropFieldValue>& values, int tag,
                              const QString& prefix) {
    const QString trimmedPrefix = prefix.trimmed();
    const QString lowerPrefix = trimmedPrefix.toLower();
    std::vector<Binding> result;
    // findChildren searches recursively, so controls inside nested panels and pages are bound too.
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (control->property("tag").toInt() != tag)
            continue;
        const Kind kind = kindOf(control);
        if (kind == Kind::None)
            continue;
        const QString name = control->objectName();
        if (!trimmedPrefix.isEmpty() && !name.startsWith(trimmedPrefix, Qt::CaseInsensitive))
            continue;
        QString property = name.toLower();
        if (!lowerPrefix.isEmpty())
            property.remove(lowerPrefix);
        for (TPropFieldValue& value : values)
            if (value.name.compare(property, Qt::CaseInsensitive) == 0) {
                // The binding keeps a pointer into values, so that vector must outlive the
                // bindings and must not be resized while they are in use.
                result.push_back({control, kind, &value});
                break;
            }
    }
    return result;
}

bool isTruthText(const QString& text) {
    // The text is trimmed and compared without case, so " sim " and "true" both count as true.
    static const QStringList truths = {"1", "S", "SIM", "YES", "Y", "TRUE", "T"};
    return truths.contains(text.trimmed(), Qt::CaseInsensitive);
}

// A property's value as the user reads it.
QString labelText(const TPropFieldValue& value) {
    // Midnight times and the day-zero date are cut out. A date-only value keeps its date followed
    // by a space, and a time-only value shows just the time.
    if (value.IsDateTime()) {
        QString text =
            value.AsDateTime().toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return text.remove(QStringLiteral("00:00:00")).remove(QStringLiteral("30/12/1899 "));
    }
    // Floats show three decimals in the user's locale without thousands separators; 1234.5 shows
    // as 1234 followed by the decimal sign and 500.
    if (value.IsFloat()) {
        QLocale locale = UserLocale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.AsFloat(), 'f', 3);
    }
    if (value.IsMoney())
        return value.AsMoney().format(UserLocale());
    return PropertyText(value);
}

QStringList textLines(const QString& text) {
    // CRLF is normalised to LF and one trailing empty line is dropped. So "a\nb\n" gives
    // ["a","b"], and an empty text gives an empty list, not [""].
    QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString linesText(const QStringList& lines) {
    // The inverse of textLines ends every line with LF, and an empty list gives an empty string.
    return lines.isEmpty() ? QString() : lines.join('\n') + '\n';
}

QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// A TSelectModel gives its id member. Any other object gives its "id" property through RTTI, or an
// empty string when it has none.
QString objectId(const TObject* object) {
    if (auto* select = dynamic_cast<const TSelectModel*>(object))
        return select->id;
    const TPropertyInfo* id = object->ClassInfo().FindProperty(QStringLiteral("id"));
    return id ? id->get(*object).toString() : QString();
}

void selectInCombo(QComboBox* combo, const TPropFieldValue& value) {
    const QString text = value.AsString();
    // The selection is cleared first, so a value that matches no item leaves the combo with
    // nothing selected.
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i) {
        const TObject* object = ComboItemObject(combo, i);
        // An item without an object marks a plain combo. An integer value then picks by index, any
        // other value by text, and the search stops.
        if (!object) {
            if (value.IsInteger())
                combo->setCurrentIndex(int(value.AsInteger()));
            else
                combo->setCurrentText(text);
            return;
        }
        // TSelectModel items stop at the first id match. For other objects the loop goes on, so
        // the last matching item ends up selected.
        if (dynamic_cast<const TSelectModel*>(object)) {
            if (objectId(object) == text) {
                combo->setCurrentIndex(i);
                return;
            }
        } else if (objectId(object) == text) {
            combo->setCurrentIndex(i);
        }
    }
}

void showInMaskEdit(QLineEdit* edit, const TPropFieldValue& value) {
    if (!value.IsDateTime()) {
        edit->setText(value.AsString());
        return;
    }
    const TDateTime date = value.AsDateTime();
    // A null date empties the edit. Other dates use the display pattern derived from the edit's
    // own mask, so the text fits the mask.
    if (date.isNull())
        edit->clear();
    else
        edit->setText(date.toDateTime().toString(MaskDisplayPattern(edit->inputMask())));
}

void toControl(const Binding& binding) {
    const TPropFieldValue& value = *binding.value;
    QWidget* control = binding.control;
    switch (binding.kind) {
    case Kind::CurrencyEdit:
        if (value.IsMoney())
            static_cast<TEditQx*>(control)->setAsMoney(value.AsMoney());
        else
            static_cast<TEditQx*>(control)->setAsValue(value.AsFloat());
        break;
    case Kind::Edit: static_cast<QLineEdit*>(control)->setText(PropertyText(value)); break;
    case Kind::Label: static_cast<QLabel*>(control)->setText(labelText(value)); break;
    case Kind::MaskEdit: showInMaskEdit(static_cast<QLineEdit*>(control), value); break;
    case Kind::RadioGroup:
        static_cast<TRadioGroup*>(control)->SetItemIndex(int(value.AsInteger()));
        break;
    // The check state comes from a boolean as is, from an integer only when it equals 1, and
    // otherwise from the truth words of isTruthText.
    case Kind::CheckBox: {
        bool checked;
        if (value.IsBoolean())
            checked = value.AsBoolean();
        else if (value.IsInteger())
            checked = value.AsInteger() == 1;
        else
            checked = isTruthText(value.AsString());
        static_cast<QCheckBox*>(control)->setChecked(checked);
        break;
    }
    case Kind::Memo:
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            plain->setPlainText(value.AsString());
        else
            static_cast<QTextEdit*>(control)->setPlainText(value.AsString());
        break;
    case Kind::CheckList:
        static_cast<TCheckListBox*>(control)->SetItems(textLines(value.AsString()));
        break;
    case Kind::ListBox: {
        auto* list = static_cast<QListWidget*>(control);
        list->clear();
        list->addItems(textLines(value.AsString()));
        break;
    }
    case Kind::ComboBox: selectInCombo(static_cast<QComboBox*>(control), value); break;
    case Kind::None: break;
    }
}

// The values a property of an integer type can hold: a wider number is refused, never wrapped.
std::pair<qint64, qint64> integerRange(const TPropFieldValue& value) {
    // The range follows the property's type name in any case. Every type other than SmallInt and
    // Int64 gets the 32-bit int range.
    if (value.typeName.compare(QLatin1String("SmallInt"), Qt::CaseInsensitive) == 0)
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    if (value.typeName.compare(QLatin1String("Int64"), Qt::CaseInsensitive) == 0)
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

qint64 textToInteger(const TPropFieldValue& value, const QString& text) {
    const auto [minimum, maximum] = integerRange(value);
    return TEditQx::ParseInteger(text, minimum, maximum);
}

const QString& kBadDate = kBadDateMessage;

TDateTime textToDateTime(const QString& text) {
    TDateTime date;
    if (!TryStrToDateTime(text, date))
        throw Exception(kBadDate);
    return date;
}

// A text typed into a plain edit, as the property's type.
QVariant editValue(const TPropFieldValue& value, const QString& text) {
    if (value.IsInteger())
        return textToInteger(value, text);
    if (value.IsFloat())
        return TEditQx::ParseValue(text, UserLocale());
    if (value.IsMoney())
        return QVariant::fromValue(TEditQx::ParseMoney(text, UserLocale()));
    if (value.IsDateTime())
        return text.trimmed().isEmpty() ? 0.0 : textToDateTime(text).value();
    if (value.IsBoolean())
        return isTruthText(text);
    return text;
}

// This may throw an Exception for a bad number or date. ControlsToObject adds the control's name
// to it.
void fromControl(const Binding& binding) {
    TPropFieldValue& value = *binding.value;
    QWidget* control = binding.control;
    switch (binding.kind) {
    case Kind::CurrencyEdit: {
        auto* edit = static_cast<TEditQx*>(control);
        if (value.IsInteger())
            value.value = textToInteger(value, edit->text());
        else if (value.IsMoney())
            value.value = QVariant::fromValue(edit->AsMoney());
        else
            value.value = edit->AsValue();
        break;
    }
    case Kind::Edit:
        value.value = editValue(value, static_cast<QLineEdit*>(control)->text());
        break;
    case Kind::MaskEdit: {
        auto* edit = static_cast<QLineEdit*>(control);
        TDateTime date;
        // A date mask with no digits typed leaves the property's previous value untouched instead
        // of clearing it.
        if (!value.IsDateTime())
            value.value = edit->text();
        else if (OnlyDigits(edit->text()).isEmpty())
            break;
        else if (TryMaskedDateTime(edit, date))
            value.value = date.value();
        else
            throw Exception(kBadDate);
        break;
    }
    case Kind::RadioGroup: value.value = static_cast<TRadioGroup*>(control)->ItemIndex(); break;
    case Kind::CheckBox: {
        const bool checked = static_cast<QCheckBox*>(control)->isChecked();
        // A string property stores "S" or "N". Any property that is neither boolean nor string
        // stores 1 or 0.
        if (value.IsBoolean())
            value.value = checked;
        else if (value.IsString())
            value.value = checked ? QStringLiteral("S") : QStringLiteral("N");
        else
            value.value = checked ? 1 : 0;
        break;
    }
    case Kind::Memo:
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            value.value = plain->toPlainText();
        else
            value.value = static_cast<QTextEdit*>(control)->toPlainText();
        break;
    case Kind::ListBox:
    case Kind::CheckList:
        value.value = linesText(listItems(static_cast<QListWidget*>(control)));
        break;
    case Kind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(control);
        const int index = combo->currentIndex();
        // With nothing selected the property keeps its value. An item with an object stores that
        // object's id, and a plain item stores its index.
        if (index < 0)
            break;
        if (const TObject* object = ComboItemObject(combo, index))
            value.value = objectId(object);
        else
            value.value = index;
        break;
    }
    // Labels are display only and never written back.
    case Kind::Label:
    case Kind::None: break;
    }
}

} // namespace

QString PropertyText(const TPropFieldValue& value) {
    if (value.IsDateTime())
        return DateTimeToStr(value.AsDateTime());
    if (value.IsFloat())
        return FloatToStr(value.AsFloat());
    if (value.IsMoney())
        return value.AsMoney().format(UserLocale(), false);
    // Booleans are written as "True" and "False", which isTruthText reads back as true and as
    // false.
    if (value.IsBoolean())
        return value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    return value.AsString();
}

// ---- item objects -----------------------------------------------------------------------

QVariant ObjectItemData(const TObject* object) {
    // The pointer is stored as TObject* so that ItemObject recognises it. The const is dropped
    // only to fit the variant.
    return QVariant::fromValue(const_cast<TObject*>(object));
}

// Only variants holding TObject* or TSelectModel* yield an object; any other item data yields
// null.
TObject* ItemObject(const QVariant& data) {
    if (data.metaType() == QMetaType::fromType<TObject*>())
        return data.value<TObject*>();
    if (data.metaType() == QMetaType::fromType<TSelectModel*>())
        return data.value<TSelectModel*>();
    return nullptr;
}

TObject* ComboItemObject(const QComboBox* combo, int index) {
    return ItemObject(combo->itemData(index));
}

QString ComboSelectedId(const QComboBox* combo) {
    const int index = combo->currentIndex();
    // Only TSelectModel items have an id here. A plain item or no selection gives an empty string.
    const auto* item =
        index >= 0 ? dynamic_cast<const TSelectModel*>(ComboItemObject(combo, index)) : nullptr;
    return item ? item->id : QString();
}

TObject* ListItemObject(const QTreeWidgetItem* item) {
    return item ? ItemObject(item->data(0, Qt::UserRole)) : nullptr;
}

QString MaskDisplayPattern(const QString& inputMask) {
    QString mask = inputMask.trimmed();
    // ";1;_" and ";0;_" are removed before ";" and "_" so the mask's suffix goes as a whole. The
    // length left then picks the pattern. For example, "99/99/9999;1;_" leaves "99/99/9999", 10
    // characters, which maps to "dd/MM/yyyy". Any other length returns the stripped mask itself.
    for (const char* mark : {";1;_", ";0;_", ";", "_", "!", ">", "L"})
        mask.remove(QLatin1String(mark));
    switch (mask.size()) {
    case 19: return QStringLiteral("dd/MM/yyyy HH:mm:ss");
    case 16: return QStringLiteral("dd/MM/yyyy HH:mm");
    case 10: return QStringLiteral("dd/MM/yyyy");
    case 8: return QStringLiteral("HH:mm:ss");
    case 5: return QStringLiteral("HH:mm");
    default: return mask;
    }
}

void ControlBinding::ObjectToControls(QWidget* root, const TObject* model, int tag,
                                      const QString& prefix) {
    // The values are read from the model once; the controls then receive them binding by binding.
    std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(model);
    for (const Binding& binding : bindings(root, values, tag, prefix))
        toControl(binding);
}

void ControlBinding::ControlsToObject(QWidget* root, TObject* model, int tag,
                                      const QString& prefix) {
    std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(model);
    for (const Binding& binding : bindings(root, values, tag, prefix)) {
        // Every control is read before anything is written to the model. A refusal is rethrown
        // with the control's object name so the screen can move the cursor to that field.
        try {
            fromControl(binding);
        } catch (const Exception& e) {
            throw Exception(e.message(), binding.control->objectName());
        }
    }
    // Reached only when no control was refused; all parsed values are then written to the model
    // together.
    THelperRtti::SetPropValues(model, values);
}
