#pragma once

#include <QStringList>
#include <vector>

namespace Firebird {
class ITransaction;
}
class FbConnection;
class FbQuery;

// A transaction on one connection. Parameters are the names of the transaction parameter
// block, e.g. "read_committed", "rec_version", "nowait". Starting it connects the database
// when needed; ending it closes the cursors still open on it.
class FbTransaction {
public:
    explicit FbTransaction(FbConnection* connection, const QStringList& params = {});
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    QStringList params;

    FbConnection* connection() const { return m_connection; }
    bool active() const { return m_transaction != nullptr; }
    void start();
    void commit();
    void rollback();
    // rolls back and forgets the handle whatever happens (a lost connection has nothing left
    // to roll back); never raises
    void rollbackQuietly() { abandon(); }

    Firebird::ITransaction* handle() const { return m_transaction; }

private:
    friend class FbConnection;
    friend class FbQuery;
    void closeCursors();
    bool writes() const;
    void abandon();

    FbConnection* m_connection;
    Firebird::ITransaction* m_transaction = nullptr;
    std::vector<FbQuery*> m_queries;
};
