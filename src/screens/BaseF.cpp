#include "BaseF.h"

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

Kind kindOf(QWidget* control) {
    if (qobject_cast<TEditQx*>(control))
        return Kind::CurrencyEdit;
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

std::vector<Binding> bindings(QWidget* root, std::vector<TPropFieldValue>& values, int tag,
                              const QString& prefix) {
    const QString trimmedPrefix = prefix.trimmed();
    const QString lowerPrefix = trimmedPrefix.toLower();
    std::vector<Binding> result;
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
                result.push_back({control, kind, &value});
                break;
            }
    }
    return result;
}

bool isTruthText(const QString& text) {
    static const QStringList truths = {"1", "S", "SIM", "YES", "Y", "TRUE", "T"};
    return truths.contains(text.trimmed(), Qt::CaseInsensitive);
}

// A property's value as the user reads it.
QString propertyText(const TPropFieldValue& value) {
    if (value.IsDateTime())
        return DateTimeToStr(value.AsDateTime());
    if (value.IsFloat())
        return FloatToStr(value.AsFloat());
    if (value.IsMoney())
        return value.AsMoney().format(UserLocale(), false);
    if (value.IsBoolean())
        return value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    return value.AsString();
}

QString labelText(const TPropFieldValue& value) {
    if (value.IsDateTime()) {
        QString text =
            value.AsDateTime().toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return text.remove(QStringLiteral("00:00:00")).remove(QStringLiteral("30/12/1899 "));
    }
    if (value.IsFloat()) {
        QLocale locale = UserLocale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.AsFloat(), 'f', 3);
    }
    if (value.IsMoney())
        return value.AsMoney().format(UserLocale());
    return propertyText(value);
}

QStringList textLines(const QString& text) {
    QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString linesText(const QStringList& lines) {
    return lines.isEmpty() ? QString() : lines.join('\n') + '\n';
}

QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QString objectId(const TObject* object) {
    if (auto* select = dynamic_cast<const TSelectModel*>(object))
        return select->id;
    const TPropertyInfo* id = object->ClassInfo().FindProperty(QStringLiteral("id"));
    return id ? id->get(*object).toString() : QString();
}

void selectInCombo(QComboBox* combo, const TPropFieldValue& value) {
    const QString text = value.AsString();
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i) {
        const TObject* object = ComboItemObject(combo, i);
        if (!object) {
            if (value.IsInteger())
                combo->setCurrentIndex(int(value.AsInteger()));
            else
                combo->setCurrentText(text);
            return;
        }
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
    case Kind::Edit: static_cast<QLineEdit*>(control)->setText(propertyText(value)); break;
    case Kind::Label: static_cast<QLabel*>(control)->setText(labelText(value)); break;
    case Kind::MaskEdit: showInMaskEdit(static_cast<QLineEdit*>(control), value); break;
    case Kind::RadioGroup:
        static_cast<TRadioGroup*>(control)->SetItemIndex(int(value.AsInteger()));
        break;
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
        if (index < 0)
            break;
        if (const TObject* object = ComboItemObject(combo, index))
            value.value = objectId(object);
        else
            value.value = index;
        break;
    }
    case Kind::Label:
    case Kind::None: break;
    }
}

TBaseData* gridData(QTableView* grid) {
    return grid ? qobject_cast<TBaseData*>(grid->model()) : nullptr;
}

const char* kSchemaProperty = "schemaName";

} // namespace

// ---- item objects -----------------------------------------------------------------------

QVariant ObjectItemData(const TObject* object) {
    return QVariant::fromValue(const_cast<TObject*>(object));
}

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

TObject* ListItemObject(const QTreeWidgetItem* item) {
    return item ? ItemObject(item->data(0, Qt::UserRole)) : nullptr;
}

QString MaskDisplayPattern(const QString& inputMask) {
    QString mask = inputMask.trimmed();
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

// ---- TBaseForm --------------------------------------------------------------------------

TBaseForm::TBaseForm(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("BaseForm"));
    QFont dubai = font();
    dubai.setFamilies({QStringLiteral("Dubai"), font().family()});
    setFont(dubai);
}

