#include "ClientRepo.h"

std::vector<std::unique_ptr<TClientModel>> TClientRepo::GetListModel() {
    return ReadAll<TClientModel>(
        QStringLiteral(" select cl.*  from client cl where cl.isActive = 1 order by cl.name"));
}
