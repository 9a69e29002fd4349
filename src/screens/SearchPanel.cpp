/*
 * Builds the search panel of a grid screen: a field list, a value input chosen by the field's
 * kind, operator buttons and an optional list of pending conditions. LoadFields turns a data set's
 * visible, searchable columns into TFieldProps. Picking a field runs searchBaseFieldListChange,
 * which shows the matching input and restores its last values from the preferences. An operator
 * button or Enter goes through chooseOperator to AddFilter, which builds a TFilterProps, saves the
 * inputs as preferences, and either runs Search at once or queues the filter while multiple
 * conditions are on. Search, OperatorChosen, FieldConditions and PreferenceOwner are optional, and
 * each has a fallback or does nothing when empty.
 */
#include "SearchPanel.h"

#include "BaseF.h"
#include "FormControls.h"
#include "UserFormat.h"
#include "base/Exception.h"
#include "data/HelperUtils.h"
#include "qx_edits_dx.h"
#include "settings/RegistroWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct OperatorInfo {
    const char* code;      // the button's caption
    const char* condition; // what the repository turns into SQL
    const char* words;     // how the filter's caption reads it
};

// Entries are looked up by button caption; a caption not listed here makes AddFilter ignore the
// press.
const OperatorInfo kOperators[] = {
    {"=", "=", "="},
    {"!=", "<>", "difere de"},
    {">", ">", ">"},
    {"<", "<", "<"},
    {">=", ">=", ">="},
    {"<=", "<=", "<="},
    {"i..", "like%", "inicia com"},
    {"..t", "%like", "termina com"},
    {"*c*", "%like%", "contém"},
    {"\"\"", "null", " é vazio"},
};

// Searches the table in order and returns nullptr for any code not listed.
const OperatorInfo* operatorOf(const QString& code) {
    for (const OperatorInfo& info : kOperators)
        if (code == QLatin1String(info.code))
            return &info;
    return nullptr;
}

// Column types the search panel can filter; others are left out.
bool searchTypeOf(TFieldType type, TFieldPropsType& searchType) {
    // Boolean columns, and any type not listed, return false, so LoadFields leaves them out.
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo: searchType = TFieldPropsType::ftText; return true;
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt: searchType = TFieldPropsType::ftInteger; return true;
    case TFieldType::Float:
    case TFieldType::BCD: searchType = TFieldPropsType::ftFloat; return true;
    case TFieldType::Date: searchType = TFieldPropsType::ftDate; return true;
    case TFieldType::Time: searchType = TFieldPropsType::ftTime; return true;
    case TFieldType::DateTime: searchType = TFieldPropsType::ftDateTime; return true;
    case TFieldType::Boolean: return false;
    }
    return false;
}

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The date input's text once its mask includes the time: a date alone gets midnight.
QString withTime(const QString& text) {
    TDateTime date;
    // Only a bare date of exactly ten characters that parses gets the time appended; any other
    // text, such as one that already holds a time, is returned as it is.
    if (text.trimmed().size() == 10 && TryStrToDateTime(text, date))
        return text.trimmed() + QStringLiteral(" 00:00:00");
    return text;
}

} // namespace

QPushButton* TSearchPanel::operatorButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, searchBaseGroupBtns);
    button->setObjectName(name);
    // The button is not auto-default, so Enter inside the panel does not press the focused
    // operator button; eventFilter handles Enter instead.
    button->setAutoDefault(false);
    button->setFixedWidth(40);
    connect(button, &QPushButton::clicked, this, [this, button] {
        // The button itself is passed on so that its caption selects the operator.
        TBaseForm::TryRun([&] { searchBaseGroupValueEqualsBtnClick(button); });
    });
    return button;
}

