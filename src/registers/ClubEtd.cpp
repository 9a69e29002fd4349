#include "ClubEtd.h"

#include "base/Exception.h"

KESTRAM_PROPERTIES(TClub, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(clubType), PUBLISHED(limitEmissions), PUBLISHED(restartType))

void TClub::Valid() {
    RequireFilled(name, QStringLiteral("Nome"), QStringLiteral("name"));
}

QString TClubHelper::ClubTypeStr(int value) {
    switch (value) {
    case 0: return QStringLiteral("Cia Aérea");
    case 1: return QStringLiteral("Bancos");
    default: return {};
    }
}

void TClubHelper::FiedlGetText(const TFieldValue& field, QString& text, bool) {
    if (!field.IsNull())
        text = ClubTypeStr(field.AsInteger());
}
