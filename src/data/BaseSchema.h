#pragma once

#include "EnumTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// How one column of a table or sub-list is shown.
class TFieldSchema {
public:
    QString name; // trimmed, lower case
    QString caption;
    bool visible = true;
    double collumnSize = 1.0;
    QString format;
    qint16 decimals = -1;
    bool isNumber = false;
    bool isEnum = false;
    TEnumTypeToStr EnumTypeStr;
};

// The columns of one table or sub-list, with a builder whose calls chain.
class TModelSchema {
public:
    explicit TModelSchema(const QString& name);
    const QString& name() const { return Fname; }
    const std::vector<std::unique_ptr<TFieldSchema>>& fields() const { return Ffields; }
    TFieldSchema* lastFieldSet() const { return FlastFieldSet; }

    TFieldSchema* GetField(const QString& fieldName) const;
    QStringList GetInvisibles() const;
    QStringList GetTitles() const;                        // "name=caption" of the visible columns
    std::vector<TFieldSchema*> GetfieldsVisibles() const; // in order
    std::vector<TFieldSchema*> fieldsVisibles() const { return GetfieldsVisibles(); }
    QStringList GetWithFloatFormat() const; // "name=decimals" of numeric columns with decimals
    QStringList GetWithGetText() const;     // enumeration columns

    TModelSchema& AddField(const QString& name);
    TModelSchema& AddField(const QString& name, const QString& caption, const QString& format);
    TModelSchema& AddField(const QString& name, const QString& caption, double columnSize);
    TModelSchema& SetFieldsVisible(const QStringList& names, bool visible);
    TModelSchema& AsEnum(TEnumTypeToStr textFunction = {});
    TModelSchema& AsNumber(int decimals = -1);

private:
    TFieldSchema& last();

    QString Fname;
    std::vector<std::unique_ptr<TFieldSchema>> Ffields;
    TFieldSchema* FlastFieldSet = nullptr;
};

// Fills a schema with its columns.
using TSchemaBuilder = std::function<void(TModelSchema&)>;

// The column schemas of every table and sub-list, registered at start-up and built on first
// request. One per process: it holds no database resource, so it outlives the released
// singletons of a reconnection.
class TSchema {
public:
    static TSchema& Instance();
    // The first registration of a name holds.
    void Register(const QString& name, TSchemaBuilder builder);
    // null for a name the registry does not know
    TModelSchema* GetModel(const QString& name);
    const std::map<QString, std::unique_ptr<TModelSchema>>& models() const { return Fmodels; }

private:
    std::map<QString, TSchemaBuilder> Fbuilders;
    std::map<QString, std::unique_ptr<TModelSchema>> Fmodels;
};
