#pragma once

#include "BaseRepo.h"
#include "BaseSingleton.h"

// The repository of a plain register: one table of TEntity rows, listed while active, written
// whole by update-or-insert, removed by deactivation. The grid takes its layout from the
// column schema registered at start-up under the table's name.
template <typename TEntity> class TRegisterRepo : public TBaseRepo {
public:
    explicit TRegisterRepo(const QString& table) { tableName = table; }

    std::unique_ptr<TEntity> GetById(const QString& id) {
        return ReadFirst<TEntity>(QStringLiteral("select * from %1 where id = %2")
                                      .arg(tableName, TBaseContext::QuotedStr(id)));
    }
    TBaseData* GetDataSetActives() {
        return GetDataSet(QStringLiteral("select * from %1 where isactive = 1").arg(tableName));
    }
    bool Post(TEntity& payload) {
        payload.Valid();
        return PostModel(payload);
    }
    bool Remove(const QString& id) override { return Deactivate(id); }
};
