/*
 * Binds the client repository to the client table, titles its grid columns, and lists clients for
 * the sale screen.
 */
#include "ClientRepo.h"

TClientRepo::TClientRepo() : TRegisterRepo(QStringLiteral("client")) {}

void TClientRepo::Schema(TModelSchema& schema) {
    // id and isactive stay hidden; the other four columns get Portuguese titles.
    schema.SetFieldsVisible({"id", "isactive"}, false)
        .AddField("name", "Nome", 1.0)
        .AddField("nickName", "Como gosta de ser chamado(a)", 1.0)
        .AddField("birthdate", "Data nascimento", 1.0)
        .AddField("createdat", "Data cadastro", 1.0);
}

std::vector<std::unique_ptr<TClientModel>> TClientRepo::GetListModel() {
    // Only rows with isActive = 1 are read, so deactivated clients drop out of the sale screen's
    // list.
    return ReadAll<TClientModel>(
        QStringLiteral(" select cl.*  from client cl where cl.isActive = 1 order by cl.name"));
}
