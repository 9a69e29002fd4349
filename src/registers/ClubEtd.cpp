/*
 * Validates clubs and reads typed validities. A name is required, and both validities must lie
 * within 0..kMaxValidityMonths; typed text is held to the same range with the same message.
 * TClubHelper turns the stored clubtype integer into display text.
 */
#include "ClubEtd.h"

#include "base/Exception.h"
#include "base/UserLocale.h"

KESTRAM_PROPERTIES(TClub, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(clubType), PUBLISHED(limitEmissions), PUBLISHED(restartType),
                   PUBLISHED(validityMonths), PUBLISHED(bonusValidityMonths),
                   PUBLISHED(noExpiryWithSub))

namespace {

// The message writes the bound as 600 in its text, so it must change along with
// kMaxValidityMonths.
Exception validityRefused(const QString& typed, const QString& property) {
    return Exception(
        QStringLiteral("A validade vai de 0 (não vencem) a 600 meses; %1 não é aceito.").arg(typed),
        property);
}

// The refused number is shown formatted by UserLocale, as the user reads numbers.
void requireValidity(int months, const QString& property) {
    if (months < 0 || months > TClub::kMaxValidityMonths)
        throw validityRefused(UserLocale().toString(months), property);
}

} // namespace

void TClub::Valid() {
    RequireFilled(name, QStringLiteral("Nome"), QStringLiteral("name"));
    requireValidity(validityMonths, QStringLiteral("validityMonths"));
    requireValidity(bonusValidityMonths, QStringLiteral("bonusValidityMonths"));
}

// Blank or whitespace text gives 0, meaning points never expire. "12" gives 12. "700" parses but
// fails the range. "abc" cannot be read as an integer under the locale and is refused as typed.
// After the range check the value fits qint16.
qint16 TClub::ValidityFromText(const QString& text, const QString& property) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return 0;
    bool readable = false;
    const int months = UserLocale().toInt(typed, &readable);
    if (!readable)
        throw validityRefused(typed, property);
    requireValidity(months, property);
    return qint16(months);
}

// Only the two validity fields are compared; name, type and limits are ignored.
bool TClub::SameValidity(const TClub& other) const {
    return validityMonths == other.validityMonths &&
           bonusValidityMonths == other.bonusValidityMonths;
}

// Only 0 and 1 have text; any other value gives an empty string.
QString TClubHelper::ClubTypeStr(int value) {
    switch (value) {
    case 0: return QStringLiteral("Cia Aérea");
    case 1: return QStringLiteral("Bancos");
    default: return {};
    }
}

// A null field keeps the caller's text; displayText is unused.
void TClubHelper::FiedlGetText(const TFieldValue& field, QString& text, bool) {
    if (!field.IsNull())
        text = ClubTypeStr(field.AsInteger());
}
