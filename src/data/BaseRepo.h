#pragma once

#include "BaseContext.h"
#include "BaseData.h"
#include "BaseDataProps.h"
#include "HelperRtti.h"
#include "SelectModel.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TAppSettings;

enum TQueryConditions {
    qcEquals,
    qcDiff,
    qcIsGreaterThan,
    qcIsGreaterThanOrEquals,
    qcIsLessThan,
    qcIsLessThanOrEquals,
    qcStarts,
    qcNotStarts,
    qcContains,
    qcIsNull,
    qcIsNotNull
};

// One criterion of a simple query; value is an SQL literal as the caller wants it written.
struct TQueryFilterProps {
    QString fieldName;
    TQueryConditions condition = qcEquals;
    QString value;
    QString GetConditionSql() const;
    QString GetValuesSql() const { return value; }
};

// "select * from <table>" with criteria joined by "and".
struct TQueryProps {
    QString tableName; // empty: the repository's own table
    std::vector<TQueryFilterProps> criateria;
    static TQueryProps GetProps(const QString& tableName = QString());
    TQueryProps& AddCriteria(const QString& fieldName, TQueryConditions condition,
                             const QString& value);
};

// Base of the repositories: each owns one table, its grid dataset, its SQL generator and the
// translation of search filters into SQL.
class TBaseRepo {
public:
    TBaseRepo();
    virtual ~TBaseRepo();
    TBaseRepo(const TBaseRepo&) = delete;
    TBaseRepo& operator=(const TBaseRepo&) = delete;

    virtual void ConfigureFields();
    virtual void FieldGetText(const TFieldValue& field, QString& text, bool displayText);
    virtual QString FilterToSql(const TFilterProps& filter);
    TBaseData* GetDataSet(const QString& sql);
    TBaseData* GetDataSet(const QString& sql, const QVariantList& args);
    TBaseData* GetDataSet(const TQueryProps& props);
    virtual bool Remove(const QString& id) = 0;
    TBaseData* SearchBase(const std::vector<TFilterProps>& values);

    TConverterSQL& ConverterSQL();
    QStringList GetIds(const QString& sql);
    QStringList GetIds(const QString& sql, const QVariantList& args);
    static std::vector<std::unique_ptr<TSelectModel>> GetSelectModel(const TBaseData* dataSet);
    std::vector<std::unique_ptr<TSelectModel>> GetSelectModel(const QString& sql,
                                                              const QString& table);
    std::vector<std::unique_ptr<TSelectModel>> GetSelectModel(const QString& sql,
                                                              const QVariantList& args);
    void TransactionRollback();
    void SetSearchSql(const QString& tableName, const QString& alias, const QString& fields,
                      const QString& join, const QString& where, const QString& order);
    QString ColumnSql(const QString& fieldName) const;

    TBaseData* DataClient() const { return dataClient.get(); }
    const QString& TableName() const { return tableName; }
    std::function<void(TBaseData*)> AfterGetDataSet;

protected:
    // Runs the statements of one write on the shared transaction and commits; on any error
    // rolls back and raises the same message.
    void Write(const std::function<void()>& statements, bool commitTrasaction = true);

    QString fieldsSql;
    QString joinSql;
    QString orderSql;
    QString aliasTbSql;
    TBaseContext* context;
    TAppSettings* settings;
    std::unique_ptr<TBaseData> dataClient;
    QString tableName;
    QString whereSql;

private:
    std::optional<TConverterSQL> FConverterSQL;
};
