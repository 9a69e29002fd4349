/*
 * Loads the result of a select into one TField per column, keeps it in type-specific arrays (ints,
 * reals, texts, plus a null flag per row), and shows it as a flat Qt table model with a cursor,
 * readers by field name, filters, sort indexes and helper loops. Open and Refresh both go through
 * fetch, which runs the query, lets a callback release the old rows (keeping their buffers as
 * spares), reads every row into new fields and returns them for adopt to install, sort and
 * position on the first row. m_rowView maps view rows, which are sorted and filtered, to storage
 * rows in load order; every reader and model call goes through StorageRow. beginChange and
 * endChange nest a counter so that views see one model reset per outer change, and AfterScroll is
 * held back while the counter is above zero. prepare_loop must be followed by prepare_loop_done,
 * which undoes what its saved options asked for.
 */
#include "BaseData.h"

#include "BaseContext.h"
#include "DataFilter.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/UserLocale.h"
#include "firebird/FbQuery.h"
#include "firebird/FbTransaction.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Lowercases the column name, turns underscores into spaces, trims and capitalises the first
// letter: "VALOR_TOTAL" gives "Valor total".
QString defaultTitle(const QString& name) {
    QString title = name.toLower().replace('_', ' ').trimmed();
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

// Integer types with a nonzero scale become BCD, which keeps the unscaled integer and reads it
// back with the scale; Text and Blob both become Memo, and any other column type is held as
// String.
TFieldType fieldTypeOf(const FbColumn& column) {
    switch (column.type) {
    case FbType::SmallInt: return column.scale ? TFieldType::BCD : TFieldType::SmallInt;
    case FbType::Integer: return column.scale ? TFieldType::BCD : TFieldType::Integer;
    case FbType::BigInt: return column.scale ? TFieldType::BCD : TFieldType::LargeInt;
    case FbType::Float:
    case FbType::Double: return TFieldType::Float;
    case FbType::Text:
    case FbType::Blob: return TFieldType::Memo;
    case FbType::Date: return TFieldType::Date;
    case FbType::Time: return TFieldType::Time;
    case FbType::Timestamp: return TFieldType::DateTime;
    case FbType::Boolean: return TFieldType::Boolean;
    default: return TFieldType::String;
    }
}

// Rounds to a multiple of 10^digit, halves to even, on the decimal value.
double roundTo(double value, int digit) {
    // A zero or negative digit counts decimals: digit -2 calls RoundDecimal(value, 2). A positive
    // digit rounds to tens, hundreds and so on: 1250 with digit 2 gives 12.5 tens of hundreds,
    // nearbyint under the default rounding mode gives 12, so 1200.
    if (digit <= 0)
        return RoundDecimal(value, -digit);
    const double factor = std::pow(10.0, digit);
    return std::nearbyint(value / factor) * factor;
}

// Date patterns as the program writes them: d, dd, m, mm (month, minutes after h), yy, yyyy,
// h, hh, n, nn, s, ss, z, zzz.
QString toQtDatePattern(const QString& pattern) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        const QString repeated = pattern.mid(i, run);
        switch (c.unicode()) {
        case 'm':
            out += QString(run, afterHour ? 'm' : 'M');
            afterHour = false;
            break;
        case 'n': out += QString(run, 'm'); break;
        case 'h':
            out += QString(run, 'H');
            afterHour = true;
            break;
        case 'y': out += QString(run, 'y'); break;
        case 'd': out += QString(run, 'd'); break;
        case 's': out += QString(run, 's'); break;
        case 'z': out += QString(run, 'z'); break;
        // Other letters are wrapped in single quotes so Qt prints them as literal text;
        // punctuation and digits pass as they are.
        default: out += c.isLetter() ? '\'' + repeated + '\'' : repeated;
        }
        i += run;
    }
    return out;
}

// Time to the millisecond plus a random number below 99999, used for the dataset name and the
// object name.
QString uniqueStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyHHmmsszzz")) +
           QString::number(QRandomGenerator::global()->bounded(99999));
}

} // namespace

// ---- fields -----------------------------------------------------------------------------

bool TField::IsNumeric() const {
    // Boolean is held in ints but is not counted as numeric.
    switch (DataType) {
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::BCD: return true;
    default: return false;
    }
}

// BCD is excluded because its stored integer is scaled, not the value itself.
bool TField::IsInteger() const {
    return IsNumeric() && DataType != TFieldType::Float && DataType != TFieldType::BCD;
}

bool TField::IsTemporal() const {
    return DataType == TFieldType::Date || DataType == TFieldType::Time ||
           DataType == TFieldType::DateTime;
}

// A view of one cell by view row and column; each read translates the row through StorageRow, so
// it follows the current sort and filter.
QString TFieldValue::FieldName() const {
    return m_data.Field(m_column).FieldName;
}
bool TFieldValue::IsNull() const {
    return m_data.IsNull(m_row, m_column);
}
QString TFieldValue::AsString() const {
    const int storage = m_data.StorageRow(m_row);
    return m_data.rawText(m_data.Field(m_column), storage);
}
int TFieldValue::AsInteger() const {
    // llround rounds halves away from zero before the narrowing to int.
    return int(std::llround(m_data.number(m_data.Field(m_column), m_data.StorageRow(m_row))));
}
double TFieldValue::AsFloat() const {
    return m_data.number(m_data.Field(m_column), m_data.StorageRow(m_row));
}
Money TFieldValue::AsMoney() const {
    return m_data.money(m_data.Field(m_column), m_data.StorageRow(m_row));
}
TDateTime TFieldValue::AsDateTime() const {
    return TDateTime(AsFloat());
}

