/*
 * Registers the account fields. Validation requires a name and replaces the CPF with its formatted
 * form, raising on a bad CPF.
 */
#include "AccountEtd.h"

#include "Cpf.h"
#include "base/Exception.h"

KESTRAM_PROPERTIES(TAccount, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(cpf))

void TAccount::Valid() {
    RequireFilled(name, QStringLiteral("Nome"), QStringLiteral("name"));
    cpf = Cpf::Formatted(cpf);
}
