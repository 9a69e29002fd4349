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
    // the same select on a dataset of the caller's, leaving the grid's dataset alone
    std::unique_ptr<TBaseData> OpenQuery(const TQueryProps& props);
    virtual bool Remove(const QString& id) = 0;
    TBaseData* SearchBase(const std::vector<TFilterProps>& values);
    // Locks the running figures of these owners (accounts, memberships) until the end of the
    // shared transaction; see TTransactionGuard::LockOwners.
    void LockOwners(const QStringList& ownerIds);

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
    // Runs the statements of one write on the shared transaction and commits (inside a larger
    // operation, that operation commits); on any error rolls back and raises the first error.
    void Write(const std::function<void()>& statements, bool commitTrasaction = true);
    // The write every register shares: a blank id gets a new key, then one update-or-insert
    // of the payload matching on id; committed, or rolled back on any error.
    bool PostModel(TObject& payload, bool commitTrasaction = true);
    // The statement of that write, on the shared transaction, without commit. A payload read
    // from its table is updated only while its row is as it was read: a row changed or
    // deleted since by someone else is refused with a message, never overwritten.
    void WriteEntity(TObject& payload);
    // Rows written as part of a larger operation: committed once when asked; on an error the
    // transaction is rolled back when asked to commit (left to the caller otherwise) and the
    // same message raised.
    template <typename T> bool PostRows(const std::vector<T*>& rows, bool commitTrasaction) {
        return PostObjects(std::vector<TObject*>(rows.begin(), rows.end()), commitTrasaction);
    }
    // A real delete of one row by id, committed when asked; rolled back on any error.
    bool DeleteRow(const QString& id, bool commitTrasaction);
    // Soft removal: "update <table> set isactive = 0 where id = '<id>'", committed.
    bool Deactivate(const QString& id);

    // The first row of a select as a new object (an empty one when there is no row), and
    // every row as new objects; read on a transaction of their own.
    template <typename T> std::unique_ptr<T> ReadFirst(const QString& sql) {
        auto object = std::make_unique<T>();
        ReadRows(sql, true, [&] { return object.get(); });
        return object;
    }
    template <typename T> std::vector<std::unique_ptr<T>> ReadAll(const QString& sql) {
        std::vector<std::unique_ptr<T>> objects;
        ReadRows(sql, false, [&] { return objects.emplace_back(std::make_unique<T>()).get(); });
        return objects;
    }

    QString fieldsSql;
    QString joinSql;
    QString orderSql;
    QString aliasTbSql;
    TBaseContext* context;
    std::unique_ptr<TBaseData> dataClient;
    QString tableName;
    QString whereSql;

private:
    QString QuerySql(const TQueryProps& props) const;
    // Fills an object from each row (the first only when asked), with the versions of their
    // rows read in the same snapshot, so that a version always belongs to the data read.
    void ReadRows(const QString& sql, bool firstOnly, const std::function<TObject*()>& next);
    qint64 CurrentVersion(const QString& id);
    bool PostObjects(const std::vector<TObject*>& rows, bool commitTrasaction);

    std::optional<TConverterSQL> FConverterSQL;
};