QString TBaseForm::ClassName() const {
    return QString::fromLatin1(metaObject()->className());
}

bool TBaseForm::TryRun(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Exception& e) {
        MsgError(e.message());
    } catch (const std::exception& e) {
        MsgError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TBaseForm::ObjectToControls(const TObject* model, int tag, const QString& prefix) {
    ObjectToControls(this, model, tag, prefix);
}

TObject* TBaseForm::ControlsToObject(TObject* model, int tag, const QString& prefix) {
    ControlsToObject(this, model, tag, prefix);
    return model;
}

void TBaseForm::ObjectToControls(QWidget* root, const TObject* model, int tag,
                                 const QString& prefix) {
    std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(model);
    for (const Binding& binding : bindings(root, values, tag, prefix))
        toControl(binding);
}

void TBaseForm::ControlsToObject(QWidget* root, TObject* model, int tag, const QString& prefix) {
    std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(model);
    for (const Binding& binding : bindings(root, values, tag, prefix)) {
        try {
            fromControl(binding);
        } catch (const Exception& e) {
            throw Exception(e.message(), binding.control->objectName());
        }
    }
    THelperRtti::SetPropValues(model, values);
}

void TBaseForm::CopyCell(QTableView* grid) {
    if (!grid || !grid->model())
        return;
    const QModelIndex current = grid->currentIndex();
    if (current.isValid())
        QGuiApplication::clipboard()->setText(grid->model()->data(current).toString());
}

void TBaseForm::SumColumn(QTableView* grid) {
    try {
        TBaseData* data = gridData(grid);
        const int column = grid ? grid->currentIndex().column() : -1;
        if (!data || column < 0 || column >= data->FieldCount() || !data->Field(column).IsNumeric())
            return;
        int marker = data->FieldIndex(QStringLiteral("SEL"));
        if (marker < 0)
            marker = data->FieldIndex(QStringLiteral("SELEC"));
        QSet<int> selectedRows;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            selectedRows.insert(index.row());
        // read the cells directly: moving the cursor would reset the grid's selection
        double total = 0, selected = 0, marked = 0;
        int selectedCount = 0, markedCount = 0;
        for (int row = 0; row < data->Count(); ++row) {
            const double value = data->Value(row, column).toDouble();
            total += value;
            if (selectedRows.contains(row)) {
                selected += value;
                ++selectedCount;
            }
            if (marker >= 0 &&
                data->Value(row, marker).toString().trimmed() == QLatin1String("S")) {
                marked += value;
                ++markedCount;
            }
        }
        const QStringList lines = {
            QStringLiteral("Soma da coluna selecionada \"%1\"")
                .arg(data->Field(column).DisplayLabel),
            QStringLiteral("Soma geral: ") + FormatNumber(total, 2),
            QStringLiteral("Soma selecionados (\"Ctrl + Click\" ou \"Shift + Up ou Down\"): ") +
                FormatNumber(selected, 2),
            QStringLiteral("Soma marcados (\"Tecla de espaço\"): ") + FormatNumber(marked, 2),
            QStringLiteral("Quantidade de registros geral: ") + QString::number(data->Count()),
            QStringLiteral("Quantidade de registros selecionados: ") +
                QString::number(selectedCount),
            QStringLiteral("Quantidade de registros marcados: ") + QString::number(markedCount),
        };
        MsgWarning(lines.join('\n'));
    } catch (const Exception& e) {
        MsgError(QStringLiteral("Erro ao efetuar soma. Erro: ") + e.message());
    } catch (const std::exception& e) {
        MsgError(QStringLiteral("Erro ao efetuar soma. Erro: ") + QString::fromUtf8(e.what()));
    }
}

QString CellFilterLiteral(const TBaseData& data, int row, int column) {
    const TField& field = data.Field(column);
    const TFieldValue cell(data, column, row);
    if (field.DataType == TFieldType::BCD)
        return MoneyOf(data.Value(row, column)).toSql();
    if (field.DataType == TFieldType::Float)
        return QString::number(cell.AsFloat(), 'g', 15);
    if (field.IsInteger())
        return QString::number(data.Value(row, column).toLongLong());
    return SqlLiteral::Quoted(cell.AsString());
}

void TBaseForm::FilterByCell(QTableView* grid) {
    TBaseData* data = gridData(grid);
    const QModelIndex current = grid ? grid->currentIndex() : QModelIndex();
    if (!data || !current.isValid())
        return;
    QString filter = data->Filter();
    if (!filter.isEmpty())
        filter += QStringLiteral(" and ");
    filter += QStringLiteral(" %1 = %2")
                  .arg(data->Field(current.column()).FieldName.toLower(),
                       CellFilterLiteral(*data, current.row(), current.column()));
    data->filterStr(filter);
}

void TBaseForm::FillCombo(QComboBox* combo,
                          const std::vector<std::unique_ptr<TSelectModel>>& models) {
    std::vector<TSelectModel*> plain;
    for (const auto& model : models)
        plain.push_back(model.get());
    FillCombo(combo, plain);
}

void TBaseForm::FillCombo(QComboBox* combo, const std::vector<TSelectModel*>& models) {
    combo->clear();
    for (TSelectModel* model : models)
        combo->addItem(model->name, ObjectItemData(model));
}

void TBaseForm::SetupListView(const QString& schemaName, QTreeWidget* listView) {
    if (listView->property(kSchemaProperty).isValid())
        return;
    listView->setProperty(kSchemaProperty, schemaName);
    listView->setRootIsDecorated(false);
    listView->setItemsExpandable(false);
    listView->setSortingEnabled(false);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setAllColumnsShowFocus(true);
    listView->setUniformRowHeights(true);
    listView->setFrameShape(QFrame::StyledPanel);
    listView->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                           "border-bottom: 1px solid #d8d8d8; }"));
    QPalette palette = listView->palette();
    const QColor odd = palette.color(QPalette::HighlightedText);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, odd);
    listView->setPalette(palette);
    listView->setAlternatingRowColors(true);
    listView->clear();
    listView->setColumnCount(0);

    const TModelSchema* schema = TSingleton<TSchema>::GetInstance()->GetModel(schemaName);
    if (!schema)
        return;
    const std::vector<TFieldSchema*> columns = schema->GetfieldsVisibles();
    listView->setColumnCount(int(columns.size()));
    QTreeWidgetItem* header = listView->headerItem();
    for (int i = 0; i < int(columns.size()); ++i) {
        const TFieldSchema& column = *columns[size_t(i)];
        header->setText(i, column.caption);
        if (column.isNumber)
            header->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        listView->setColumnWidth(i, int(std::trunc(column.collumnSize * 64 + 1e-9)));
    }
}

