#include "ClubRepo.h"

TClubsRepo::TClubsRepo() : TRegisterRepo(QStringLiteral("club")) {}

void TClubsRepo::Schema(TModelSchema& schema) {
    schema.SetFieldsVisible({"id", "isactive"}, false)
        .AddField("seq", "Codigo", 1.0)
        .AsNumber(0)
        .AddField("name", "Clube", 3.0)
        .AddField("clubtype", "Tipo", 2.5)
        .AsEnum(&EnumHelper::ClubTypeToStr)
        .AddField("limitemissions", "Limite", 1.0)
        .AsNumber(0)
        .AddField("restarttype", "Tipo reinício", 2.0)
        .AsEnum(&EnumHelper::RestartTypeToStr);
}