TSearchPanel::TSearchPanel(QWidget* screen, QWidget* parent) : QWidget(parent), m_screen(screen) {
    setObjectName(QStringLiteral("searchBasePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    searchBaseFieldList = new QComboBox(this);
    searchBaseFieldList->setObjectName(QStringLiteral("searchBaseFieldList"));
    connect(searchBaseFieldList, &QComboBox::currentIndexChanged, this,
            [this] { TBaseForm::TryRun([this] { searchBaseFieldListChange(); }); });
    layout->addWidget(searchBaseFieldList);

    searchBaseValueGroup = new QWidget(this);
    searchBaseValueGroup->setObjectName(QStringLiteral("searchBaseValueGroup"));
    auto* values = new QVBoxLayout(searchBaseValueGroup);
    values->setContentsMargins(0, 0, 0, 0);
    values->setAlignment(Qt::AlignTop);
    searchBaseFieldValue = new QLineEdit(searchBaseValueGroup);
    searchBaseFieldValue->setObjectName(QStringLiteral("searchBaseFieldValue"));
    searchBaseFieldValueNumber = new TEditQx(searchBaseValueGroup);
    searchBaseFieldValueNumber->setObjectName(QStringLiteral("searchBaseFieldValueNumber"));
    searchBaseFieldValuesCheckCombo = new TCheckListBox(searchBaseValueGroup);
    searchBaseFieldValuesCheckCombo->setObjectName(
        QStringLiteral("searchBaseFieldValuesCheckCombo"));
    connect(searchBaseFieldValuesCheckCombo, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { searchBaseFieldValuesCheckComboClickCheck(item); });
    values->addWidget(searchBaseFieldValue);
    values->addWidget(searchBaseFieldValueNumber);
    values->addWidget(searchBaseFieldValuesCheckCombo);
    layout->addWidget(searchBaseValueGroup);

    searchBaseDateGroup = new QWidget(this);
    searchBaseDateGroup->setObjectName(QStringLiteral("searchBaseDateGroup"));
    auto* dates = new QVBoxLayout(searchBaseDateGroup);
    dates->setContentsMargins(0, 0, 0, 0);
    searchBaseIsPeriod = new QCheckBox(QStringLiteral("Por período?"), searchBaseDateGroup);
    searchBaseIsPeriod->setObjectName(QStringLiteral("searchBaseIsPeriod"));
    searchBaseIsDateAndHour = new QCheckBox(QStringLiteral("Data e hora?"), searchBaseDateGroup);
    searchBaseIsDateAndHour->setObjectName(QStringLiteral("searchBaseIsDateAndHour"));
    searchBaseFieldValue1 = new QLineEdit(searchBaseDateGroup);
    searchBaseFieldValue1->setObjectName(QStringLiteral("searchBaseFieldValue1"));
    searchBaseFieldValue2 = new QLineEdit(searchBaseDateGroup);
    searchBaseFieldValue2->setObjectName(QStringLiteral("searchBaseFieldValue2"));
    searchBaseFieldValue1->setInputMask(DateMask);
    searchBaseFieldValue2->setInputMask(DateMask);
    connect(searchBaseIsPeriod, &QCheckBox::clicked, this,
            [this] { TBaseForm::TryRun([this] { searchBaseIsPeriodClick(); }); });
    connect(searchBaseIsDateAndHour, &QCheckBox::clicked, this,
            [this] { TBaseForm::TryRun([this] { searchBaseIsDateAndHourClick(); }); });
    auto* checks = new QHBoxLayout;
    checks->addWidget(searchBaseIsPeriod);
    checks->addWidget(searchBaseIsDateAndHour);
    dates->addLayout(checks);
    dates->addWidget(searchBaseFieldValue1);
    dates->addWidget(searchBaseFieldValue2);
    layout->addWidget(searchBaseDateGroup);

    searchBaseGroupBtns = new QWidget(this);
    searchBaseGroupBtns->setObjectName(QStringLiteral("searchBaseGroupBtns"));
    auto* operators = new QGridLayout(searchBaseGroupBtns);
    operators->setContentsMargins(0, 0, 0, 0);
    searchBaseGroupValueEqualsBtn = operatorButton("searchBaseGroupValueEqualsBtn", "=");
    searchBaseGroupValueDifBtn = operatorButton("searchBaseGroupValueDifBtn", "!=");
    searchBaseGroupValueGreaterBtn = operatorButton("searchBaseGroupValueGreaterBtn", ">");
    searchBaseGroupLessBtn = operatorButton("searchBaseGroupLessBtn", "<");
    searchBaseGroupGreaterOrEqualsBtn = operatorButton("searchBaseGroupGreaterOrEqualsBtn", ">=");
    searchBaseGroupLessOrEqualsBtn = operatorButton("searchBaseGroupLessOrEqualsBtn", "<=");
    searchBaseGroupValueStartsBtn = operatorButton("searchBaseGroupValueStartsBtn", "i..");
    searchBaseGroupValueEndsBtn = operatorButton("searchBaseGroupValueEndsBtn", "..t");
    searchBaseGroupValueContainsBtn = operatorButton("searchBaseGroupValueContainsBtn", "*c*");
    searchBaseGroupValueEmptyBtn = operatorButton("searchBaseGroupValueEmptyBtn", "\"\"");
    const QList<QPushButton*> all = {
        searchBaseGroupValueEqualsBtn,     searchBaseGroupValueDifBtn,
        searchBaseGroupValueGreaterBtn,    searchBaseGroupLessBtn,
        searchBaseGroupGreaterOrEqualsBtn, searchBaseGroupLessOrEqualsBtn,
        searchBaseGroupValueStartsBtn,     searchBaseGroupValueEndsBtn,
        searchBaseGroupValueContainsBtn,   searchBaseGroupValueEmptyBtn};
    for (int i = 0; i < all.size(); ++i)
        operators->addWidget(all[i], i / 5, i % 5);
    layout->addWidget(searchBaseGroupBtns);

    searchBaseMultiCondition =
        new QCheckBox(QStringLiteral("Filtrar por mais de uma condição"), this);
    searchBaseMultiCondition->setObjectName(QStringLiteral("searchBaseMultiCondition"));
    connect(searchBaseMultiCondition, &QCheckBox::clicked, this,
            [this] { TBaseForm::TryRun([this] { searchBaseMultiConditionClick(); }); });
    layout->addWidget(searchBaseMultiCondition);

    searchBaseList = new QListWidget(this);
    searchBaseList->setObjectName(QStringLiteral("searchBaseList"));
    searchBaseList->hide();
    layout->addWidget(searchBaseList, 1);

    auto* actions = new QHBoxLayout;
    searchBaseSearchBtn = new QPushButton(QStringLiteral("Procurar"), this);
    searchBaseSearchBtn->setObjectName(QStringLiteral("searchBaseSearchBtn"));
    searchBaseUndoBtn = new QPushButton(QStringLiteral("Voltar"), this);
    searchBaseUndoBtn->setObjectName(QStringLiteral("searchBaseUndoBtn"));
    connect(searchBaseSearchBtn, &QPushButton::clicked, this,
            [this] { TBaseForm::TryRun([this] { searchBaseSearchBtnClick(); }); });
    connect(searchBaseUndoBtn, &QPushButton::clicked, this,
            [this] { TBaseForm::TryRun([this] { searchBaseUndoBtnClick(); }); });
    actions->addWidget(searchBaseSearchBtn);
    actions->addWidget(searchBaseUndoBtn);
    layout->addLayout(actions);
    layout->addStretch();

    for (QWidget* input : std::initializer_list<QWidget*>{
             searchBaseFieldList, searchBaseFieldValue, searchBaseFieldValueNumber,
             searchBaseFieldValue1, searchBaseFieldValue2, searchBaseFieldValuesCheckCombo,
             searchBaseList})
        input->installEventFilter(this);

    // Nothing beyond the field list is shown until a field is chosen.
    searchBaseValueGroup->hide();
    searchBaseDateGroup->hide();
    searchBaseGroupBtns->hide();
}

QVariant TSearchPanel::readPreference(const QString& name, const QVariant& defaultValue) const {
    // Without PreferenceOwner, preferences are read and written under an empty owner name.
    return RegistroWin::Read(PreferenceOwner ? PreferenceOwner() : QString(), name, defaultValue);
}

void TSearchPanel::writePreference(const QString& name, const QVariant& value) const {
    RegistroWin::Write(PreferenceOwner ? PreferenceOwner() : QString(), name, value);
}

QString TSearchPanel::searchKey(const TFieldProps& props, const QString& suffix) const {
    // A field named nome with suffix X gives the key Search_nome_X.
    return QStringLiteral("Search_") + props.name + '_' + suffix;
}

void TSearchPanel::LoadFields(TBaseData* dataSet) {
    searchBaseFieldValue->hide();
    searchBaseFieldValueNumber->hide();
    // Blocks currentIndexChanged so that clearing and refilling the list does not run
    // searchBaseFieldListChange for fields that are being replaced.
    const QSignalBlocker blocker(searchBaseFieldList);
    searchBaseFieldList->clear();
    searchFields.clear();
    if (!dataSet)
        return;
    for (int column = 0; column < dataSet->FieldCount(); ++column) {
        const TField& field = dataSet->Field(column);
        TFieldPropsType type;
        // Hidden columns, and types that searchTypeOf rejects, are not offered.
        if (!field.Visible || !searchTypeOf(field.DataType, type))
            continue;
        auto props = std::make_unique<TFieldProps>();
        props->name = field.FieldName.toLower();
        props->display = field.DisplayLabel;
        props->type = type;
        // A Tag of 1 marks a column as an enumeration, which also starts out as multi-select.
        props->isEnum = props->multSelect = field.Tag == 1;
        if (FieldConditions)
            FieldConditions(*props);
        else
            DefaultConditions(*props);
        searchFields.push_back(std::move(props));
    }
    // Fields are sorted by caption, case-insensitively and locale-aware. The sort is stable, so
    // equal captions keep their column order.
    std::stable_sort(searchFields.begin(), searchFields.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a->display.toLower(), b->display.toLower()) < 0;
    });
    for (size_t i = 0; i < searchFields.size(); ++i)
        searchBaseFieldList->addItem(searchFields[i]->display, int(i));
    // The blocker is still active here, so the list ends with no field selected and
    // searchBaseFieldListChange does not run.
    searchBaseFieldList->setCurrentIndex(-1);
}

