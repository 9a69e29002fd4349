#include "AccountEtd.h"

KESTRAM_PROPERTIES(TAccount, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(cpf))