// ---- construction -----------------------------------------------------------------------

TBaseData::TBaseData(TBaseContext* owner, FbTransaction* transaction, const QString& nameUnq)
    : m_owner(owner), m_transaction(transaction) {
    // Every failure here is rethrown with the "CreateDbComponents: " prefix, including a missing
    // owner.
    try {
        if (!owner)
            throw Exception(QStringLiteral("o conjunto de dados precisa de um contexto"));
        // Without a transaction from the caller the dataset makes its own with the context's
        // parameters; fetch commits and rolls back only this own one.
        if (!m_transaction) {
            m_ownTransaction =
                std::make_unique<FbTransaction>(owner->Banco(), TBaseContext::TransactionParams());
            m_transaction = m_ownTransaction.get();
        }
        m_query = std::make_unique<FbQuery>(owner->Banco(), m_transaction);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("CreateDbComponents: ") + e.message());
    }
    // A blank name gets "_dataset" followed by a unique stamp.
    m_dataSetName =
        nameUnq.trimmed().isEmpty() ? QStringLiteral("_dataset") + uniqueStamp() : nameUnq;
    setObjectName(QStringLiteral("OOP") + uniqueStamp());
}

// The query is released before the own transaction it was built over.
TBaseData::~TBaseData() {
    m_query.reset();
    m_ownTransaction.reset();
}

// ---- opening ----------------------------------------------------------------------------

// The select runs and its first row arrives before the dataset lets go of its rows: a select
// that cannot run leaves the rows the grid shows. The old rows go before the others arrive, so
// that a large grid is never held twice; a select that fails on a later row leaves it empty.
TBaseData* TBaseData::Open(const QString& sql) {
    m_owner->logs(sql, ClassName() + QStringLiteral(".ClientOpen"), false, TDateTime());
    // Engaged only inside the callback, after the select has run, so a select that fails to open
    // never starts a model reset; reset after adopt ends it.
    std::optional<ChangeGuard> guard;
    Loaded loaded = fetch(sql, [&] {
        guard.emplace(this);
        // Close releases through releaseRows while fetch has m_keepSpare set, so the old columns'
        // buffers stay as spares; an inactive dataset skips this and leaves no spares.
        Close();
    });
    adopt(std::move(loaded), sql);
    guard.reset();
    // Logs the time spent since the log line above.
    m_owner->logs_elapsed_time(QString());
    return this;
}

TBaseData* TBaseData::Open(const QString& sql, const QVariantList& args) {
    return Open(Format(sql, args));
}

// Opens on the given dataset when there is one, otherwise on this one, and returns the one opened.
TBaseData* TBaseData::ClientOpen(const QString& sql, TBaseData* dataSet) {
    return (dataSet ? dataSet : this)->Open(sql);
}

TBaseData* TBaseData::ClientOpen(const QString& sql, const QVariantList& args, TBaseData* dataSet) {
    return ClientOpen(Format(sql, args), dataSet);
}

TBaseData* TBaseData::Refresh() {
    // A dataset never opened has no select to repeat, so nothing happens.
    if (m_sql.isEmpty())
        return this;
    // The view position is kept and restored only if the new load still has that many rows;
    // otherwise adopt's first row stays current.
    const int recNo = m_rowView.Current();
    std::optional<ChangeGuard> guard;
    Loaded loaded = fetch(m_sql, [&] {
        guard.emplace(this);
        // releaseRows instead of Close: the dataset stays active and BeforeClose is not emitted.
        releaseRows();
    });
    // the columns keep how they are shown
    for (auto& field : loaded.fields)
        if (const TField* old = FindField(field->FieldName))
            field->copyPresentation(*old);
    adopt(std::move(loaded), m_sql);
    guard.reset();
    if (recNo >= 0 && recNo < Count())
        moveTo(recNo, false, false);
    return this;
}

TBaseData::Loaded TBaseData::fetch(const QString& sql, const std::function<void()>& running) {
    Loaded loaded;
    // Decided before the query runs, so commit and rollback touch only a transaction this dataset
    // created.
    const bool ownTransaction = m_ownTransaction != nullptr;
    try {
        // The previous result is closed before the text changes.
        m_query->close();
        m_query->setSql(sql);
        m_query->open();
        // A reload usually brings about as many rows as it replaces: they go into the memory of
        // the old ones, so that the process does not hold both while the old pages wait to be
        // given back.
        m_keepSpare = true;
        // With m_keepSpare set, the release inside the callback moves each old column's buffers
        // into m_spare under its lowercase name.
        running();
        m_keepSpare = false;
        for (int i = 0; i < m_query->fieldCount(); ++i) {
            loaded.fields.push_back(newField(m_query->column(i)));
            // A new column takes the emptied buffers of the old column with the same name; spares
            // with no match are dropped below.
            const auto spare = m_spare.find(loaded.fields.back()->FieldName.toLower());
            if (spare != m_spare.end())
                loaded.fields.back()->recycle(*spare->second);
        }
        m_spare.clear();
        // Every row is read before returning: the dataset holds the whole result in memory.
        for (; !m_query->eof(); m_query->next()) {
            for (size_t i = 0; i < loaded.fields.size(); ++i)
                loaded.fields[i]->append(*m_query, int(i));
            ++loaded.rows;
        }
        // Drops the capacity left over from growth or from recycled buffers larger than the new
        // load.
        for (auto& field : loaded.fields)
            field->finish();
        // The own transaction is committed only after the last row has been read.
        if (ownTransaction)
            m_transaction->commit();
    } catch (...) {
        // On any failure the spares are discarded, the query closed and an active own transaction
        // rolled back before the exception goes on; adopt is never reached.
        m_keepSpare = false;
        m_spare.clear();
        m_query->close();
        if (ownTransaction && m_transaction->active())
            m_transaction->rollback();
        throw;
    }
    return loaded;
}