void TSearchPanel::DefaultConditions(TFieldProps& props) {
    using C = TFieldPropsCondition;
    if (props.isEnum) {
        props.condition = {C::Equals, C::Diff, C::IsEmpty, C::IsNotEmpty};
        return;
    }
    switch (props.type) {
    case TFieldPropsType::ftText:
        props.condition.clear();
        // Text fields get every condition from Equals through IsNotEmpty, in the enum's order, so
        // this relies on those two values bounding the list.
        for (int c = int(C::Equals); c <= int(C::IsNotEmpty); ++c)
            props.condition.insert(C(c));
        break;
    case TFieldPropsType::ftInteger:
    case TFieldPropsType::ftFloat:
        props.condition = {C::Equals,        C::Diff,
                           C::IsGreaterThan, C::IsGreaterThanOrEquals,
                           C::IsLessThan,    C::IsLessThanOrEquals,
                           C::IsEmpty,       C::IsNotEmpty};
        break;
    // Dates, times and any other type get only equality and emptiness, so their range buttons
    // start disabled.
    default: props.condition = {C::Equals, C::Diff, C::IsEmpty, C::IsNotEmpty}; break;
    }
}

TFieldProps* TSearchPanel::SelectedField() const {
    const QVariant data = searchBaseFieldList->currentData();
    // When no item is current (index -1), currentData gives an invalid QVariant.
    if (!data.isValid())
        return nullptr;
    const int index = data.toInt();
    return index >= 0 && size_t(index) < searchFields.size() ? searchFields[size_t(index)].get()
                                                             : nullptr;
}

