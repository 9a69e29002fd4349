/*
 * Registers TPlanType's published properties and refuses an account whose name is blank or whose
 * kind lies outside kCashOrBank..kOuthersOut, throwing an Exception that names the property.
 */
#include "PlanTypeEtd.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"

KESTRAM_PROPERTIES(TPlanType, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(kind), PUBLISHED(isCashOrBank))

void TPlanType::Valid() const {
    RequireFilled(name, QStringLiteral("Nome"), QStringLiteral("name"));
    if (kind < kCashOrBank || kind > kOuthersOut)
        throw Exception(QStringLiteral("Natureza precisa ser selecionada"), QStringLiteral("kind"));
}