void TBaseForm::AddListItem(const TObject* model, QTreeWidget* listView) {
    new QTreeWidgetItem(listView);
    FillListItem(model, listView, listView->topLevelItemCount() - 1);
}

void TBaseForm::FillListItem(const TObject* model, QTreeWidget* listView, int index) {
    QTreeWidgetItem* item = listView->topLevelItem(index);
    const TModelSchema* schema = TSingleton<TSchema>::GetInstance()->GetModel(
        listView->property(kSchemaProperty).toString());
    if (!item || !schema)
        return;
    const std::vector<TPropFieldValue> values = THelperRtti::GetPropValues(model);
    item->setData(0, Qt::UserRole, ObjectItemData(model));
    const std::vector<TFieldSchema*> columns = schema->GetfieldsVisibles();
    for (int i = 0; i < int(columns.size()); ++i) {
        const TFieldSchema& column = *columns[size_t(i)];
        QString text;
        for (const TPropFieldValue& value : values)
            if (value.name.trimmed().compare(column.name, Qt::CaseInsensitive) == 0) {
                text = value.IsFloat() && column.decimals >= 0
                           ? FormatNumber(value.AsFloat(), column.decimals)
                           : propertyText(value);
                break;
            }
        item->setText(i, text);
        if (column.isNumber)
            item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
}
