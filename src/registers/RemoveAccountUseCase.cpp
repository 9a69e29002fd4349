/*
 * Removes an account within Attempt only when it has no cards and no memberships. Both lists are
 * fetched before either check, and cards are checked first, so an account with both is refused for
 * its cards.
 */
#include "RemoveAccountUseCase.h"

#include "AccountClubRepo.h"
#include "AccountRepo.h"
#include "base/Exception.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"

bool TRemoveAccountUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveAccountUseCase"), id, [&] {
        TAccountsRepo* accounts = TSingleton<TAccountsRepo>::GetInstance();
        // The account is read before the lists; its result is not used.
        accounts->GetAccount(id);
        const auto cards = TSingleton<TAccountCardRepo>::GetInstance()->GetListModelByAccount(id);
        const auto memberships =
            TSingleton<TAccountClubRepo>::GetInstance()->GetListModelByAccount(id);
        if (!cards.empty())
            throw Exception(QStringLiteral("Conta possui cartões cadastrados"));
        if (!memberships.empty())
            throw Exception(QStringLiteral("Conta possui clubes cadastrados"));
        return accounts->Remove(id);
    });
}
