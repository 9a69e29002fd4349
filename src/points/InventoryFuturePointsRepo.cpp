/*
 * Lists the plans' scheduled credit dates that have no ledger movement yet, shaped as movement
 * rows, and sets up how the grid shows them. GetDataSetActives reads the rows, ConfigureFields
 * sets titles, widths, formats and hidden keys, and FieldGetText shows the point type by name.
 * Removal is always refused.
 */
#include "InventoryFuturePointsRepo.h"

#include "data/EnumTypes.h"

TInventoryFuturePointsRepo::TInventoryFuturePointsRepo() {
    tableName = QStringLiteral("aclub_signature_point_dates");
}

TBaseData* TInventoryFuturePointsRepo::GetDataSetActives() {
    // Only dates whose inventoryid is null are listed, so the left join finds no movement and each
    // coalesce takes the plan's value; every row is marked active and ordered by its scheduled
    // moment.
    return GetDataSet(QStringLiteral(
        // clang-format off
        "select sd.signaturepointid, sd.inventoryid id, sp.accountclubid,  i.batchid, "
        "c.name clube, a.name conta, coalesce(i.movementday, sd.createdat) createdat, "
        " coalesce(i.quantity, sp.quantity) quantity, coalesce(i.cost, sp.cost) cost, "
        "coalesce(i.historic, sp.historic) historic, "
        "coalesce(i.pointtype, sp.pointtype) pointtype, 1 isactive "
        "from aclub_signature_point_dates sd "
        "inner join aclub_signature_point sp on sp.id = sd.signaturepointid "
        "inner join account_club ac on ac.id = sp.accountclubid "
        "inner join account a on a.id = ac.accountid "
        "inner join club c on c.id = ac.clubid "
        "left join inventory i on i.id = sd.inventoryid and i.isactive = 1 "
        "where sd.inventoryid is null "
        "order by sd.createdat"));
    // clang-format on
}

void TInventoryFuturePointsRepo::ConfigureFields() {
    // The key columns stay hidden but remain in the dataset for the code that reads the selected
    // row.
    dataClient->SetFieldGetText({"pointtype"})
        ->SizeTitles({"conta", "clube", "pointtype"}, 1.5)
        ->SizeTitles({"historic"}, 3)
        ->SetFloatFormat({"cost=2"})
        ->MakeInvisible({"id", "accountclubid", "batchid", "signaturepointid", "isactive"})
        ->MakeTitles({"createdat=Data", "pointtype=Tipo", "historic=Histórico", "cost=Custo total",
                      "quantity=Quantidade em K"});
}

void TInventoryFuturePointsRepo::FieldGetText(const TFieldValue& field, QString& text, bool) {
    // Only the pointtype column is replaced, and only while the client dataset holds rows; the
    // stored integer becomes its name through EnumHelper.
    if (field.FieldName().trimmed().toLower() == QLatin1String("pointtype") && dataClient &&
        !dataClient->IsEmpty())
        text = EnumHelper::PointTypeToStr(field.AsInteger());
}
