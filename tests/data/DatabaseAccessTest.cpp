/*
 * Checks that DatabaseAccess::SetOfficeUser refuses office user names and passwords that could
 * never log in, each with its own Portuguese message. The refusal must come before any server is
 * reached. The host ends in the reserved .invalid domain, which never resolves, so a check that
 * waited for a server would fail instead of giving the expected message.
 */
#include "data/database/DatabaseAccess.h"
#include "base/Exception.h"

#include <gtest/gtest.h>

namespace {

// What the office set-up refuses before it reaches any server.
TEST(DatabaseAccessTest, AnOfficeUserThatCouldNeverLogInIsRefusedBeforeTheServerIsAsked) {
    // One refusal: the inputs and the exact text that Exception::message() must return.
    struct Case {
        const char* user;
        const char* password;
        const char* message;
    };
    // The cases are a name not starting with a letter, a name with a space, the server
    // administrator, reserved names in any letter case (the message shows them upper-cased), an
    // empty password, and a password with a space at either end.
    const Case cases[] = {
        {"1maria", "segredo",
         "Nome de usuário inválido: \"1maria\". Use só letras, números e sublinhado (_), "
         "começando por uma letra, até 31 caracteres."},
        {"maria silva", "segredo",
         "Nome de usuário inválido: \"maria silva\". Use só letras, números e sublinhado (_), "
         "começando por uma letra, até 31 caracteres."},
        {"sysdba", "segredo",
         "O usuário SYSDBA é o administrador do servidor, não um usuário do escritório."},
        // every login of the server, the role itself, and words of the server's SQL
        {"PUBLIC", "segredo", "O nome PUBLIC é reservado pelo servidor: escolha outro nome."},
        {"public", "segredo", "O nome PUBLIC é reservado pelo servidor: escolha outro nome."},
        {"kestram_usuario", "segredo",
         "O nome KESTRAM_USUARIO é reservado pelo servidor: escolha outro nome."},
        {"select", "segredo", "O nome SELECT é reservado pelo servidor: escolha outro nome."},
        {"Current_User", "segredo",
         "O nome CURRENT_USER é reservado pelo servidor: escolha outro nome."},
        {"year", "segredo", "O nome YEAR é reservado pelo servidor: escolha outro nome."},
        {"maria", "", "Informe a senha do usuário MARIA."},
        {"maria", " segredo", "A senha do usuário MARIA não pode começar nem terminar com espaço."},
        {"maria", "segredo ", "A senha do usuário MARIA não pode começar nem terminar com espaço."},
    };
    // no server answers here: a refusal that waited for one would fail otherwise
    const TLogin admin{QStringLiteral("SYSDBA"), QStringLiteral("x"), QString()};
    for (const Case& c : cases) {
        // Labels any failure with the user and the quoted password, so spaces around the password
        // stay visible.
        SCOPED_TRACE(c.user + std::string(" / '") + c.password + "'");
        try {
            // Every case must throw; reaching ADD_FAILURE means the input was accepted.
            DatabaseAccess::SetOfficeUser(QStringLiteral("nenhum.servidor.invalid"),
                                          QStringLiteral("/dados/kestram.fdb"), admin,
                                          QString::fromUtf8(c.user), QString::fromUtf8(c.password));
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            // Compared as std::string, so a mismatch prints both texts.
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

} // namespace
