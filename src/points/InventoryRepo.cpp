#include "InventoryRepo.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QString kQuantityMessage = QStringLiteral("Quantidade deve ser maior que zero");

void RefuseInvalid(const TInventoryModel& payload) {
    QString error, property;
    if (!payload.Valid(error, property))
        throw Exception(error, property);
}

} // namespace

TInventoryRepo::TInventoryRepo() {
    SetSearchSql(
        QStringLiteral("inventory"), QStringLiteral("i"),
        QStringLiteral(" i.id, i.accountclubid, i.batchid, i.movementday, iif(i.quantity < 0, "
                       "'Saída', 'Entrada') e_s, i.quantity, i.cost, i.totalcost, c.name clube, "
                       "a.name conta, i.pointtype, i.historic, i.averagecost, i.totalquantity, "
                       "i.createdat, i.passagercount"),
        QStringLiteral(" inner join account_club ac on ac.id = i.accountclubid inner "
                       "join account a on a.id = ac.accountid inner join club c on c.id "
                       "= ac.clubid"),
        QStringLiteral(" i.isactive = 1"),
        QStringLiteral(" i.createdat desc, ac.id, c.name, c.id, c.name"));
}

void TInventoryRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient->SetFieldGetText({"pointtype"})
        ->SizeTitles({"conta", "clube", "pointtype"}, 1.5)
        ->SizeTitles({"historic"}, 3)
        ->SetFloatFormat({"cost=2", "totalcost=2", "averagecost=3", "totalquantity=3"})
        ->MakeInvisible({"id", "accountclubid", "batchid"})
        ->MakeTitles({"e_s=E/S", "movementday=Data", "pointtype=Tipo", "historic=Histórico",
                      "quantity=Quantidade", "cost=Custo", "averagecost=CM 1K",
                      "totalquantity=Qtde acumulada", "totalcost=Custo Operação",
                      "createdat=Data ordem lançamento", "passagercount=Passageiros"});
}

void TInventoryRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    if (field.FieldName().trimmed().toLower() == QLatin1String("pointtype") && !field.IsNull())
        text = EnumHelper::PointTypeToStr(field.AsInteger());
}

QString TInventoryRepo::FilterToSql(const TFilterProps& filter) {
    if (filter.field.trimmed().toLower() != QLatin1String("e_s"))
        return TBaseRepo::FilterToSql(filter);
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    const QString value = filter.value.trimmed();
    if (!whole.match(value).hasMatch())
        return {};
    return (filter.condition == QLatin1String("<>") ? QStringLiteral("not") : QString()) +
           QStringLiteral("(i.quantity ") +
           (value.toLongLong() == 0 ? QStringLiteral(">=") : QStringLiteral("<")) +
           QStringLiteral(" 0)");
}

std::unique_ptr<TInventoryModel> TInventoryRepo::GetModel(const QString& id) {
    return ReadFirst<TInventoryModel>(
        // clang-format off
        QStringLiteral(
            "select ac.accountid, ac.clubid, i.* "
            "from %1 i "
            "inner join account_club ac on ac.id = i.accountclubid "
            "where i.id = %2")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(id)));
}

// movementday is the day of createdat, so the bound on createdat selects the same rows and lets
// the membership's index on createdat start at the day instead of walking back from the newest
// movement. The movement is found on its own before the join: joined first, the engine may start
// from the membership and read all of its movements.
std::unique_ptr<TInventoryModel> TInventoryRepo::GetLastByDate(const QString& accountClubId,
                                                               TDateTime moveDate) {
    const QString nextDay = moveDate.isNull()
                                ? QStringLiteral("null")
                                : DateToSql(TDateTime::fromDate(moveDate.date().addDays(1)));
    return ReadFirst<TInventoryModel>(
        // clang-format off
        QStringLiteral(
            "select ac.accountid, ac.clubid, i.* "
            "from (select first 1 * "
            "from %1 i "
            "where i.accountclubid = %2 and i.isactive = 1 and i.movementday <= %3 and i.createdat < %4 "
            "order by i.createdat desc) i "
            "inner join account_club ac on ac.id = i.accountclubid")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(accountClubId), DateToSql(moveDate), nextDay));
}

bool TInventoryRepo::Post(TInventory& payload, bool commitTrasaction) {
    payload.historic = FitHistoric(payload.historic);
    // a figure that is not a number would reach the statement as text
    if (!std::isfinite(payload.quantity) || !std::isfinite(payload.cost))
        throw Exception(kQuantityMessage);
    Write(
        [&] {
            LockOwners(StoredMembership(QStringLiteral("id"), payload.id) << payload.accountClubId);
            PostRows(std::vector<TInventory*>{&payload}, false);
        },
        commitTrasaction);
    return true;
}

QStringList TInventoryRepo::StoredMembership(const QString& column, const QString& value) {
    if (value.trimmed().isEmpty())
        return {};
    return GetIds(QStringLiteral("select distinct accountclubid id from %1 where %2 = %3")
                      .arg(tableName, column, TBaseContext::QuotedStr(value)));
}

bool TInventoryRepo::PostRange(const std::vector<std::unique_ptr<TInventoryModel>>& payload,
                               bool commitTrasaction) {
    bool result = false;
    for (const auto& movement : payload)
        result = Post(*movement, commitTrasaction);
    return result;
}

bool TInventoryRepo::PostManual(TInventoryModel& payload) {
    RefuseInvalid(payload);
    if (payload.quantity == 0 || !std::isfinite(payload.quantity))
        throw Exception(kQuantityMessage);
    if (!payload.IsGenerated() && !payload.totalCost.isZero())
        payload.cost = std::abs(payload.totalCost.toDouble() / payload.quantity);
    return Post(payload, true);
}

bool TInventoryRepo::PostCredit(TInventoryModel& payload) {
    RefuseInvalid(payload);
    if (!(payload.quantity > 0))
        throw Exception(kQuantityMessage);
    payload.cost = payload.cost / payload.quantity;
    return Post(payload, true);
}

bool TInventoryRepo::Remove(const QString& id) {
    Write([&] {
        LockOwners(StoredMembership(QStringLiteral("id"), id));
        Deactivate(id);
    });
    return true;
}

bool TInventoryRepo::RemoveByBatchId(const QString& batchId, bool commitTrasaction) {
    Write(
        [&] {
            LockOwners(StoredMembership(QStringLiteral("batchid"), batchId));
            context->SqlExec(QStringLiteral("update %1 set isactive = 0 where batchid = %2")
                                 .arg(tableName, TBaseContext::QuotedStr(batchId)));
        },
        commitTrasaction);
    return true;
}