void TBaseData::adopt(Loaded&& loaded, const QString& sql) {
    m_sql = sql;
    m_presentation.TakeLocale();
    m_fields = std::move(loaded.fields);
    // Names are indexed lowercase; with two columns of the same name emplace keeps the first.
    m_fieldIndex.clear();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.emplace(m_fields[i]->FieldName.toLower(), int(i));
    m_rows = loaded.rows;
    m_rowView.SetFilter(m_rowView.FilterText(), nullptr); // parsed again against these columns
    m_active = true;
    // Sorts by the current index and parses the kept filter text again against the new columns.
    rebuildOrder();
    // An empty load leaves no current row, with both eof and bof set.
    moveTo(IsEmpty() ? -1 : 0, IsEmpty(), true);
}

// Numbers are right-aligned; text width is the column length held between 1 and 50, so a
// varchar(200) gets 50.
std::unique_ptr<TField> TBaseData::newField(const FbColumn& column) {
    auto field = std::make_unique<TField>();
    field->FieldName = column.name;
    field->DataType = fieldTypeOf(column);
    field->scale = column.scale;
    field->DisplayLabel = defaultTitle(column.name);
    if (field->IsNumeric())
        field->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (column.isText())
        field->DisplayWidth = std::clamp(column.length, 1, 50);
    // dates are shown whole: dd/MM/yyyy, hh:mm:ss or both
    if (field->DataType == TFieldType::Date)
        field->DisplayWidth = 10;
    else if (field->DataType == TFieldType::Time)
        field->DisplayWidth = 8;
    else if (field->DataType == TFieldType::DateTime)
        field->DisplayWidth = 19;
    return field;
}

void TField::append(const FbQuery& query, int column) {
    // Every type pushes one null flag, so nulls always has one entry per loaded row.
    const bool isNull = query.isNull(column);
    GrowByQuarter(nulls);
    nulls.push_back(isNull);
    // Each type fills exactly one value array: ints for integer, boolean and BCD, reals for float
    // and temporal types, texts for String and Memo; a null row still gets a 0 or an empty entry
    // so rows stay aligned.
    switch (DataType) {
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt:
    case TFieldType::Boolean:
        GrowByQuarter(ints);
        ints.push_back(isNull ? 0 : query.asInt64(column));
        break;
    case TFieldType::BCD:
        GrowByQuarter(ints);
        // BCD keeps the unscaled integer; money and Value read it back with the field's scale.
        ints.push_back(isNull ? 0 : query.rawInteger(column));
        break;
    case TFieldType::Float:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        GrowByQuarter(reals);
        reals.push_back(isNull ? 0 : query.asDouble(column));
        break;
    case TFieldType::String:
    case TFieldType::Memo:
        texts.append(isNull ? QStringView() : QStringView(query.asString(column)));
        break;
    }
}

// Moving the vectors in and clearing them keeps their allocated capacity, so the next load fills
// memory already held.
void TField::recycle(TField& old) {
    ints = std::move(old.ints);
    ints.clear();
    reals = std::move(old.reals);
    reals.clear();
    nulls = std::move(old.nulls);
    nulls.clear();
    texts = std::move(old.texts);
    texts.recycle();
}

void TField::finish() {
    ints.shrink_to_fit();
    reals.shrink_to_fit();
    nulls.shrink_to_fit();
    texts.finish();
}

// Only how the column is shown is copied, never its values or type.
void TField::copyPresentation(const TField& other) {
    DisplayLabel = other.DisplayLabel;
    Visible = other.Visible;
    DisplayWidth = other.DisplayWidth;
    DisplayFormat = other.DisplayFormat;
    Alignment = other.Alignment;
    Tag = other.Tag;
    OnGetText = other.OnGetText;
    decimals = other.decimals;
    grouping = other.grouping;
}

TBaseData* TBaseData::Close() {
    // An inactive dataset emits no BeforeClose.
    if (!m_active)
        return this;
    // BeforeClose comes before the reset, while the rows can still be read.
    emit BeforeClose();
    beginChange();
    m_active = false;
    releaseRows();
    endChange();
    return this;
}

