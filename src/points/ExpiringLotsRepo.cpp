/*
 * Builds the SQL of the expiry view and opens it: one row per membership with open lots, and the
 * open lots of a single membership. ByMembershipSql totals the points still held in lots. It
 * subtracts what outgoing movements took from no lot, and splits the lots into expired, due within
 * 30, 60 and 90 days, and the next expiry. Both queries name their plan on ix_inventory_open. The
 * day is always cut to a date before it is compared.
 */
#include "ExpiringLotsRepo.h"

#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

namespace {

// openexpiry is set only on lots holding points (9999-12-31: never), so this bound reaches them
// through the membership's index on it
const QString kOpenLot = QStringLiteral("openexpiry >= date '0001-01-01'");
// Lots that never expire carry this date; they are left out of the next expiry and shown as null
// in the lot list.
const QString kNever = QStringLiteral("date '9999-12-31'");

// The column is named after the window, so windowSum(d, 30) gives vence30, which adds up lots with
// d < openexpiry ≤ d + 30; the windows nest.
QString windowSum(const QString& day, int days) {
    return QStringLiteral("sum(iif(l.openexpiry > %1 and l.openexpiry <= dateadd(%2 day to %1), "
                          "l.lotleft, 0)) vence%2")
        .arg(day)
        .arg(days);
}

// the day as a date the engine can add days to
QString dayLiteral(TDateTime day) {
    // The time of day is dropped, so a lot expiring on the day itself counts as expired.
    return QStringLiteral("cast(%1 as date)").arg(DateToSql(TDateTime::fromDate(day.date())));
}

} // namespace

TExpiringLotsRepo::TExpiringLotsRepo() {
    tableName = QStringLiteral("inventory");
}

QString TExpiringLotsRepo::ByMembershipSql(TDateTime day) {
    const QString d = dayLiteral(day);
    // Placeholders: %1 the day, %2 the never date, %3 to %5 the 30, 60 and 90 day windows, %6 the
    // open-lot bound. The earliest expiry of any open lot, expired or not, puts its membership
    // first.
    return QStringLiteral(
               // clang-format off
               "select ac.id accountclubid, a.name conta, c.name clube, "
               "sum(l.lotleft) - coalesce((select sum(u.uncovered) "
               "from inventory u "
               "where u.accountclubid = ac.id and u.uncoveredat >= timestamp '0001-01-01'), 0) saldo, "
               "sum(iif(l.openexpiry <= %1, l.lotleft, 0)) vencidos, %3, %4, %5, "
               "min(iif(l.openexpiry > %1 and l.openexpiry < %2, l.openexpiry, null)) proximo "
               "from account_club ac "
               "inner join inventory l on l.accountclubid = ac.id and l.%6 "
               "inner join account a on a.id = ac.accountid "
               "inner join club c on c.id = ac.clubid "
               "group by ac.id, a.name, c.name "
               // named: left to itself the optimizer reads every movement of each membership
               "plan sort (sort (join (ac natural, l index (ix_inventory_open), "
               "a index (pk_account), c index (pk_club)))) "
               "order by min(l.openexpiry), a.name, c.name")
        // clang-format on
        .arg(d, kNever, windowSum(d, 30), windowSum(d, 60), windowSum(d, 90), kOpenLot);
}

QString TExpiringLotsRepo::LotsSql(const QString& accountClubId, TDateTime day) {
    const QString d = dayLiteral(day);
    // dias is negative for a lot already expired. A lot that never expires shows null in both
    // venceem and dias.
    return QStringLiteral(
               // clang-format off
               "select l.id, cast(l.movementday as date) entrada, l.pointtype tipo, l.quantity quantidade, "
               "l.lotleft restante, nullif(l.openexpiry, %2) venceem, "
               "iif(l.openexpiry = %2, null, datediff(day from %1 to l.openexpiry)) dias "
               "from inventory l "
               "where l.accountclubid = %3 and l.%4 "
               "plan (l index (ix_inventory_open)) "
               "order by l.openexpiry, l.createdat, l.id")
        // clang-format on
        .arg(d, kNever, TBaseContext::QuotedStr(accountClubId), kOpenLot);
}

TBaseData* TExpiringLotsRepo::GetDataSetByMembership(TDateTime day) {
    return GetDataSet(ByMembershipSql(day));
}

std::unique_ptr<TBaseData> TExpiringLotsRepo::LotsOf(const QString& accountClubId, TDateTime day) {
    // A dataset of its own, handed to the caller, so the membership grid in dataClient is left
    // untouched.
    auto lots = context->NewClientOOP(LotsSql(accountClubId, day));
    lots->SetFloatFormat({"quantidade=3", "restante=3"})
        ->MakeInvisible({"id"})
        ->MakeTitles({"entrada=Entrada", "tipo=Tipo", "quantidade=Quantidade", "restante=Restante",
                      "venceem=Vence em", "dias=Dias"});
    // Only non-null types are turned into a name.
    if (TField* type = lots->FindField(QStringLiteral("tipo")))
        type->OnGetText = [](const TFieldValue& value, QString& text, bool) {
            if (!value.IsNull())
                text = EnumHelper::PointTypeToStr(value.AsInteger());
        };
    return lots;
}

void TExpiringLotsRepo::ConfigureFields() {
    dataClient->SizeTitles({"conta", "clube"}, 1.5)
        ->SetFloatFormat({"saldo=3", "vencidos=3", "vence30=3", "vence60=3", "vence90=3"})
        ->MakeInvisible({"accountclubid"})
        ->MakeTitles({"conta=Conta", "clube=Clube", "saldo=Saldo", "vencidos=Vencidos a baixar",
                      "vence30=A vencer em 30 dias", "vence60=A vencer em 60 dias",
                      "vence90=A vencer em 90 dias", "proximo=Próximo vencimento"});
}
