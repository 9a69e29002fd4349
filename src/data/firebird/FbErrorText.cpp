/*
 * Turns an FbError into the Portuguese sentence the user reads, and classifies failures by the
 * codes anywhere in their status vector. sentenceFor handles failures of opening a named database
 * in a fixed order and falls back to nameless, which covers statement failures. An empty result
 * means no sentence fits, and UserMessageOf then shows the engine's text. Translated wraps an
 * error with its sentence once, logging the engine's words beside it.
 */
#include "FbErrorText.h"

#include "base/HelperWin.h"

#include <QDir>
#include <cerrno>
#include <ibase.h>

namespace {

// The closing sentence shared by the cases where the user pointed at the wrong file or folder.
const QString kChooseDatabase = QStringLiteral("Indique o banco certo em Mais › Configurar Banco.");

// Native separators, so a Windows user sees the path with backslashes.
QString shown(const QString& databaseName) {
    return QDir::toNativeSeparators(databaseName);
}

// Declared ahead because sentenceFor falls back to it.
QString nameless(const FbError& error);

// The operating system's error number of a failure of the file: a server sends it as its text.
long osErrorOf(const FbError& error) {
    // Prefers the number the status vector carried; otherwise matches the engine's text against
    // these English strerror wordings, so a server's message still maps. Returns 0 when nothing
    // matches, and 0 equals none of the numbers compared against it.
    if (error.osError() != 0)
        return error.osError();
    const struct {
        const char* text;
        long number;
    } known[] = {{"No such file or directory", ENOENT},
                 {"Is a directory", EISDIR},
                 {"Permission denied", EACCES},
                 {"Read-only file system", EROFS},
                 {"No space left on device", ENOSPC}};
    for (const auto& [text, number] : known)
        if (error.engineText().contains(QLatin1String(text)))
            return number;
    return 0;
}

// Without a database name only the statement sentences apply. The first matching check wins:
// isc_shutdown comes first, so a shutdown met while opening gets the administrator sentence,
// whereas in nameless the same code reads as a lost connection. ENOENT and EISDIR are tested
// before the format check, so a missing file or a folder is not called a foreign file.
QString sentenceFor(const FbError& error, const QString& databaseName) {
    const QString name = shown(databaseName);
    if (databaseName.isEmpty())
        return nameless(error);
    // opening a database that its administrator shut down: no retry opens it
    if (error.has(isc_shutdown))
        return QStringLiteral("O banco de dados %1 foi desligado pelo administrador do servidor "
                              "e não aceita conexões. Peça a ele que o religue e tente de novo.")
            .arg(name);
    if (IsLoginRefused(error))
        return QStringLiteral("O servidor recusou o usuário ou a senha para o banco de dados %1. "
                              "Confira os campos \"Usuário do servidor\" e \"Senha\" em Mais › "
                              "Configurar Banco.")
            .arg(name);
    if (error.has(isc_already_opened))
        return QStringLiteral("O banco de dados %1 está aberto por outro programa. Feche o outro "
                              "KESTRAM que usa este banco e tente de novo.")
            .arg(name);
    // isc_io_error alone is not enough: the operating system's number separates a missing file, a
    // folder and a refused one.
    if (error.has(isc_io_error) && osErrorOf(error) == ENOENT)
        return QStringLiteral("O banco de dados %1 não foi encontrado. %2")
            .arg(name, kChooseDatabase);
    if (error.has(isc_io_error) && osErrorOf(error) == EISDIR)
        return QStringLiteral("%1 é uma pasta, não um banco de dados. %2")
            .arg(name, kChooseDatabase);
    // A bad format, or an I/O error that also carries isc_random, is reported as a file that is
    // not a database of this program.
    if (error.has(isc_bad_db_format) || (error.has(isc_io_error) && error.has(isc_random)))
        return QStringLiteral("O arquivo %1 não é um banco de dados do KESTRAM. %2")
            .arg(name, kChooseDatabase);
    if (error.has(isc_io_error) && (osErrorOf(error) == EACCES || osErrorOf(error) == EROFS))
        return QStringLiteral("Sem permissão para abrir o banco de dados %1. Peça acesso de "
                              "leitura e gravação ao arquivo.")
            .arg(name);
    // The engine's text is checked too, because isc_no_priv alone also covers rights on tables and
    // procedures.
    if (error.has(isc_no_priv) && error.engineText().contains(QLatin1String("read-write access")))
        return QStringLiteral("O banco de dados %1 é somente leitura. Peça acesso de gravação ao "
                              "arquivo ou copie-o para uma pasta sua.")
            .arg(name);
    return nameless(error);
}

// Failures of statements, which need no file's name.
QString nameless(const FbError& error) {
    // Statement failures in order of precedence: a lost connection first, then a full disk, then
    // overflow, structure and key errors. A failure carrying both a key code and a lock code gets
    // the key sentence. Returns an empty string when none applies.
    if (IsConnectionLost(error))
        return QStringLiteral("A conexão com o banco de dados foi perdida e a operação não foi "
                              "concluída. Tente de novo: a conexão será refeita.");
    if (IsDiskFull(error))
        return QStringLiteral("Não há espaço livre no disco do banco de dados: a operação não foi "
                              "gravada. Libere espaço nesse disco (apague ou mova arquivos que "
                              "não usa) e tente de novo.");
    if (error.has(isc_exception_integer_overflow))
        return QStringLiteral("Uma soma passou do maior número que o banco consegue guardar: a "
                              "operação não foi gravada. Confira os valores e as quantidades "
                              "informados (um valor grande demais digitado por engano?) e tente "
                              "de novo.");
    if (error.has(isc_no_meta_update))
        return QStringLiteral("Não foi possível mudar a estrutura do banco de dados: nada desta "
                              "etapa foi gravado. Feche os outros programas que usam este banco "
                              "e abra-o de novo; se o erro continuar, restaure a cópia feita "
                              "antes da atualização.");
    if (IsDuplicateKey(error))
        return QStringLiteral("Já existe um registro com estes mesmos dados: nada foi gravado. "
                              "Confira se ele já não foi cadastrado (recarregue a tela para ver "
                              "os dados atuais) e tente de novo.");
    if (error.has(isc_foreign_key))
        return QStringLiteral("Este registro está ligado a outro que não existe mais, ou outro "
                              "registro ainda depende dele: nada foi gravado. Recarregue a tela "
                              "para ver os dados atuais e tente de novo; para excluir, exclua "
                              "antes o que depende dele.");
    if (error.has(isc_read_only_database))
        return QStringLiteral("O banco de dados é somente leitura: nada pode ser gravado nele.");
    if (IsLockConflict(error))
        return QStringLiteral("Outro usuário está alterando este mesmo registro. Aguarde um "
                              "instante e tente de novo.");
    if (error.has(isc_string_truncation))
        return QStringLiteral(
            "Um texto é maior do que o campo permite. Encurte-o e tente de novo.");
    if (error.has(isc_arith_except))
        return QStringLiteral("Um número é grande demais para o campo. Corrija-o e tente de novo.");
    // Reached only when IsConnectionLost did not match: the server could not be reached at all.
    if (error.has(isc_network_error) || error.has(isc_unavailable))
        return QStringLiteral("O servidor do banco de dados não responde. Verifique se ele está "
                              "ligado e acessível, ou o endereço em Mais › Configurar Banco.");
    return {};
}

} // namespace

