#include "ClientRepo.h"

TClientRepo::TClientRepo() {
    tableName = QStringLiteral("client");
}

std::unique_ptr<TClient> TClientRepo::GetById(const QString& id) {
    return ReadFirst<TClient>(QStringLiteral("select * from %1 where id = %2")
                                  .arg(tableName, TBaseContext::QuotedStr(id)));
}

TBaseData* TClientRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral("select * from %s where isactive = 1"), {tableName});
}

void TClientRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient
        ->MakeTitles({"name=Nome", "nickName=Como gosta de ser chamado(a)",
                      "birthdate=Data nascimento", "createdat=Data cadastro"})
        ->MakeInvisible({"id", "isactive"});
}

std::vector<std::unique_ptr<TClientModel>> TClientRepo::GetListModel() {
    return ReadAll<TClientModel>(
        QStringLiteral(" select cl.*  from client cl where cl.isActive = 1 order by cl.name"));
}

bool TClientRepo::Post(TClient& payload) {
    return PostModel(payload);
}

bool TClientRepo::Remove(const QString& id) {
    return Deactivate(id);
}
