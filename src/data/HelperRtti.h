#pragma once

#include "Object.h"
#include "base/Money.h"
#include "base/ValueKind.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TBaseData;

// One property's name, type name, SQL marks and value.
class TPropFieldValue {
public:
    QString name;
    QString typeKind = QStringLiteral("unknown"); // never filled
    QString typeName;
    bool isPublished = true;
    TSqlCustomAttributeRecord propsSql;
    QVariant value;
    bool IsNull = false;

    QString AsString() const { return value.toString(); }
    qint64 AsInteger() const { return value.toLongLong(); }
    double AsFloat() const { return value.toDouble(); }
    Money AsMoney() const { return MoneyOf(value); }
    TDateTime AsDateTime() const { return TDateTime(value.isValid() ? value.toDouble() : 0); }
    bool AsBoolean() const { return value.toBool(); }

    bool IsInteger() const;
    bool IsFloat() const;
    bool IsMoney() const; // "Currency": cents, never a double
    bool IsString() const;
    bool IsDateTime() const;
    bool IsDateTimeOnly() const;
    bool IsDate() const;
    bool IsTime() const;
    bool IsBoolean() const;
};

// Moves values between objects, result rows and property lists.
class THelperRtti {
public:
    // null for no class; raises "nil instance" when the class cannot be made
    static std::unique_ptr<TObject> CreateObject(const TClassInfo* AClass);
    // a new object filled from the current row of the dataset, by column name
    static std::unique_ptr<TObject> DataSetRowToObject(const TClassInfo* AClass,
                                                       const TBaseData* ADataSet);
    template <typename T> static std::unique_ptr<T> DataSetRowToObject(const TBaseData* ADataSet) {
        auto object = DataSetRowToObject(&T::StaticClassInfo(), ADataSet);
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }
    // fills an existing object from the current row
    static void FillFromRow(TObject& object, const TBaseData& dataSet);
    static std::vector<TPropFieldValue> GetPropValues(const TObject* Source);
    static std::vector<TPropFieldValue> GetPropValues(const TClassInfo* AClass);
    static void SetPropValues(TObject* obj, const std::vector<TPropFieldValue>& propValues);
};

// Turns an object into the update-or-insert (or delete) of one table, matching on its keys.
class TConverterSQL {
public:
    TConverterSQL(const QString& tableName, const QStringList& matching);

    TConverterSQL& Data(const TObject& payload);
    TConverterSQL& Prepare();
    QString SQLInsert();
    QString SQLUpdateOrInsert();
    // "update <table> set <every column> where <matching columns> <condition>"
    QString SQLUpdate(const QString& condition = QString());
    QString SQLDelete();

    const QString& TableName() const { return FtableName; }
    const QStringList& FieldsInSql() const { return FFieldsInSql; } // "column=literal"
    const std::vector<TPropFieldValue>& FieldsProps() const { return FFieldsProps; }

private:
    QString literalOf(const QString& column) const;

    QString FtableName;
    QStringList Fmatching;
    QStringList FFieldsInSql;
    std::vector<TPropFieldValue> FFieldsProps;
};
