/*
 * Keeps the display schema of each table or sub-list: a registry maps normalized names to builder
 * functions and builds each model on its first request, caching it afterwards. A model holds its
 * columns in insertion order, and its chained builder calls edit the column most recently added or
 * reselected. The read methods turn the visible, numeric and enumeration columns into "name=value"
 * lists or name lists.
 */
#include "BaseSchema.h"

#include "base/Exception.h"

namespace {

// Every name passes through here, so lookups ignore case and surrounding blanks: " Amount " and
// "amount" are the same column.
QString key(const QString& name) {
    return name.trimmed().toLower();
}

} // namespace

TModelSchema::TModelSchema(const QString& name) : Fname(key(name)) {}

// Linear scan in column order; null when no column matches.
TFieldSchema* TModelSchema::GetField(const QString& fieldName) const {
    for (const auto& field : Ffields)
        if (field->name == key(fieldName))
            return field.get();
    return nullptr;
}

QStringList TModelSchema::GetInvisibles() const {
    QStringList names;
    for (const auto& field : Ffields)
        if (!field->visible)
            names << field->name;
    return names;
}

QStringList TModelSchema::GetTitles() const {
    QStringList titles;
    for (const TFieldSchema* field : GetfieldsVisibles())
        titles << field->name + '=' + field->caption;
    return titles;
}

std::vector<TFieldSchema*> TModelSchema::GetfieldsVisibles() const {
    std::vector<TFieldSchema*> visibles;
    for (const auto& field : Ffields)
        if (field->visible)
            visibles.push_back(field.get());
    return visibles;
}

QStringList TModelSchema::GetWithFloatFormat() const {
    QStringList formats;
    for (const auto& field : Ffields)
        if (field->isNumber && field->decimals > 0)
            formats << field->name + '=' + QString::number(field->decimals);
    return formats;
}

QStringList TModelSchema::GetWithGetText() const {
    QStringList names;
    for (const auto& field : Ffields)
        if (field->isEnum)
            names << field->name;
    return names;
}

// An existing name is reselected rather than duplicated, so repeated calls only update that
// column; either way it becomes the target of AsEnum and AsNumber.
TModelSchema& TModelSchema::AddField(const QString& name) {
    FlastFieldSet = GetField(name);
    if (!FlastFieldSet) {
        auto field = std::make_unique<TFieldSchema>();
        field->name = key(name);
        FlastFieldSet = field.get();
        Ffields.push_back(std::move(field));
    }
    return *this;
}

TModelSchema& TModelSchema::AddField(const QString& name, const QString& caption,
                                     const QString& format) {
    AddField(name);
    FlastFieldSet->caption = caption;
    FlastFieldSet->format = format;
    return *this;
}

TModelSchema& TModelSchema::AddField(const QString& name, const QString& caption,
                                     double columnSize) {
    AddField(name);
    FlastFieldSet->caption = caption;
    FlastFieldSet->collumnSize = columnSize;
    return *this;
}

// Missing names are added, so this can create columns; afterwards the last name of the list is the
// current column, and an empty list leaves the current one unchanged.
TModelSchema& TModelSchema::SetFieldsVisible(const QStringList& names, bool visible) {
    for (const QString& name : names) {
        AddField(name);
        FlastFieldSet->visible = visible;
    }
    return *this;
}

// Throws when no AddField or SetFieldsVisible call has selected a column yet.
TFieldSchema& TModelSchema::last() {
    if (!FlastFieldSet)
        throw Exception(QStringLiteral("lastFieldSet Null"));
    return *FlastFieldSet;
}

TModelSchema& TModelSchema::AsEnum(TEnumTypeToStr textFunction) {
    TFieldSchema& field = last();
    field.isEnum = true;
    // An empty function keeps any text function set earlier.
    if (textFunction)
        field.EnumTypeStr = std::move(textFunction);
    return *this;
}

TModelSchema& TModelSchema::AsNumber(int decimals) {
    TFieldSchema& field = last();
    field.isNumber = true;
    // A negative count keeps the previous decimals; GetWithFloatFormat lists the column only once
    // decimals is above zero.
    if (decimals >= 0)
        field.decimals = qint16(decimals);
    return *this;
}

TSchema& TSchema::Instance() {
    static TSchema schemas;
    return schemas;
}

void TSchema::Register(const QString& name, TSchemaBuilder builder) {
    Fbuilders.emplace(key(name), std::move(builder));
}

// A name's builder runs once; later calls return the cached model.
TModelSchema* TSchema::GetModel(const QString& name) {
    const QString wanted = key(name);
    if (const auto found = Fmodels.find(wanted); found != Fmodels.end())
        return found->second.get();
    const auto builder = Fbuilders.find(wanted);
    if (builder == Fbuilders.end())
        return nullptr;
    auto model = std::make_unique<TModelSchema>(wanted);
    builder->second(*model);
    return Fmodels.emplace(wanted, std::move(model)).first->second.get();
}