void TBaseData::releaseRows() {
    m_rows = 0;
    for (auto& field : m_fields) {
        // When spares are wanted, recycle moves the buffers out first, so the assignments below
        // free nothing.
        if (m_keepSpare) {
            auto spare = std::make_unique<TField>();
            spare->recycle(*field);
            m_spare[field->FieldName.toLower()] = std::move(spare);
        }
        // Assigning empty vectors, not clear(), gives the memory back.
        field->ints = {};
        field->reals = {};
        field->texts.clear();
        field->nulls = {};
    }
    m_rowView.Clear();
}

// ---- change notification ----------------------------------------------------------------

void TBaseData::beginChange() {
    // Only the outermost call begins the model reset and only the matching outermost endChange
    // ends it; every begin needs its end.
    if (m_disabled++ == 0)
        beginResetModel();
}

void TBaseData::endChange() {
    if (--m_disabled == 0)
        endResetModel();
}

void TBaseData::DisableControls() {
    beginChange();
}

void TBaseData::EnableControls() {
    // An unmatched call does nothing. AfterScroll is sent when the last one ends, since moveTo
    // held it back while disabled.
    if (m_disabled == 0)
        return;
    endChange();
    if (m_disabled == 0)
        emit AfterScroll();
}

// ---- cursor -----------------------------------------------------------------------------

void TBaseData::moveTo(int recNo, bool eof, bool bof) {
    const bool moved = m_rowView.MoveTo(recNo, eof, bof);
    // AfterScroll only when the row view reports a real move and no disable is pending.
    if (moved && m_disabled == 0)
        emit AfterScroll();
}

TBaseData* TBaseData::First() {
    moveTo(IsEmpty() ? -1 : 0, IsEmpty(), true);
    return this;
}

TBaseData* TBaseData::Next() {
    // On the last row Next does not move but sets Eof, which ends loops of the form for (; !Eof();
    // Next()).
    if (m_rowView.Current() + 1 < Count())
        moveTo(m_rowView.Current() + 1, false, false);
    else
        m_rowView.SetEof(true);
    return this;
}

TBaseData* TBaseData::Prior() {
    if (m_rowView.Current() > 0)
        moveTo(m_rowView.Current() - 1, false, false);
    else
        m_rowView.SetBof(true);
    // Eof is cleared after any Prior, unless there are no rows.
    m_rowView.SetEof(IsEmpty());
    return this;
}

TBaseData* TBaseData::Last() {
    // On an empty dataset this moves to -1 with bof set.
    moveTo(Count() - 1, true, IsEmpty());
    return this;
}

void TBaseData::SetRecNo(int recNo) {
    // Record numbers are 1-based: recNo 1 is view row 0; out of range is ignored.
    if (recNo >= 1 && recNo <= Count())
        moveTo(recNo - 1, false, false);
}

// ---- presentation -----------------------------------------------------------------------

int TBaseData::FieldIndex(const QString& name) const {
    // Lookup trims and lowercases; an unknown name gives -1.
    const auto found = m_fieldIndex.find(name.trimmed().toLower());
    return found == m_fieldIndex.end() ? -1 : found->second;
}

TField* TBaseData::FindField(const QString& name) {
    const int column = FieldIndex(name);
    return column < 0 ? nullptr : m_fields[size_t(column)].get();
}

const TField* TBaseData::FindField(const QString& name) const {
    return const_cast<TBaseData*>(this)->FindField(name);
}

// Unlike FindField, an unknown name throws, naming the dataset.
TField& TBaseData::FieldByName(const QString& name) {
    TField* field = FindField(name);
    if (!field)
        throw Exception(QStringLiteral("%1: Campo '%2' não encontrado").arg(m_dataSetName, name));
    return *field;
}

const TField& TBaseData::FieldByName(const QString& name) const {
    return const_cast<TBaseData*>(this)->FieldByName(name);
}

TBaseData* TBaseData::MakeTitles(const QStringList& keyValue) {
    // Entries are "name=Title"; everything after the first '=' is the title, so "VL=Valor=Total"
    // titles VL with "Valor=Total". Unknown names are skipped.
    for (const QString& entry : keyValue)
        if (TField* field = FindField(entry.section('=', 0, 0)))
            field->DisplayLabel = entry.section('=', 1);
    // Covers all columns; max keeps the range valid when there are none.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    return this;
}

TBaseData* TBaseData::MakeTitles(const QStringList& fields, const QStringList& titles) {
    // The two lists pair by position, so their counts must match.
    if (fields.size() != titles.size())
        throw Exception(QStringLiteral("Counts not match"));
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (TField* field = FindField(fields[i]))
            field->DisplayLabel = titles[i];
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    return this;
}

TBaseData* TBaseData::MakeInvisible(const QStringList& fields) {
    for (const QString& name : fields)
        if (TField* field = FindField(name))
            field->Visible = false;
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    return this;
}

TBaseData* TBaseData::SizeTitles(const QStringList& fields, double factor) {
    for (const QString& name : fields)
        if (TField* field = FindField(name)) {
            // A factor of 1.5 gives 15; the small addend keeps a product that falls just under a
            // whole number from losing one.
            field->DisplayWidth = int(std::trunc(factor * 10 + 1e-9));
            field->DisplayWidthSet = true;
        }
    return this;
}

