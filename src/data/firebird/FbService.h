#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace Firebird {
class IService;
}

// One attachment to the service manager of a Firebird engine: the embedded engine when server
// is empty or the local address, otherwise the network server of that name. A service runs
// one action at a time and tells its progress in lines of text.
class FbService {
public:
    using LineHandler = std::function<void(const QString& line)>;

    FbService(const QString& server, const QString& user, const QString& password);
    ~FbService();
    FbService(const FbService&) = delete;
    FbService& operator=(const FbService&) = delete;

    // Backs database (a path as the engine sees it) up into backupFile, in gbak's format.
    void backup(const QString& database, const QString& backupFile, const LineHandler& onLine);
    // Restores backupFile into database, which must not exist: the service never replaces.
    void restore(const QString& backupFile, const QString& database, const LineHandler& onLine);

    // "service_mgr", or "<server>:service_mgr" for a network server.
    static QString managerName(const QString& server);

    // Reads the answers of a service to queries of isc_info_svc_running and isc_info_svc_line,
    // one per call of ask, until the service says the action is over and has no line left:
    // an empty line alone (data not ready, a timeout) means it is still working, and pause
    // runs before asking again.
    static void ReadAnswers(const std::function<std::vector<unsigned char>()>& ask,
                            const LineHandler& onLine, const std::function<void()>& pause);

private:
    void attach();
    void detach();
    // Reads the service's lines until it has nothing more to say; a failed action raises here.
    void readLines(const LineHandler& onLine);

    QString m_server;
    QString m_user;
    QString m_password;
    Firebird::IService* m_service = nullptr;
};