void TSearchPanel::enableRangeOperators(bool enabled) {
    searchBaseGroupValueGreaterBtn->setEnabled(enabled);
    searchBaseGroupLessBtn->setEnabled(enabled);
    searchBaseGroupGreaterOrEqualsBtn->setEnabled(enabled);
    searchBaseGroupLessOrEqualsBtn->setEnabled(enabled);
}

void TSearchPanel::Open() {
    // Reads the index of the field used last, or -1 when none was saved.
    const int last = readPreference(QStringLiteral("Search_Last"), -1).toInt();
    {
        const QSignalBlocker blocker(searchBaseFieldList);
        // Signals are blocked so that the change handler runs exactly once, just below, even when
        // the index did not change.
        searchBaseFieldList->setCurrentIndex(last >= 0 && last < searchBaseFieldList->count() ? last
                                                                                              : -1);
    }
    searchBaseFieldListChange();
    searchBaseList->clear();
    // Each opening starts with no queued conditions.
    pendingFilters.clear();
    show();
}

void TSearchPanel::searchBaseFieldListChange() {
    const TFieldProps* props = SelectedField();
    if (!props) {
        searchBaseValueGroup->hide();
        searchBaseDateGroup->hide();
        searchBaseGroupBtns->hide();
        return;
    }
    using C = TFieldPropsCondition;
    searchBaseGroupBtns->show();
    // Equals and different are enabled for every selected field, whatever its conditions.
    searchBaseGroupValueEqualsBtn->setEnabled(true);
    searchBaseGroupValueDifBtn->setEnabled(true);
    searchBaseGroupValueGreaterBtn->setEnabled(props->condition.contains(C::IsGreaterThan));
    searchBaseGroupLessBtn->setEnabled(props->condition.contains(C::IsLessThan));
    searchBaseGroupGreaterOrEqualsBtn->setEnabled(
        props->condition.contains(C::IsGreaterThanOrEquals));
    searchBaseGroupLessOrEqualsBtn->setEnabled(props->condition.contains(C::IsLessThanOrEquals));
    searchBaseGroupValueStartsBtn->setEnabled(props->condition.contains(C::Starts));
    searchBaseGroupValueEndsBtn->setEnabled(props->condition.contains(C::Ends));
    searchBaseGroupValueContainsBtn->setEnabled(props->condition.contains(C::Contains));
    searchBaseGroupValueEmptyBtn->setEnabled(props->condition.contains(C::IsEmpty));

    const QString key = searchKey(*props);
    searchBaseFieldValue->hide();
    searchBaseFieldValueNumber->hide();
    searchBaseFieldValuesCheckCombo->hide();
    // An enumeration of a date-like type falls through to the date inputs below.
    if (props->isEnum && !props->IsDateLike()) {
        searchBaseDateGroup->hide();
        searchBaseValueGroup->show();
        {
            // Blocked so that checking the restored rows does not trigger the single-choice rule.
            const QSignalBlocker blocker(searchBaseFieldValuesCheckCombo);
            searchBaseFieldValuesCheckCombo->SetItems(props->OnGetEnumList ? props->OnGetEnumList()
                                                                           : QStringList());
            const QStringList stored =
                readPreference(key, QString()).toString().split(',', Qt::SkipEmptyParts);
            for (const QString& index : stored) {
                bool ok = false;
                const int row = index.trimmed().toInt(&ok);
                if (ok && row >= 0 && row < searchBaseFieldValuesCheckCombo->count())
                    searchBaseFieldValuesCheckCombo->SetChecked(row, true);
            }
        }
        searchBaseFieldValuesCheckCombo->show();
        searchBaseList->setVisible(searchBaseMultiCondition->isChecked());
        return;
    }
    switch (props->type) {
    case TFieldPropsType::ftText:
        searchBaseDateGroup->hide();
        searchBaseValueGroup->show();
        searchBaseFieldValue->setText(readPreference(key, QString()).toString());
        searchBaseFieldValue->show();
        return;
    case TFieldPropsType::ftInteger:
    case TFieldPropsType::ftFloat:
        searchBaseDateGroup->hide();
        searchBaseValueGroup->show();
        if (props->type == TFieldPropsType::ftInteger) {
            searchBaseFieldValueNumber->setFormato(fInteger);
        } else {
            searchBaseFieldValueNumber->setFormato(fNumber);
            searchBaseFieldValueNumber->setFormatSize(QStringLiteral("0.3"));
        }
        searchBaseFieldValueNumber->setAsValue(readPreference(key, 0.0).toDouble());
        searchBaseFieldValueNumber->show();
        return;
    default: break;
    }

    // dates, times and date-times
    searchBaseValueGroup->hide();
    searchBaseDateGroup->show();
    // With nothing saved, a date field defaults to a period without the time.
    searchBaseIsPeriod->setChecked(readPreference(key + "IsPeriod", true).toBool());
    searchBaseIsDateAndHour->setChecked(readPreference(key + "IsDateAndHour", false).toBool());
    // A pure time field cannot switch to date and hour.
    searchBaseIsDateAndHour->setVisible(props->type != TFieldPropsType::ftTime);
    searchBaseFieldValue2->setVisible(searchBaseIsPeriod->isChecked());
    // A period already supplies both bounds, so the range operators are turned off.
    if (searchBaseIsPeriod->isChecked())
        enableRangeOperators(false);

    QString mask = DateMask;
    QString now = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Mask and default text follow the type: a time, a date with time when that option is on, and
    // otherwise a date alone.
    if (props->type == TFieldPropsType::ftTime) {
        mask = TimeMask;
        now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    } else if ((props->type == TFieldPropsType::ftDateTime ||
                props->type == TFieldPropsType::ftTimeStamp) &&
               searchBaseIsDateAndHour->isChecked()) {
        mask = DateTimeMask;
        now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    searchBaseFieldValue1->setInputMask(mask);
    searchBaseFieldValue2->setInputMask(mask);
    // With no saved values, both inputs start at the current date or time.
    searchBaseFieldValue1->setText(readPreference(key + '1', now).toString());
    searchBaseFieldValue2->setText(readPreference(key + '2', now).toString());
}

void TSearchPanel::searchBaseIsPeriodClick() {
    const bool period = searchBaseIsPeriod->isChecked();
    searchBaseFieldValue2->setVisible(period);
    enableRangeOperators(!period);
}

void TSearchPanel::searchBaseIsDateAndHourClick() {
    const bool withHour = searchBaseIsDateAndHour->isChecked();
    for (QLineEdit* input : {searchBaseFieldValue1, searchBaseFieldValue2}) {
        // The text is read before the mask changes, since setInputMask can reformat text already
        // in the input.
        const QString text = input->text();
        input->setInputMask(withHour ? DateTimeMask : DateMask);
        input->setText(withHour ? withTime(text) : text);
    }
}

void TSearchPanel::searchBaseFieldValuesCheckComboClickCheck(QListWidgetItem* item) {
    const TFieldProps* props = SelectedField();
    // Multi-select fields allow any combination of checks, so the rule below applies only to
    // single-choice fields.
    if (!item || !props || props->multSelect)
        return;
    // a single choice: checking one clears the others, clearing it checks the others
    const bool checked = item->checkState() == Qt::Checked;
    // Blocked so that the check changes below do not call this handler again for every row.
    const QSignalBlocker blocker(searchBaseFieldValuesCheckCombo);
    // With three rows, checking row 1 unchecks rows 0 and 2, and unchecking row 1 checks rows 0
    // and 2.
    for (int i = 0; i < searchBaseFieldValuesCheckCombo->count(); ++i)
        if (searchBaseFieldValuesCheckCombo->item(i) != item)
            searchBaseFieldValuesCheckCombo->SetChecked(i, !checked);
}

void TSearchPanel::searchBaseGroupValueEqualsBtnClick(QAbstractButton* button) {
    chooseOperator(button->text());
}

void TSearchPanel::chooseOperator(const QString& operatorCode) {
    // When OperatorChosen is installed, it replaces AddFilter entirely.
    if (OperatorChosen)
        OperatorChosen(operatorCode);
    else
        AddFilter(operatorCode);
}

void TSearchPanel::searchBaseMultiConditionClick() {
    searchBaseList->setVisible(searchBaseMultiCondition->isChecked());
    // The choice is kept in the preferences.
    writePreference(QStringLiteral("searchBaseMultiCondition"),
                    searchBaseMultiCondition->isChecked());
}

void TSearchPanel::searchBaseSearchBtnClick() {
    runSearch(pendingFilters);
}

void TSearchPanel::searchBaseUndoBtnClick() {
    hide();
}

// as the screen sees it: a hidden panel or page hides the control too
bool TSearchPanel::canFocus(QWidget* control) const {
    // AddFilter uses this to tell which input belongs to the current field, since the other inputs
    // are hidden.
    return control->isVisibleTo(m_screen) && control->isEnabled();
}

void TSearchPanel::runSearch(const std::vector<TFilterProps>& search) {
    if (Search)
        Search(search);
}

void TSearchPanel::AddFilter(const QString& operatorCode) {
    const TFieldProps* props = SelectedField();
    const OperatorInfo* info = operatorOf(operatorCode);
    if (!props || !info)
        return;
    TFilterProps filter;
    filter.field = props->name;
    filter.type = props->type;
    filter.condition = QString::fromUtf8(info->condition);
    // Takes the text input when it is shown, otherwise the number input's value. Enumerations
    // replace this value below, and date fields add their dates.
    filter.value = canFocus(searchBaseFieldValue)
                       ? searchBaseFieldValue->text()
                       : FloatToStr(searchBaseFieldValueNumber->AsValue());

    const bool period = searchBaseIsPeriod->isChecked();
    if (canFocus(searchBaseFieldValue1)) {
        // A date that does not parse stops the filter with an exception; the button, key and click
        // handlers call this inside TBaseForm::TryRun.
        if (!TryMaskedDateTime(searchBaseFieldValue1, filter.date1))
            throw Exception(QStringLiteral("Data 1 inválida"));
        // The second date is parsed only when a period is chosen.
        if (period && canFocus(searchBaseFieldValue2) &&
            !TryMaskedDateTime(searchBaseFieldValue2, filter.date2))
            throw Exception(QStringLiteral("Data 2 inválida"));
    }

    QString caption;
    const bool enumeration = canFocus(searchBaseFieldValuesCheckCombo);
    if (enumeration) {
        QStringList indexes, texts;
        for (int row : searchBaseFieldValuesCheckCombo->CheckedIndexes()) {
            indexes << QString::number(row);
            texts << searchBaseFieldValuesCheckCombo->item(row)->text();
        }
        // With no row checked, no filter is made and nothing is saved.
        if (indexes.isEmpty())
            return;
        // The value becomes the checked row numbers, such as "0,2", and the caption becomes their
        // texts in brackets.
        filter.value = indexes.join(',');
        caption = '[' + texts.join(',') + ']';
        filter.isEnum = true;
    } else if (canFocus(searchBaseFieldValue)) {
        caption = '"' + searchBaseFieldValue->text() + '"';
    } else if (canFocus(searchBaseFieldValueNumber)) {
        caption = searchBaseFieldValueNumber->text().trimmed();
    } else {
        caption = searchBaseFieldValue1->text();
        if (period)
            caption += '-' + searchBaseFieldValue2->text();
    }
    filter.caption = props->display + ' ' + QString::fromUtf8(info->words);
    // The empty operator reads without a value. Any other operator appends it, so a field Nome
    // with contains and text abc reads: Nome contém "abc".
    if (operatorCode != QLatin1String("\"\""))
        filter.caption += ' ' + caption;

    const QString key = searchKey(*props);
    // Preferences are saved before the search runs, so the panel reopens on this field with these
    // values.
    writePreference(QStringLiteral("Search_Last"), searchBaseFieldList->currentIndex());
    writePreference(key + "IsPeriod", period);
    writePreference(key + "IsDateAndHour", searchBaseIsDateAndHour->isChecked());
    if (props->IsDateLike()) {
        writePreference(key + '1', searchBaseFieldValue1->text());
        writePreference(key + '2', searchBaseFieldValue2->text());
    }
    if (enumeration)
        writePreference(key, filter.value);
    else if (props->type == TFieldPropsType::ftText)
        writePreference(key, searchBaseFieldValue->text());
    else
        writePreference(key, searchBaseFieldValueNumber->AsValue());

    // With several conditions on, the filter is queued: it is shown in searchBaseList at the same
    // row as its entry in pendingFilters, and runs only when Procurar is pressed.
    if (searchBaseMultiCondition->isChecked()) {
        searchBaseList->addItem(filter.caption);
        pendingFilters.push_back(filter);
        return;
    }
    // Otherwise this single condition is searched at once.
    runSearch({filter});
}

void TSearchPanel::removePendingFilter(int index) {
    if (index < 0 || size_t(index) >= pendingFilters.size())
        return;
    // The list row and the queued filter share an index, so both are removed together.
    delete searchBaseList->takeItem(index);
    pendingFilters.erase(pendingFilters.begin() + index);
}

bool TSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; every other event goes to QWidget.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const auto equals = [this] {
        TBaseForm::TryRun([this] { chooseOperator(QStringLiteral("=")); });
    };
    if (watched == searchBaseList && key->key() == Qt::Key_Delete) {
        removePendingFilter(searchBaseList->currentRow());
        // Returning true consumes the key, so the watched widget does not act on it as well.
        return true;
    }
    if (!isEnterKey(key))
        return QWidget::eventFilter(watched, event);
    if (watched == searchBaseFieldList) {
        // Enter on the field list moves focus to the first input shown for that field, checked in
        // this order.
        for (QWidget* input : std::initializer_list<QWidget*>{
                 searchBaseFieldValue, searchBaseFieldValueNumber, searchBaseFieldValue1,
                 searchBaseFieldValuesCheckCombo})
            if (canFocus(input)) {
                input->setFocus();
                break;
            }
        return true;
    }
    if (watched == searchBaseFieldValue1) {
        // Enter on the first date moves to the second date during a period, and otherwise applies
        // "=".
        if (canFocus(searchBaseFieldValue2))
            searchBaseFieldValue2->setFocus();
        else
            equals();
        return true;
    }
    if (watched == searchBaseFieldValue || watched == searchBaseFieldValueNumber ||
        watched == searchBaseFieldValue2 || watched == searchBaseFieldValuesCheckCombo ||
        watched == searchBaseList) {
        // Enter on a value input or on the pending list applies the "=" operator, the same as
        // pressing its button.
        equals();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