TBaseData* TBaseData::SetFloatFormat(const QStringList& keyValue) {
    for (const QString& entry : keyValue) {
        TField* field = FindField(entry.section('=', 0, 0));
        if (!field)
            continue;
        // "PRECO=2" gives "#,##0.00" with grouping; "PRECO=0" gives "#,##0"; "PRECO=" clears the
        // format and sets decimals to -1; a negative or non-numeric count is ignored.
        const QString decimals = entry.section('=', 1).trimmed();
        if (decimals.isEmpty()) {
            field->DisplayFormat.clear();
            field->decimals = -1;
            continue;
        }
        bool ok = false;
        const int n = decimals.toInt(&ok);
        if (!ok || n < 0)
            continue;
        field->DisplayFormat =
            QStringLiteral("#,##0") + (n > 0 ? '.' + QString(n, '0') : QString());
        field->decimals = n;
        field->grouping = true;
    }
    if (!IsEmpty())
        emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1), {Qt::DisplayRole});
    return this;
}

TBaseData* TBaseData::SetFieldGetText(const QStringList& fields) {
    // With no handler assigned nothing changes, not even the widths.
    if (!DSFieldGetText)
        return this;
    for (const QString& name : fields)
        if (TField* field = FindField(name)) {
            field->OnGetText = DSFieldGetText;
            field->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
            // Tag 1 marks only SmallInt and Integer columns among those given.
            if (field->DataType == TFieldType::SmallInt || field->DataType == TFieldType::Integer)
                field->Tag = 1;
        }
    // The given columns also get width 10.
    return SizeTitles(fields, 1);
}

// ---- values -----------------------------------------------------------------------------

QString TBaseData::DisplayText(int row, int column) const {
    const TField& field = Field(column);
    // A text handler replaces all formatting; it receives the cell by view row, with true as its
    // third argument.
    if (field.OnGetText) {
        QString text;
        field.OnGetText(TFieldValue(*this, column, row), text, true);
        return text;
    }
    return formattedText(field, StorageRow(row));
}

QVariant TBaseData::Value(int row, int column) const {
    const TField& field = Field(column);
    const int storage = StorageRow(row);
    // Null gives an invalid QVariant for every type.
    if (field.nulls[size_t(storage)])
        return {};
    switch (field.DataType) {
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt: return field.ints[size_t(storage)];
    case TFieldType::Boolean: return field.ints[size_t(storage)] != 0;
    case TFieldType::Float: return field.reals[size_t(storage)];
    case TFieldType::BCD:
        // BCD of up to two decimals comes back as Money; more decimals come back as a double.
        if (field.scale <= 2)
            return QVariant::fromValue(Money::fromScaled(field.ints[size_t(storage)], field.scale));
        return number(field, storage);
    case TFieldType::Date: return TDateTime(field.reals[size_t(storage)]).date();
    case TFieldType::Time: return TDateTime(field.reals[size_t(storage)]).time();
    case TFieldType::DateTime: return TDateTime(field.reals[size_t(storage)]).toDateTime();
    case TFieldType::String:
    case TFieldType::Memo: return field.texts.at(size_t(storage)).toString();
    }
    return {};
}

bool TBaseData::IsNull(int row, int column) const {
    return Field(column).nulls[size_t(StorageRow(row))];
}

int TBaseData::currentStorageRow(const QString& name, const TField** field) const {
    *field = &FieldByName(name);
    if (m_rowView.Current() < 0)
        throw Exception(QStringLiteral("%1: não há registro corrente").arg(m_dataSetName));
    return StorageRow(m_rowView.Current());
}

// ---- readers ----------------------------------------------------------------------------

QString TBaseData::fstr(const QString& name, bool trim) const {
    const TField* field;
    const int row = currentStorageRow(name, &field);
    const QString text = rawText(*field, row);
    return trim ? text.trimmed() : text;
}

int TBaseData::fint(const QString& name) const {
    return int(fint64(name));
}

qint64 TBaseData::fint64(const QString& name) const {
    const TField* field;
    const int row = currentStorageRow(name, &field);
    // Null reads as 0; integer and boolean columns return their stored value.
    if (field->nulls[size_t(row)])
        return 0;
    if (field->IsInteger() || field->DataType == TFieldType::Boolean)
        return field->ints[size_t(row)];
    // Text is trimmed and parsed; empty text gives 0 and anything else that is not an integer
    // throws.
    if (field->DataType == TFieldType::String || field->DataType == TFieldType::Memo) {
        bool ok = false;
        const QStringView text = field->texts.at(size_t(row)).trimmed();
        const qint64 value = text.toLongLong(&ok);
        if (!ok && !text.isEmpty())
            throw Exception(QStringLiteral("'%1' não é um valor inteiro válido")
                                .arg(field->texts.at(size_t(row))));
        return value;
    }
    // Other types round the numeric value, halves away from zero.
    return std::llround(number(*field, row));
}

double TBaseData::ffloat(const QString& name) const {
    const TField* field;
    const int row = currentStorageRow(name, &field);
    // Null reads as 0.
    return field->nulls[size_t(row)] ? 0 : number(*field, row);
}

double TBaseData::ffloat(const QString& name, int digit) const {
    return roundTo(ffloat(name), digit);
}

Money TBaseData::fmoney(const QString& name) const {
    const TField* field;
    const int row = currentStorageRow(name, &field);
    return money(*field, row);
}

