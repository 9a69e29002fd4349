/*
 * Sets an office server up as its administrator: a role holding the program's rights, and logins
 * that hold the role. AdminConnection attaches with the administrator's login to
 * "<server>:<path>". It runs statement lists, or answers whether a query finds a row.
 * CreateOfficeDatabase, PrepareRole and SetOfficeUser all go through prepareRole, which creates
 * the role if it is missing and then runs the grant block from GrantStatement. User names pass
 * through checkedUser before they are placed unquoted into statements, and passwords go in through
 * quoted.
 */
#include "DatabaseAccess.h"

#include "DatabaseSchema.h"
#include "SqlScript.h"
#include "base/Exception.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// One name serves several places: the grant block, the role's creation, the grant to each user,
// the revoke in RemoveOfficeUser and the names checkedUser refuses.
const char* const kRole = "KESTRAM_USUARIO";

// Tables only the database writes: the role reads them; the routines that keep them write
// through grants of their own (db/060_grants.sql).
const char* const kReadOnlyTables =
    "'SCHEMA_VERSION', 'PLAN_BALANCE_DAY', 'PLAN_BALANCE_TOTAL', 'INVENTORY_DAY', "
    "'INVENTORY_LOT_USE'";

// Words the server's SQL reserves, which it refuses as a user's name.
// clang-format off
const char* const kReservedWords[] = {
    "ADD", "ADMIN", "ALL", "ALTER", "AND", "ANY", "AS", "AT", "AVG", "BEGIN", "BETWEEN", "BIGINT",
    "BIT_LENGTH", "BLOB", "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHAR_LENGTH",
    "CHARACTER", "CHARACTER_LENGTH", "CHECK", "CLOSE", "COLLATE", "COLUMN", "COMMIT", "CONNECT",
    "CONSTRAINT", "CORR", "COUNT", "COVAR_POP", "COVAR_SAMP", "CREATE", "CROSS", "CURRENT",
    "CURRENT_CONNECTION", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_TRANSACTION", "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEC", "DECIMAL", "DECLARE",
    "DEFAULT", "DELETE", "DELETING", "DETERMINISTIC", "DISCONNECT", "DISTINCT", "DOUBLE", "DROP",
    "ELSE", "END", "ESCAPE", "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FALSE", "FETCH",
    "FILTER", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GDSCODE", "GLOBAL", "GRANT",
    "GROUP", "HAVING", "HOUR", "IN", "INDEX", "INNER", "INSENSITIVE", "INSERT", "INSERTING", "INT",
    "INTEGER", "INTO", "IS", "JOIN", "LEADING", "LEFT", "LIKE", "LOCALTIME", "LOCALTIMESTAMP",
    "LONG", "LOWER", "MAX", "MERGE", "MIN", "MINUTE", "MONTH", "NATIONAL", "NATURAL", "NCHAR", "NO",
    "NOT", "NULL", "NUMERIC", "OCTET_LENGTH", "OF", "OFFSET", "ON", "ONLY", "OPEN", "OR", "ORDER",
    "OUTER", "OVER", "PARAMETER", "PLAN", "POSITION", "POST_EVENT", "PRECISION", "PRIMARY",
    "PROCEDURE", "REAL", "RECORD_VERSION", "RECREATE", "RECURSIVE", "REFERENCES", "REGR_AVGX",
    "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SXY",
    "REGR_SYY", "RELEASE", "RETURN", "RETURNING_VALUES", "RETURNS", "REVOKE", "RIGHT", "ROLLBACK",
    "ROW", "ROW_COUNT", "ROWS", "SAVEPOINT", "SCROLL", "SECOND", "SELECT", "SENSITIVE", "SET",
    "SIMILAR", "SMALLINT", "SOME", "SQLCODE", "SQLSTATE", "START", "STDDEV_POP", "STDDEV_SAMP",
    "SUM", "TABLE", "THEN", "TIME", "TIMESTAMP", "TO", "TRAILING", "TRIGGER", "TRIM", "TRUE",
    "UNION", "UNIQUE", "UNKNOWN", "UPDATE", "UPDATING", "UPPER", "USER", "USING", "VALUE",
    "VALUES", "VAR_POP", "VAR_SAMP", "VARCHAR", "VARIABLE", "VARYING", "VIEW", "WHEN", "WHERE",
    "WHILE", "WITH", "YEAR",
};
// clang-format on

