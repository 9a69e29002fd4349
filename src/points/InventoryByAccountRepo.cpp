#include "InventoryByAccountRepo.h"

namespace {

QString momentSql(TDateTime day) {
    return day.value() > 0 ? TBaseContext::datet_fb(day) : QStringLiteral("current_timestamp");
}

QString byAccountSql(TDateTime day) {
    return QStringLiteral(
               // clang-format off
               "select c.*, (c.totalquantity * c.averagecost) totalCost     "
               "from ( select c.name club, a.name account, iif(c.clubtype = 1, 'Banco', 'Aéreo') typeClub,       i.totalquantity,       iif(round(i.totalquantity, 1) = 0, 0, i.averagecost) averagecost       "
               "from accountclub_inventory(%1) aci       "
               "inner join account_club ac on ac.id = aci.accountclubid       "
               "inner join club c on c.id = ac.clubid       "
               "inner join account a on a.id = ac.accountid       "
               "inner join inventory i on i.id = aci.inventoryid       "
               "order by typeClub, c.name, a.name     ) as c")
        // clang-format on
        .arg(momentSql(day));
}

} // namespace

TInventoryByAccountRepo::TInventoryByAccountRepo() {
    tableName = QStringLiteral("inventory");
}

TBaseData* TInventoryByAccountRepo::GetDataSetActivesByAccount(TDateTime day) {
    FshowAccount = true;
    return GetDataSet(byAccountSql(day));
}

TBaseData* TInventoryByAccountRepo::GetDataSetActivesByClub(TDateTime day) {
    FshowAccount = false;
    const QString byAccount = byAccountSql(day);
    // the by-account select sits inside, without its own first words
    // clang-format off
    return GetDataSet(QStringLiteral(
        "select e.*, iif(e.totalquantity > 0, (e.totalCost / e.totalquantity), 0) averagecost "
        "from ( select d.club, ' ' account, d.typeClub, sum(d.totalquantity) totalquantity, sum(d.totalCost) totalCost  "
        "from ( %1   ) as d   "
        "group by d.club, d.typeClub ) as e")
            // clang-format on
            .arg(byAccount));
}

void TInventoryByAccountRepo::ConfigureFields() {
    // the stock has a layout of its own, not the ledger's
    dataClient->SizeTitles({"club", "account"}, 1.5)
        ->SetFloatFormat({"averagecost=3", "totalquantity=3", "totalCost=2"})
        ->MakeTitles({"club=Clube", "account=Conta", "totalquantity=Pontos em K",
                      "averagecost=Custo 1K", "typeClub=Tipo", "totalCost=Custo total"});
    if (TField* account = dataClient->FindField(QStringLiteral("account")))
        account->Visible = FshowAccount;
}