Money TBaseData::money(const TField& field, int row) const {
    if (field.nulls[size_t(row)])
        return {};
    switch (field.DataType) {
    case TFieldType::BCD: return Money::fromScaled(field.ints[size_t(row)], field.scale);
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    // Integers are whole amounts: 7 becomes 700 cents.
    case TFieldType::LargeInt: return Money::fromCents(field.ints[size_t(row)] * 100);
    case TFieldType::String:
    case TFieldType::Memo: return Money::fromDecimal(field.texts.at(size_t(row)).toString());
    // Float and temporal columns go through their double value.
    default: return Money::fromDouble(number(field, row));
    }
}

TDateTime TBaseData::fdate(const QString& name) const {
    // Built on fdatet, so a null date reads as the TDateTime of 0 with its time dropped.
    return fdatet(name).dateOnly();
}

TDateTime TBaseData::fdatet(const QString& name) const {
    return TDateTime(ffloat(name));
}

QString TBaseData::fstrdate(const QString& name, const QString& format) const {
    return fdatet(name).toDateTime().toString(toQtDatePattern(format));
}

bool TBaseData::fnull(const QString& name) const {
    const TField* field;
    const int row = currentStorageRow(name, &field);
    return field->nulls[size_t(row)];
}

bool TBaseData::fempty(const QString& name, bool trim) const {
    return fstr(name, trim).isEmpty();
}

bool TBaseData::fequals(const QString& name, const QString& text, bool trim) const {
    return fstr(name, trim) == (trim ? text.trimmed() : text);
}

bool TBaseData::fcontainst(const QString& name, const QString& subText) const {
    return fstr(name, true).contains(subText, Qt::CaseInsensitive);
}

bool TBaseData::finsideof(const QString& name, const QString& text) const {
    return text.contains(fstr(name, true), Qt::CaseInsensitive);
}

bool TBaseData::fmatchStr(const QString& name, const QStringList& values) const {
    return values.contains(fstr(name, true), Qt::CaseSensitive);
}

bool TBaseData::fmatchText(const QString& name, const QStringList& values) const {
    return values.contains(fstr(name, true), Qt::CaseInsensitive);
}

QString TBaseData::fcopy(const QString& name, int index, int count) const {
    // Index is 1-based and anything below 1 counts as 1: on "ABCDEF", index 3 and count 2 give
    // "CD".
    return fstr(name, true).mid(std::max(index, 1) - 1, count);
}

QString TBaseData::fstrq(const QString& name, bool trim) const {
    return TBaseContext::QuotedStr(fstr(name, trim));
}

QString TBaseData::fstrq(const QString& name, int index, int count, bool trim) const {
    const QString part = fstr(name, trim).mid(std::max(index, 1) - 1, count);
    return TBaseContext::QuotedStr(part);
}

QString TBaseData::fdate_fb(const QString& name, bool quoteStr) const {
    return TBaseContext::DateToStr_fb(fdatet(name), quoteStr);
}

QString TBaseData::fdatet_fb(const QString& name, bool quoteStr) const {
    return TBaseContext::DateToTimeStr_fb(fdatet(name), quoteStr);
}

QString TBaseData::ffloat_fb(const QString& name) const {
    return TBaseContext::float_fb(ffloat(name));
}

QString TBaseData::ffloat_fb(double value) {
    return TBaseContext::float_fb(value);
}

double TBaseData::fsum(const QString& name, bool prepare, const QString& filter) {
    // BCD totals are summed as Money so no cents are lost, then given as a double.
    if (FieldByName(name).DataType == TFieldType::BCD) // amounts add up in cents
        return fsumMoney(name, prepare, filter).toDouble();
    // every option but clearing the filter: the caller's filter comes back afterwards
    if (prepare)
        prepare_loop(filter, ol_storeRecno | ol_storeFilter | ol_disableControls | ol_go_first);
    double sum = 0;
    // Sums from the current row to the end of the view; without prepare the caller positions the
    // cursor, and the cursor is left on the last row.
    for (; m_rowView.Current() >= 0 && !Eof(); Next())
        sum += ffloat(name);
    if (prepare)
        prepare_loop_done();
    return sum;
}

Money TBaseData::fsumMoney(const QString& name, bool prepare, const QString& filter) {
    // Checks the name first, so an unknown field throws even when there are no rows.
    FieldByName(name);
    if (prepare)
        prepare_loop(filter, ol_storeRecno | ol_storeFilter | ol_disableControls | ol_go_first);
    Money sum;
    for (; m_rowView.Current() >= 0 && !Eof(); Next())
        sum += fmoney(name);
    if (prepare)
        prepare_loop_done();
    return sum;
}

// ---- filters, positions and loops -------------------------------------------------------

void TBaseData::applyView() {
    m_rowView.Apply();
}