// Each kind of object with the rights it gets and its rdb$user_privileges.rdb$object_type.
// clang-format off
const char* const kGrantBlock =
    "execute block as\n"
    "declare object_name varchar(63);\n"
    "declare rights varchar(40);\n"
    "declare kind varchar(20);\n"
    "declare object_type integer;\n"
    "begin\n"
    "  if (not exists(select 1 from rdb$roles where rdb$role_name = '%1')) then\n"
    "    exit;\n"
    "  for select trim(r.rdb$relation_name),\n"
    "             iif(r.rdb$view_blr is null and r.rdb$relation_name not in (%2),\n"
    "                 'select, insert, update, delete', 'select'),\n"
    "             'table', 0\n"
    "      from rdb$relations r\n"
    "      where coalesce(r.rdb$system_flag, 0) = 0\n"
    "    union all\n"
    "    select trim(rdb$procedure_name), 'execute', 'procedure', 5\n"
    "      from rdb$procedures\n"
    "      where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null\n"
    "    union all\n"
    "    select trim(rdb$function_name), 'execute', 'function', 15\n"
    "      from rdb$functions\n"
    "      where coalesce(rdb$system_flag, 0) = 0 and rdb$package_name is null\n"
    "    union all\n"
    "    select trim(rdb$generator_name), 'usage', 'sequence', 14\n"
    "      from rdb$generators\n"
    "      where coalesce(rdb$system_flag, 0) = 0\n"
    "    union all\n"
    "    select trim(rdb$exception_name), 'usage', 'exception', 7\n"
    "      from rdb$exceptions\n"
    "      where coalesce(rdb$system_flag, 0) = 0\n"
    "    into :object_name, :rights, :kind, :object_type\n"
    "  do\n"
    "    if (not exists(select 1\n"
    "                   from rdb$user_privileges p\n"
    "                   where p.rdb$user = '%1'\n"
    "                     and p.rdb$relation_name = :object_name\n"
    "                     and p.rdb$object_type = :object_type)) then\n"
    "      execute statement\n"
    "        'grant ' || rights || ' on ' || kind || ' \"' || object_name || '\" to role %1';\n"
    "  for select distinct trim(p.rdb$relation_name)\n"
    "      from rdb$user_privileges p\n"
    "      where p.rdb$user = '%1'\n"
    "        and p.rdb$object_type = 0\n"
    "        and p.rdb$privilege in ('I', 'U', 'D')\n"
    "        and p.rdb$relation_name in (%2)\n"
    "    into :object_name\n"
    "  do\n"
    "    execute statement\n"
    "      'revoke insert, update, delete on table \"' || object_name || '\" from role %1';\n"
    "end";
// clang-format on

// A connection of the server's administrator to the database.
struct AdminConnection {
    // Both parts are trimmed before they are joined: " srv " and "C:\db\k.fdb" give
    // "srv:C:\db\k.fdb". The constructor only sets parameters and does not call connect itself.
    AdminConnection(const QString& server, const QString& path, const TLogin& login) {
        connection.databaseName = server.trimmed() + ':' + path.trimmed();
        connection.setParam(QStringLiteral("user_name"), login.user);
        connection.setParam(QStringLiteral("password"), login.password);
    }
    // The statements go to SqlScript::Run in the order of the list; RemoveOfficeUser relies on
    // that order to revoke before it drops.
    void run(const QStringList& statements) { SqlScript::Run(connection, statements); }
    // True when the query gives at least one row. Each check has its own read-committed, read-only
    // transaction, committed before returning, so it sees what was committed at that moment.
    bool exists(const QString& sql) {
        FbTransaction transaction(&connection,
                                  {QStringLiteral("read_committed"), QStringLiteral("read")});
        FbQuery query(&connection, &transaction);
        query.setSql(sql);
        query.open();
        const bool found = !query.eof();
        query.close();
        transaction.commit();
        return found;
    }
    // whether the server has the user (in upper case)
    bool hasUser(const QString& name) {
        // The name is placed in the literal unquoted, so it must already be upper case and limited
        // to letters, digits and underscores, as checkedUser returns it.
        return exists(
            QStringLiteral("select 1 from sec$users where sec$user_name = '%1'").arg(name));
    }
    // Shared by run, exists and hasUser, so all the statements of one public call go through this
    // one attachment.
    FbConnection connection;
};

// A user name as the statements take it: letters, digits and underscores, starting with a
// letter; the server keeps it in upper case.
QString checkedUser(const QString& user) {
    // The first character is a letter, followed by up to 30 letters, digits or underscores, which
    // gives 1 to 31 characters: "ana_2" passes, while "2ana" and "ana-b" throw.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!valid.match(user).hasMatch())
        throw Exception(QStringLiteral("Nome de usuário inválido: \"%1\". Use só letras, números e "
                                       "sublinhado (_), começando por uma letra, até 31 "
                                       "caracteres.")
                            .arg(user));
    // Every check below compares the upper-cased name, so "sysdba" or "Public" are refused just
    // like their upper-case forms.
    const QString name = user.toUpper();
    if (name == QLatin1String("SYSDBA"))
        throw Exception(QStringLiteral("O usuário SYSDBA é o administrador do servidor, não um "
                                       "usuário do escritório."));
    // PUBLIC is every login of the server, the role is not a user, and a reserved word breaks
    // the statements that name the user
    const auto reserved = [&](const char* word) { return name == QLatin1String(word); };
    // reserved compares with the upper-cased name, so "select" becomes "SELECT" and is refused by
    // any_of over the list. The role's own name is refused too, so no user can share it.
    if (reserved("PUBLIC") || reserved(kRole) || std::ranges::any_of(kReservedWords, reserved))
        throw Exception(
            QStringLiteral("O nome %1 é reservado pelo servidor: escolha outro nome.").arg(name));
    return name;
}

