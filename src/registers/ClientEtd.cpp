/*
 * Registers the client fields, plus TClientModel with TClient as base and no fields of its own.
 * Validation requires a name.
 */
#include "ClientEtd.h"

#include "base/Exception.h"

KESTRAM_PROPERTIES(TClient, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(nickName), PUBLISHED(birthDate), PUBLISHED(createdAt))

void TClient::Valid() {
    RequireFilled(name, QStringLiteral("Nome"), QStringLiteral("name"));
}
KESTRAM_PROPERTIES(TClientModel, TClient)
