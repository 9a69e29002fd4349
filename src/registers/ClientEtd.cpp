#include "ClientEtd.h"

KESTRAM_PROPERTIES(TClient, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(nickName), PUBLISHED(birthDate), PUBLISHED(createdAt))
KESTRAM_PROPERTIES(TClientModel, TClient)