// Doubles each single quote and wraps the result in quotes, so O'k becomes 'O''k' and is read as
// one SQL string literal.
QString quoted(const QString& text) {
    return '\'' + QString(text).replace('\'', QLatin1String("''")) + '\'';
}

// The role must exist before the grant block runs, because the block exits at once on a database
// without it. The block grants only privileges the role lacks and again revokes writes on the
// read-only tables, so running it again changes only what differs.
void prepareRole(AdminConnection& connection) {
    if (!connection.exists(QStringLiteral("select 1 from rdb$roles where rdb$role_name = '%1'")
                               .arg(QLatin1String(kRole))))
        connection.run({QStringLiteral("create role %1").arg(QLatin1String(kRole))});
    connection.run({DatabaseAccess::GrantStatement()});
}

} // namespace

QString DatabaseAccess::Role() {
    return QLatin1String(kRole);
}

// Both placeholders appear several times in the block, and arg with two values fills every %1 with
// the role and every %2 with the quoted table list.
QString DatabaseAccess::GrantStatement() {
    return QString::fromLatin1(kGrantBlock)
        .arg(QLatin1String(kRole), QLatin1String(kReadOnlyTables));
}

// mon$database holds one row for the attached database, so the count is 1 when the user is SYSDBA
// or the owner, or holds RDB$ADMIN, and 0 otherwise.
bool DatabaseAccess::MayChangeSchema(FbConnection& connection) {
    FbTransaction transaction(&connection,
                              {QStringLiteral("read_committed"), QStringLiteral("read")});
    FbQuery query(&connection, &transaction);
    // clang-format off
    query.setSql(QStringLiteral(
        "select count(*) "
        "from mon$database "
        "where current_user in ('SYSDBA', mon$owner) or current_role = 'RDB$ADMIN'"));
    // clang-format on
    query.open();
    const bool may = query.asInt64(0) > 0;
    query.close();
    transaction.commit();
    return may;
}

// The grant block only covers objects that exist, so the role is prepared on a second admin
// attachment after the schema statements are in.
void DatabaseAccess::CreateOfficeDatabase(const QString& server, const QString& path,
                                          const TLogin& admin) {
    DatabaseSchema::CreateDatabaseAt(server.trimmed() + ':' + path.trimmed(),
                                     DatabaseSchema::Statements(), admin.user, admin.password);
    PrepareRole(server, path, admin);
}

void DatabaseAccess::PrepareRole(const QString& server, const QString& path, const TLogin& admin) {
    AdminConnection connection(server, path, admin);
    prepareRole(connection);
}

// Every check runs before anything is attached, so a bad name or password changes nothing on the
// server.
void DatabaseAccess::SetOfficeUser(const QString& server, const QString& path, const TLogin& admin,
                                   const QString& user, const QString& password) {
    const QString name = checkedUser(user);
    if (password.isEmpty())
        throw Exception(QStringLiteral("Informe a senha do usuário %1.").arg(name));
    // the program trims what it sends at connect: such a password could never log in
    if (password != password.trimmed())
        throw Exception(QStringLiteral("A senha do usuário %1 não pode começar nem terminar com "
                                       "espaço.")
                            .arg(name));
    AdminConnection connection(server, path, admin);
    prepareRole(connection);
    // hasUser is evaluated before run, which picks "alter" for an existing login and "create" for
    // a new one. For user ana this gives "create user ANA password '…' using plugin Srp" and then
    // the grant of the role to ANA.
    connection.run(
        {QStringLiteral("%1 user %2 password %3 using plugin Srp")
             .arg(connection.hasUser(name) ? QStringLiteral("alter") : QStringLiteral("create"),
                  name, quoted(password)),
         QStringLiteral("grant %1 to user %2").arg(QLatin1String(kRole), name)});
}

// Unlike the other calls, this one does not prepare the role; it only builds statements for what
// it finds on the server.
void DatabaseAccess::RemoveOfficeUser(const QString& server, const QString& path,
                                      const TLogin& admin, const QString& user) {
    const QString name = checkedUser(user);
    AdminConnection connection(server, path, admin);
    QStringList statements;
    // clang-format off
    const QString granted = QStringLiteral(
        "select 1 "
        "from rdb$user_privileges "
        "where rdb$user = '%1' and rdb$relation_name = '%2'");
    // clang-format on
    if (connection.exists(granted.arg(name, QLatin1String(kRole))))
        statements << QStringLiteral("revoke %1 from user %2").arg(QLatin1String(kRole), name);
    // Looks at the server's user list, so it works whether or not this database ever granted the
    // role to the user.
    if (connection.hasUser(name))
        statements << QStringLiteral("drop user %1 using plugin Srp").arg(name);
    // When neither the grant nor the login is found, a wrongly typed name is reported instead of
    // passing silently.
    if (statements.isEmpty())
        throw Exception(
            QStringLiteral("O usuário %1 não existe no servidor %2.").arg(name, server));
    connection.run(statements);
}