// The filter is parsed before anything changes: a bad one leaves the rows as they were.
// The rows are evaluated once and views see one reset, whatever changed.
void TBaseData::applyFilter(const QString& filter, bool filtered) {
    std::unique_ptr<TDataFilter> parsed;
    // Unchanged text needs no new parse when it is already parsed or the dataset is closed.
    const bool sameText =
        filter == m_rowView.FilterText() && (m_rowView.HasParsedFilter() || !m_active);
    // Parsing happens only for non-blank text on an open dataset; a blank filter is stored with no
    // parsed form.
    if (!sameText && !filter.trimmed().isEmpty() && m_active)
        parsed = std::make_unique<TDataFilter>(*this, filter);
    beginChange();
    if (!sameText)
        m_rowView.SetFilter(filter, std::move(parsed));
    // Rows are evaluated again only when the text or the filtered flag changed.
    const bool evaluate = !sameText || filtered != m_rowView.Filtered();
    m_rowView.SetFiltered(filtered);
    if (evaluate)
        applyView();
    endChange();
    First();
}

void TBaseData::SetFilter(const QString& filter) {
    applyFilter(filter, m_rowView.Filtered());
}

void TBaseData::SetFiltered(bool filtered) {
    applyFilter(m_rowView.FilterText(), filtered);
}

TBaseData* TBaseData::filterStr(const QString& filter) {
    // A blank filter turns filtering off; any other switches it on.
    applyFilter(filter, !filter.trimmed().isEmpty());
    return this;
}

TBaseData* TBaseData::filterStr(const QString& filter, const QVariantList& args) {
    return filterStr(Format(filter, args));
}

TBaseData* TBaseData::filterClear() {
    beginChange();
    m_rowView.ClearFilter();
    applyView();
    endChange();
    First();
    return this;
}

void TBaseData::storeRecNo() {
    m_rowView.StoreCurrent();
}

void TBaseData::restoreRecNo() {
    // A stored position that no longer exists in the view is ignored.
    const int stored = m_rowView.StoredCurrent();
    if (stored >= 0 && stored < Count())
        moveTo(stored, false, false);
}

void TBaseData::storeFilter() {
    m_rowView.StoreFilter();
}

void TBaseData::restoreFilter() {
    applyFilter(m_rowView.StoredFilterText(), m_rowView.StoredFiltered());
}

void TBaseData::prepare_loop(const QString& filter, TOptions_loopC options) {
    // Saved for prepare_loop_done; a second prepare_loop before it replaces the saved options.
    FprepareOptions = options;
    // Position and filter are stored before the new filter is applied, so what comes back later is
    // the caller's.
    if (options & ol_storeRecno)
        storeRecNo();
    if (options & ol_storeFilter)
        storeFilter();
    // Disabled before filtering and moving, so views see one reset when the loop ends.
    if (options & ol_disableControls)
        DisableControls();
    if (!filter.trimmed().isEmpty())
        filterStr(filter);
    if (options & ol_go_first)
        First();
}

void TBaseData::prepare_loop_fmt(const QString& filter, const QVariantList& args,
                                 TOptions_loopC options) {
    prepare_loop(Format(filter, args), options);
}

void TBaseData::prepare_loop_done() {
    // Clearing the filter takes precedence over restoring the stored one.
    if (FprepareOptions & ol_filterClear_done)
        filterClear();
    else if (FprepareOptions & ol_storeFilter)
        restoreFilter();
    // The position is restored after the filter, because it was stored as a position in the
    // caller's view.
    if (FprepareOptions & ol_storeRecno)
        restoreRecNo();
    if (FprepareOptions & ol_disableControls)
        EnableControls();
}

// ---- marker column ----------------------------------------------------------------------

void TBaseData::CheckUnCheckRow(const QString& fieldName) {
    TField& field = FieldByName(fieldName);
    const int current = m_rowView.Current();
    if (current < 0)
        return;
    const auto row = size_t(StorageRow(current));
    // A row counts as checked when it is not null and holds "S".
    const bool checked =
        !field.nulls[row] && field.texts.size() > row && field.texts.at(row) == u"S";
    // Only text columns have a text entry for every row; any other column throws here.
    if (field.texts.size() <= row)
        throw Exception(QStringLiteral("A coluna '%1' não é de texto").arg(fieldName));
    // Toggles between "S" and an empty text, and the cell is never left null.
    field.texts.set(row, checked ? QStringView() : QStringView(u"S"));
    field.nulls[row] = false;
    const int column = m_fieldIndex.at(field.FieldName.toLower());
    emit dataChanged(index(current, column), index(current, column));
}

void TBaseData::CheckUnCheckAllRows(bool check, const QString& fieldName, const QString& filter) {
    if (!m_active || IsEmpty())
        return;
    TField& field = FieldByName(fieldName);
    // Text columns hold one text per loaded row; any other column throws.
    if (field.texts.size() != size_t(m_rows))
        throw Exception(QStringLiteral("A coluna '%1' não é de texto").arg(fieldName));
    storeRecNo();
    DisableControls();
    if (!filter.isEmpty())
        filterStr(filter);
    // Only rows in the current view are set: with a filter given, just those it admits, after
    // which no filter remains.
    for (int row : m_rowView.StorageRows()) {
        field.texts.set(size_t(row), check ? QStringView(u"S") : QStringView());
        field.nulls[size_t(row)] = false;
    }
    if (!filter.isEmpty())
        filterClear();
    restoreRecNo();
    // Views see the new marks through the reset that ends here; no dataChanged is sent.
    EnableControls();
}

// ---- sort order -------------------------------------------------------------------------

