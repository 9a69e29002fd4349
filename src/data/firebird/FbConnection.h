#pragma once

#include "FbErrorText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Firebird {
class IAttachment;
}
class FbTransaction;
class FbQuery;

// One attachment to a database. The database name is "host:path" for a network server or a
// bare path for the embedded engine; "127.0.0.1:path" is taken as the local file "path".
// Parameters are "name=value" lines: user_name, password, lc_ctype, sql_role_name and
// force_write (0 or 1, kept by the database).
class FbConnection {
public:
    FbConnection() = default;
    ~FbConnection();
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    QString databaseName;
    QStringList params;
    // Runs after every attach; when it raises, the attachment is dropped and the error goes on.
    std::function<void(FbConnection&)> afterConnect;

    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);
    void removeParam(const QString& name);

    void connect();
    void disconnect();      // rolls back open transactions; raises on failure
    void forceDisconnect(); // drops the attachment whatever happens; never raises
    bool connected() const { return m_attachment != nullptr; }

    // Creates the database file (charset UTF8 unless lc_ctype says otherwise) and stays
    // attached to it; never overwrites an existing database.
    void createDatabase(int pageSize = 8192);
    void dropDatabase();

    // Stops the client library and the embedded engine's threads; the last call before the
    // process ends, once every connection is closed.
    static void ShutdownClient();
    // The client library's version, as "3.0".
    static QString ClientVersion();

    // The name handed to the client library: the local address means the embedded engine.
    static QString attachName(const QString& databaseName);

    Firebird::IAttachment* attachment() const { return m_attachment; }

    // For a local file: raises, after dropping the attachment, when its path no longer names
    // the file that was attached (deleted, or replaced by another), whose writes would be lost.
    void CheckFileUnchanged();

    // Runs an operation of this attachment's statements or transactions: when the attachment
    // turns out to be gone, it is dropped, so that the next operation connects anew.
    template <typename Operation> decltype(auto) Guarded(Operation&& operation) {
        try {
            return operation();
        } catch (const FbError& error) {
            if (IsConnectionLost(error))
                ConnectionLost(error);
            throw;
        }
    }
    // The attachment is gone: dropped, and error raised, unless the database cannot be opened
    // again (its file deleted, the server down): then what a retry would meet is raised.
    [[noreturn]] void ConnectionLost(const FbError& error);

private:
    friend class FbTransaction;
    friend class FbQuery;
    void releaseDependents();
    void rememberFile();

    Firebird::IAttachment* m_attachment = nullptr;
    std::vector<FbTransaction*> m_transactions;
    std::vector<FbQuery*> m_queries;
    // device and inode of the local file attached (none for a server's database)
    bool m_localFile = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
