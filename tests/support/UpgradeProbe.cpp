// Opens a database as the program does, upgrading it when it is older. With a point, the
// process ends at once (exit 3) when the upgrade reaches it, as a power cut would; with
// "--list" it prints every point reached; with "--save" it saves a client once open.
//   upgrade_probe PATH [POINT | --list | --save]

#include "data/BaseContext.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/DatabaseUpgrade.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString point = app.arguments().value(2);
    DatabaseUpgrade::PointReached = [&](const QString& reached) {
        if (point == QLatin1String("--list"))
            std::printf("%s\n", reached.toUtf8().constData());
        else if (reached == point)
            ::_exit(3);
    };
    FbConnection connection;
    connection.databaseName = app.arguments().value(1);
    connection.params = {QStringLiteral("user_name=sysdba"), QStringLiteral("password=x")};
    connection.afterConnect = &DatabaseSchema::CheckVersion;
    try {
        connection.connect();
        if (point == QLatin1String("--save")) {
            FbTransaction transaction(&connection, TBaseContext::TransactionParams());
            FbQuery query(&connection, &transaction);
            query.setSql(QStringLiteral("insert into client (id, seq, name) values (uuid_to_char("
                                        "gen_uuid()), 1, 'Bruno')"));
            query.execute();
            transaction.commit();
        }
        connection.disconnect();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    FbConnection::ShutdownClient();
    return 0;
}
