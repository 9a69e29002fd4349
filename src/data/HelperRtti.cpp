/*
 * Copies values between objects described by runtime class info and dataset rows, and turns an
 * object's published properties into SQL text. Property types are recognised by their type-name
 * strings. GetPropValues takes a snapshot of each property's name, type, published flag, SQL
 * attributes and value. SetPropValues writes such entries back by name. In TConverterSQL, Data
 * stores the snapshot and Prepare turns each published property into a name=literal pair. Each SQL
 * builder calls Prepare and then looks up the literals by name to build an insert,
 * update-or-insert, update or delete statement.
 */
#include "HelperRtti.h"

#include "BaseContext.h"
#include "BaseData.h"
#include "base/Exception.h"

namespace {

// The comparison ignores case, so "integer" and "INTEGER" both match.
bool typeIn(const QString& typeName, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isStringList(const QString& typeName) {
    return typeIn(typeName, {"TStrings", "TStringList"});
}

} // namespace

bool TPropFieldValue::IsInteger() const {
    return typeIn(typeName, {"Integer", "SmallInt", "Int64"});
}
bool TPropFieldValue::IsFloat() const {
    return typeIn(typeName, {"Double", "Real"});
}
bool TPropFieldValue::IsMoney() const {
    return typeIn(typeName, {"Currency"});
}
bool TPropFieldValue::IsString() const {
    return typeIn(typeName, {"string", "TStrings", "TStringList"});
}
// IsDateTime accepts all three date and time names, while the three checks below each accept one.
// Prepare uses those to choose the literal form.
bool TPropFieldValue::IsDateTime() const {
    return typeIn(typeName, {"TDateTime", "TDate", "TTime"});
}
bool TPropFieldValue::IsDateTimeOnly() const {
    return typeIn(typeName, {"TDateTime"});
}
bool TPropFieldValue::IsDate() const {
    return typeIn(typeName, {"TDate"});
}
bool TPropFieldValue::IsTime() const {
    return typeIn(typeName, {"TTime"});
}
bool TPropFieldValue::IsBoolean() const {
    return typeIn(typeName, {"Boolean", "Loogbool"});
}

// ---- THelperRtti ------------------------------------------------------------------------

std::unique_ptr<TObject> THelperRtti::CreateObject(const TClassInfo* AClass) {
    // A null class gives a null object, not an exception.
    return AClass ? AClass->Create() : nullptr;
}

void THelperRtti::FillFromRow(TObject& object, const TBaseData& dataSet) {
    // With an inactive dataset or no current row, nothing is copied and the object keeps its
    // values.
    if (!dataSet.Active() || dataSet.CurrentRow() < 0)
        return;
    for (const TPropertyInfo& property : object.ClassInfo().Properties()) {
        // Read-only properties and properties with no column of the same name are skipped. Type
        // names here are compared exactly, and any type not listed below is left unset.
        if (!property.writable() || !dataSet.FindField(property.name))
            continue;
        const QString& type = property.typeName;
        if (type == QLatin1String("Integer") || type == QLatin1String("SmallInt") ||
            type == QLatin1String("Int64"))
            property.set(object, dataSet.fint64(property.name));
        else if (type == QLatin1String("Double") || type == QLatin1String("Real"))
            property.set(object, dataSet.ffloat(property.name));
        else if (type == QLatin1String("Currency"))
            property.set(object, QVariant::fromValue(dataSet.fmoney(property.name)));
        else if (type == QLatin1String("string"))
            property.set(object, dataSet.fstr(property.name, false));
        else if (type == QLatin1String("TDateTime") || type == QLatin1String("TDate") ||
                 type == QLatin1String("TTime"))
            property.set(object, dataSet.fdatet(property.name).value());
    }
}

std::unique_ptr<TObject> THelperRtti::DataSetRowToObject(const TClassInfo* AClass,
                                                         const TBaseData* ADataSet) {
    std::unique_ptr<TObject> object = CreateObject(AClass);
    // When the dataset is null, the exception is raised and the unique_ptr releases the new
    // object. When the class is null, nullptr is returned and the row is not read.
    if (!ADataSet)
        throw Exception(QStringLiteral("ADataSet not Assigned"));
    if (object)
        FillFromRow(*object, *ADataSet);
    return object;
}

std::vector<TPropFieldValue> THelperRtti::GetPropValues(const TObject* Source) {
    if (!Source)
        throw Exception(QStringLiteral("Source not Assigned"));
    std::vector<TPropFieldValue> values;
    for (const TPropertyInfo& property : Source->ClassInfo().Properties()) {
        TPropFieldValue value;
        value.name = property.name;
        // String-list properties are recorded as string, so the string checks and the string
        // literal handle them later.
        value.typeName =
            isStringList(property.typeName) ? QStringLiteral("string") : property.typeName;
        value.isPublished = property.published;
        value.propsSql = property.sqlAttributes;
        value.value = property.get(*Source);
        values.push_back(std::move(value));
    }
    return values;
}

// A fresh instance supplies the class's default values. A null class ends in the Source not
// Assigned exception.
std::vector<TPropFieldValue> THelperRtti::GetPropValues(const TClassInfo* AClass) {
    const std::unique_ptr<TObject> object = CreateObject(AClass);
    return GetPropValues(object.get());
}

void THelperRtti::SetPropValues(TObject* obj, const std::vector<TPropFieldValue>& propValues) {
    if (!obj)
        throw Exception(QStringLiteral("Obj not Assigned"));
    for (const TPropertyInfo& property : obj->ClassInfo().Properties()) {
        if (!property.writable())
            continue;
        // Every entry whose name matches, ignoring case, is applied in turn, so with duplicate
        // names the last non-null entry wins. Null entries never overwrite a value.
        for (const TPropFieldValue& entry : propValues) {
            if (entry.name.compare(property.name, Qt::CaseInsensitive) != 0 || entry.IsNull)
                continue;
            // A string-list property accepts only a QString value, and any other value type is
            // ignored.
            if (isStringList(property.typeName)) {
                if (entry.value.typeId() == QMetaType::QString)
                    property.set(*obj, entry.value);
            } else if (entry.IsInteger()) {
                property.set(*obj, entry.AsInteger());
            } else if (entry.IsFloat()) {
                property.set(*obj, entry.AsFloat());
            } else if (entry.IsMoney()) {
                property.set(*obj, QVariant::fromValue(entry.AsMoney()));
            } else if (entry.IsString()) {
                property.set(*obj, entry.AsString());
            } else if (entry.IsDateTime()) {
                property.set(*obj, entry.AsDateTime().value());
            } else if (entry.IsBoolean()) {
                property.set(*obj, entry.AsBoolean());
            }
        }
    }
}

// ---- TConverterSQL ----------------------------------------------------------------------

TConverterSQL::TConverterSQL(const QString& tableName, const QStringList& matching)
    : FtableName(tableName), Fmatching(matching) {}

TConverterSQL& TConverterSQL::Data(const TObject& payload) {
    // This replaces the snapshot and clears the literals from the previous Prepare. Every SQL
    // builder runs Prepare again.
    FFieldsProps = THelperRtti::GetPropValues(&payload);
    FFieldsInSql.clear();
    return *this;
}

TConverterSQL& TConverterSQL::Prepare() {
    FFieldsInSql.clear();
    QStringList seen;
    for (const TPropFieldValue& field : FFieldsProps) {
        // Unpublished properties are skipped, and so are names that already have a literal
        // (ignoring case). The first property of each name therefore supplies its literal.
        if (!field.isPublished || seen.contains(field.name, Qt::CaseInsensitive))
            continue;
        QString literal;
        bool hasLiteral = true;
        if (field.IsInteger())
            literal = QString::number(field.AsInteger());
        else if (field.IsFloat())
            literal = TBaseContext::float_fb(field.AsFloat());
        else if (field.IsMoney())
            literal = field.AsMoney().toSql();
        else if (field.IsString())
            literal = field.propsSql.FisFK && field.AsString().trimmed().isEmpty()
                          ? QStringLiteral("null")
                          : TBaseContext::QuotedStr(field.AsString());
        else if (field.IsDateTimeOnly())
            literal = TBaseContext::datet_fb(field.AsDateTime());
        else if (field.IsDate())
            literal = TBaseContext::date_fb(field.AsDateTime());
        else if (field.IsTime())
            literal = '\'' + field.AsDateTime().time().toString(QStringLiteral("HH:mm:ss")) + '\'';
        else if (field.IsBoolean())
            literal = field.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        else if (field.IsNull)
            literal = QStringLiteral("null");
        else
            hasLiteral = false;
        // A field with neither a known type nor IsNull set gets no literal. Its name is not added
        // to seen, so a later property with the same name can still supply one.
        if (hasLiteral) {
            FFieldsInSql << field.name + '=' + literal;
            seen << field.name;
        }
    }
    return *this;
}

// The name is the text before the first '=' and the literal is everything after it, so a literal
// containing '=' is kept whole. Names are matched exactly, case-sensitive, and an unknown column
// gives an empty string.
QString TConverterSQL::literalOf(const QString& column) const {
    for (const QString& entry : FFieldsInSql)
        if (entry.section('=', 0, 0) == column)
            return entry.section('=', 1);
    return {};
}

QString TConverterSQL::SQLInsert() {
    Prepare();
    QStringList columns, values;
    // Each published property adds its name as a column and the literal stored under that name as
    // its value.
    for (const TPropFieldValue& field : FFieldsProps) {
        if (!field.isPublished)
            continue;
        columns << field.name;
        values << literalOf(field.name);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(FtableName, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString TConverterSQL::SQLUpdateOrInsert() {
    // For example, table T matching id gives: update or insert into T (...) values (...) matching
    // (id).
    return QStringLiteral("update or %1 matching (%2)")
        .arg(SQLInsert(), Fmatching.join(QStringLiteral(", ")));
}

QString TConverterSQL::SQLUpdate(const QString& condition) {
    Prepare();
    QStringList assignments, keys;
    for (const TPropFieldValue& field : FFieldsProps) {
        if (!field.isPublished)
            continue;
        // Properties named in Fmatching (trimmed, any case) go into the where clause, joined with
        // "and". The rest become set assignments. condition is appended directly after the keys,
        // so with id = 5 the condition " and x = 1" gives: where id = 5 and x = 1.
        const QString assignment = field.name + QStringLiteral(" = ") + literalOf(field.name);
        bool isKey = false;
        for (const QString& key : Fmatching)
            isKey = isKey || key.trimmed().compare(field.name, Qt::CaseInsensitive) == 0;
        (isKey ? keys : assignments) << assignment;
    }
    return QStringLiteral("update %1 set %2 where %3%4")
        .arg(FtableName, assignments.join(QStringLiteral(", ")), keys.join(QStringLiteral(" and ")),
             condition);
}

QString TConverterSQL::SQLDelete() {
    Prepare();
    QStringList conditions;
    for (const TPropFieldValue& field : FFieldsProps) {
        if (!field.isPublished)
            continue;
        // Only properties named in Fmatching form the delete condition. Names are trimmed and
        // lower-cased before they are compared.
        for (const QString& key : Fmatching)
            if (key.trimmed().toLower() == field.name.toLower())
                conditions << field.name + QStringLiteral(" = ") + literalOf(field.name);
    }
    return QStringLiteral("delete from %1 where %2")
        .arg(FtableName, conditions.join(QStringLiteral(" and ")));
}