// Any of the four codes anywhere in the vector counts, not only the first one that gdsCode
// returns.
bool IsLockConflict(const FbError& error) {
    return error.has(isc_lock_conflict) || error.has(isc_update_conflict) ||
           error.has(isc_deadlock) || error.has(isc_lock_timeout);
}

bool IsNoPermission(const FbError& error) {
    return error.has(isc_no_priv);
}

bool IsLoginRefused(const FbError& error) {
    return error.has(isc_login);
}

bool IsDuplicateKey(const FbError& error) {
    return error.has(isc_unique_key_violation) || error.has(isc_no_dup);
}

// Goes through osErrorOf, so either the carried number or the text "No space left on device"
// matches.
bool IsDiskFull(const FbError& error) {
    return osErrorOf(error) == ENOSPC;
}

// isc_shutdown counts as lost here, so Guarded drops the attachment when the database is shut down
// under it.
bool IsConnectionLost(const FbError& error) {
    return error.has(isc_net_read_err) || error.has(isc_net_write_err) ||
           error.has(isc_conn_lost) || error.has(isc_att_shutdown) || error.has(isc_shutdown);
}

// For an error with no sentence, engineText is its own message.
QString UserMessageOf(const FbError& error, const QString& databaseName) {
    const QString sentence = sentenceFor(error, databaseName);
    return sentence.isEmpty() ? error.engineText() : sentence;
}

// Returns the error unchanged when it already carries a sentence, so a second pass keeps the first
// sentence and the engine's text, or when the sentence equals the engine's message. Otherwise it
// logs both with newlines flattened, and the new FbError keeps the codes and operating-system
// number with the sentence as its message.
FbError Translated(const FbError& error, const QString& databaseName) {
    if (error.translated())
        return error;
    const QString message = UserMessageOf(error, databaseName);
    // Example: a failure no rule matches gets engineText, which is its message, so nothing is
    // logged or wrapped.
    if (message == error.message())
        return error;
    // the engine's own words are for whoever reads the log, not for the user
    try {
        LogApp::Error(QStringLiteral("Banco de dados - %1 Detalhe: %2")
                          .arg(QString(message).replace('\n', ' '),
                               QString(error.engineText()).replace('\n', ' ')));
    } catch (...) {
        // the failure itself is what the user must see; a log that cannot be written is not
    }
    return FbError(message, error);
}