void TBaseData::AddIndex(const QString& name, const QString& fields, bool descending) {
    QStringList columns;
    // Names are separated by ';' and trimmed, as in "NOME; DATA"; each unknown one throws before
    // the index is added.
    for (const QString& column : fields.split(';', Qt::SkipEmptyParts)) {
        FieldByName(column.trimmed());
        columns << column.trimmed();
    }
    m_rowView.AddIndex(name, TDataView::IndexDef{columns, descending});
}

void TBaseData::SetIndexName(const QString& name) {
    // An empty name is accepted without lookup; any other must already be added.
    if (!name.isEmpty() && !m_rowView.HasIndex(name))
        throw Exception(QStringLiteral("Índice '%1' não encontrado").arg(name));
    m_rowView.SetIndexName(name);
    beginChange();
    rebuildOrder();
    endChange();
    First();
}

QString TBaseData::IndexFieldNames() const {
    const TDataView::IndexDef* index = m_rowView.CurrentIndex();
    return index ? index->fields.join(';') : QString();
}

bool TBaseData::IndexDescending() const {
    const TDataView::IndexDef* index = m_rowView.CurrentIndex();
    return index && index->descending;
}

void TBaseData::SetMoneyColumn(const QString& field,
                               const std::vector<std::optional<Money>>& byLoadedRow) {
    TField& column = FieldByName(field);
    // Only Float columns or BCD with at least two decimals can hold an amount.
    const bool scaled = column.DataType == TFieldType::BCD && column.scale >= 2;
    if (!scaled && column.DataType != TFieldType::Float)
        throw Exception(QStringLiteral("Coluna %1 não guarda valores").arg(field));
    qint64 centsToRaw = 1;
    // Converts cents to the stored integer: scale 4 gives 100, so 12.34 (1234 cents) is stored as
    // 123400.
    for (int i = 2; scaled && i < column.scale; ++i)
        centsToRaw *= 10;
    setCells(column, byLoadedRow.size(), [&](size_t row) {
        const std::optional<Money>& amount = byLoadedRow[row];
        // An absent amount makes the cell null with 0 stored.
        column.nulls[row] = !amount;
        if (scaled)
            column.ints[row] = amount ? amount->cents() * centsToRaw : 0;
        else
            column.reals[row] = amount ? amount->toDouble() : 0;
    });
}

void TBaseData::SetDateColumn(const QString& field, const std::vector<TDateTime>& byLoadedRow) {
    TField& column = FieldByName(field);
    if (!column.IsTemporal())
        throw Exception(QStringLiteral("Coluna %1 não guarda datas").arg(field));
    setCells(column, byLoadedRow.size(), [&](size_t row) {
        // The value is stored even for a null date.
        column.nulls[row] = byLoadedRow[row].isNull();
        column.reals[row] = byLoadedRow[row].value();
    });
}

// byLoadedRow is indexed by load order, not by view row.
void TBaseData::setCells(TField& column, size_t given, const std::function<void(size_t)>& set) {
    const ChangeGuard guard(this);
    // Writes as many rows as both the load and the given vector have; extra entries are ignored
    // and missing ones leave cells unchanged.
    for (size_t row = 0; row < size_t(m_rows) && row < given && row < column.nulls.size(); ++row)
        set(row);
    // Values may be sort keys or filter terms, so order and view are rebuilt inside the guard's
    // reset.
    rebuildOrder();
}

void TBaseData::rebuildOrder() {
    const TDataView::IndexDef* index = m_rowView.CurrentIndex();
    std::vector<const TField*> keys;
    if (index)
        for (const QString& name : index->fields)
            if (const TField* field = FindField(name))
                keys.push_back(field);
    m_rowView.Sort(m_rows, keys, index && index->descending, m_presentation);
    // A filter kept without a parsed form, as after adopt, is parsed again here.
    if (m_rowView.Filtered() && !m_rowView.HasParsedFilter() &&
        !m_rowView.FilterText().trimmed().isEmpty()) {
        try {
            m_rowView.SetFilter(m_rowView.FilterText(),
                                std::make_unique<TDataFilter>(*this, m_rowView.FilterText()));
        } catch (const Exception&) {
            // A filter that no longer parses turns filtering off instead of throwing.
            m_rowView.SetFiltered(false); // the filter no longer fits the columns of this select
        }
    }
    applyView();
}

// ---- model ------------------------------------------------------------------------------

int TBaseData::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : Count();
}

int TBaseData::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FieldCount();
}

QVariant TBaseData::data(const QModelIndex& index, int role) const {
    // Out-of-range cells and roles other than display, edit and alignment give an invalid value.
    if (!index.isValid() || index.row() >= Count() || index.column() >= FieldCount())
        return {};
    switch (role) {
    // Display shows formatted text, while edit gives the typed value.
    case Qt::DisplayRole: return DisplayText(index.row(), index.column());
    case Qt::EditRole: return Value(index.row(), index.column());
    case Qt::TextAlignmentRole: return QVariant::fromValue(Field(index.column()).Alignment);
    default: return {};
    }
}

QVariant TBaseData::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base model.
    if (orientation != Qt::Horizontal || section < 0 || section >= FieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return Field(section).DisplayLabel;
    // a title stands over its figures
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Field(section).Alignment);
    return {};
}
